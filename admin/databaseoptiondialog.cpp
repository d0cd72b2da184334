/*
 * Shows the option editor modally and keeps all of its state in DatabaseOptionLogic. Text the
 * person types goes straight into the logic's item, category and value fields; refresh copies
 * those fields and the caption back into the widgets, and closes the dialog once the logic is
 * hidden, as Accepted when Saved. The box to focus is picked by the logic (firstPaint after the
 * first showing, or save after a refusal) and applied by applyFocus. The dialog is set as the
 * logic's view in the constructor and removed from it in the destructor.
 */
#include "admin/databaseoptiondialog.h"

#include "admin/adminlogic.h"

#include "platform/gui/desktop.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace hv::admin {

DatabaseOptionDialog::DatabaseOptionDialog(DatabaseOptionLogic &logic, QWidget *parent) : QDialog(parent), m_logic(logic)
{
    setObjectName(QStringLiteral("frmOption"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    m_logic.setView(this);
    // The pointer to member tells each box which logic field it writes. textEdited fires only for
    // the person's edits, not for setText in refresh, so refresh does not echo back into the
    // logic.
    const auto box = [&](const char *name, QString DatabaseOptionLogic::*field) {
        auto *b = new QLineEdit;
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumWidth(320);
        connect(b, &QLineEdit::textEdited, this, [this, field](const QString &t) { m_logic.*field = t; });
        return b;
    };
    m_item = box("txtItem", &DatabaseOptionLogic::item);
    m_category = box("txtCategory", &DatabaseOptionLogic::category);
    m_value = box("txtValue", &DatabaseOptionLogic::value);
    auto *form = new QFormLayout;
    const char *captions[] = {"Item", "Category", "Value"};
    QLineEdit *boxes[] = {m_item, m_category, m_value};
    for (int i = 0; i < 3; ++i) {
        auto *label = new QLabel(QString::fromLatin1(captions[i]));
        label->setObjectName(QStringLiteral("labels%1").arg(i));
        label->setBuddy(boxes[i]);
        form->addRow(label, boxes[i]);
    }
    auto *save = new QPushButton(QStringLiteral("Save"));
    save->setObjectName(QStringLiteral("Commands0"));
    // As the default button, Save is pressed by Enter in any box; Cancel is kept from becoming the
    // default.
    save->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("Commands1"));
    cancel->setAutoDefault(false);
    connect(save, &QPushButton::clicked, this, [this] {
        m_logic.save();
        // After a refusal, focus goes to the box that save named.
        applyFocus();
    });
    connect(cancel, &QPushButton::clicked, this, [this] { m_logic.cancel(); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // The dialog keeps its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setTabOrder(m_item, m_category);
    setTabOrder(m_category, m_value);
    setTabOrder(m_value, save);
    setTabOrder(save, cancel);
    auto *help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this,
            [] { gui::Desktop::current().help(QString::fromLatin1(AdminLogic::HelpPage)); });
    refresh();
}

DatabaseOptionDialog::~DatabaseOptionDialog()
{
    m_logic.setView(nullptr);
}

void DatabaseOptionDialog::refresh()
{
    setWindowTitle(m_logic.caption);
    // Text is replaced only when it differs, so the box being typed in keeps its cursor.
    if (m_item->text() != m_logic.item)
        m_item->setText(m_logic.item);
    if (m_category->text() != m_logic.category)
        m_category->setText(m_logic.category);
    if (m_value->text() != m_logic.value)
        m_value->setText(m_logic.value);
    // hidden starts true, so the refresh in the constructor, run before the dialog is shown, does
    // not close it.
    if (m_logic.hidden && isVisible())
        done(m_logic.Saved ? QDialog::Accepted : QDialog::Rejected);
}

void DatabaseOptionDialog::applyFocus()
{
    QLineEdit *box = nullptr;
    switch (m_logic.focus) {
    case DatabaseOptionLogic::Focus::Item:
        box = m_item;
        break;
    case DatabaseOptionLogic::Focus::Category:
        box = m_category;
        break;
    case DatabaseOptionLogic::Focus::Value:
        box = m_value;
        break;
    case DatabaseOptionLogic::Focus::None:
        break;
    }
    if (!box)
        return;
    box->setFocus();
    if (m_logic.selectFocus)
        box->selectAll();
}

void DatabaseOptionDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // After the first painting, as the person sees the dialog.
    QTimer::singleShot(0, this, [this] {
        if (m_logic.FocusPlaced)
            return;
        m_logic.firstPaint();
        applyFocus();
    });
}

void DatabaseOptionDialog::runModal()
{
    // Blocks until refresh closes the dialog with done.
    exec();
}

// Escape or the close button: the logic is cancelled only if it has not already closed through
// save or cancel.
void DatabaseOptionDialog::reject()
{
    if (!m_logic.hidden)
        m_logic.cancel();
    QDialog::reject();
}

} // namespace hv::admin
