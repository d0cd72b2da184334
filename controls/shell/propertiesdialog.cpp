/*
 * Builds and runs the modal properties dialog. The constructor lays out a picture, seven read-only
 * fields, two attribute boxes and three buttons. load fills them from PropertiesLogic, and the
 * buttons go through command to apply the boxes and close. showFile combines these for a one-off
 * display, with the dialog on the stack.
 */
#include "controls/shell/propertiesdialog.h"

#include "controls/shell/fileicon.h"
#include "platform/gui/desktop.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace hv::controls::shell {

namespace {

QFrame *divider(QWidget *parent, int index)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QStringLiteral("labDividers%1").arg(index));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

PropertiesDialog::PropertiesDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmProperties"));
    setWindowTitle(QStringLiteral("Properties"));
    setModal(true);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("picFile"));
    m_picture->setFixedSize(32, 32);
    // Field 0 holds the name beside the picture; fields 1 to 6 hold type, location, size and the
    // three dates.
    for (int i = 0; i < 7; ++i) {
        m_text[i] = new QLineEdit(this);
        m_text[i]->setObjectName(QStringLiteral("txtProperty%1").arg(i));
        m_text[i]->setReadOnly(true);
        // Fields after the name have no frame and use the window colour as background, so they
        // read like labels while their text stays selectable.
        if (i > 0) {
            m_text[i]->setFrame(false);
            QPalette p = m_text[i]->palette();
            p.setColor(QPalette::Base, palette().color(QPalette::Window));
            m_text[i]->setPalette(p);
        }
    }
    static const char *const labels[] = {"Type of file:", "Location:", "Size:", "Created:", "Modified:", "Accessed:", "Attributes:"};
    // Label i sits beside field i + 1, because field 0 has the picture beside it instead of a
    // label.
    auto label = [this](int i) {
        auto *l = new QLabel(QString::fromLatin1(labels[i]), this);
        l->setObjectName(QStringLiteral("Labels%1").arg(i));
        return l;
    };
    int row = 0;
    grid->addWidget(m_picture, row, 0);
    grid->addWidget(m_text[0], row++, 1);
    // Each divider spans both columns; row advances after every placement, so the rows stay in
    // order.
    grid->addWidget(divider(this, 0), row++, 0, 1, 2);
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(label(i), row, 0);
        grid->addWidget(m_text[i + 1], row++, 1);
    }
    grid->addWidget(divider(this, 1), row++, 0, 1, 2);
    for (int i = 3; i < 6; ++i) {
        grid->addWidget(label(i), row, 0);
        grid->addWidget(m_text[i + 1], row++, 1);
    }
    grid->addWidget(divider(this, 2), row++, 0, 1, 2);
    // The Attributes label, the last one, heads the read-only and hidden boxes rather than a text
    // field.
    grid->addWidget(label(6), row, 0);
    auto *checks = new QHBoxLayout;
    static const char *const checkTexts[] = {"Read-only", "Hidden"};
    for (int i = 0; i < 2; ++i) {
        m_check[i] = new QCheckBox(QString::fromLatin1(checkTexts[i]), this);
        m_check[i]->setObjectName(QStringLiteral("chkProperty%1").arg(i));
        checks->addWidget(m_check[i]);
    }
    checks->addStretch();
    grid->addLayout(checks, row++, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    static const char *const commandTexts[] = {"OK", "Cancel", "Apply"};
    for (int i = 0; i < 3; ++i) {
        m_commands[i] = new QPushButton(QString::fromLatin1(commandTexts[i]), this);
        m_commands[i]->setObjectName(QStringLiteral("Commands%1").arg(i));
        // Each button passes its index to command: 0 is OK, 1 is Cancel, 2 is Apply.
        connect(m_commands[i], &QPushButton::clicked, this, [this, i] { command(i); });
        buttons->addWidget(m_commands[i]);
    }
    // OK is the default button, so Enter applies the boxes and closes.
    m_commands[0]->setDefault(true);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(grid);
    outer->addStretch();
    outer->addLayout(buttons);
    setMinimumWidth(400);
    resize(400, 420);
}

bool PropertiesDialog::load(const QString &path, const QString &displayName)
{
    // Everything is cleared first, so a failed load leaves empty fields and unchecked boxes rather
    // than the previous file's values.
    for (QLineEdit *t : m_text)
        t->clear();
    for (QCheckBox *c : m_check)
        c->setChecked(false);
    if (!m_logic.load(path, displayName))
        return false;
    QPixmap icon;
    QString unused;
    // The picture is set only when the shell gives an icon.
    if (loadShellIcon(m_logic.path(), true, icon, unused))
        m_picture->setPixmap(icon);
    setWindowTitle(m_logic.caption());
    // Listed in field order: the name, then the six values that follow the labels.
    const QString texts[] = {m_logic.name(), m_logic.typeText(), m_logic.location(), m_logic.sizeText(),
                             m_logic.created(), m_logic.modified(), m_logic.accessed()};
    for (int i = 0; i < 7; ++i) {
        m_text[i]->setText(texts[i]);
        // Moves the view to the start, so a long path shows its beginning.
        m_text[i]->setCursorPosition(0);
    }
    m_check[0]->setChecked(m_logic.readOnly());
    m_check[1]->setChecked(m_logic.hidden());
    return true;
}

void PropertiesDialog::showFile(const QString &path, const QString &displayName, QWidget *parent)
{
    PropertiesDialog dialog(parent);
    // A path that load rejects shows the not-found message instead of the dialog.
    if (!dialog.load(path, displayName)) {
        gui::Desktop::message(PropertiesLogic::notFoundText(path), gui::Buttons::Ok, gui::Icon::Information, {}, parent);
        return;
    }
    // exec returns only once the dialog closes, and the dialog exists only in this stack frame.
    dialog.exec();
}

void PropertiesDialog::applyAttributes()
{
    const QString failure = m_logic.apply(m_check[0]->isChecked(), m_check[1]->isChecked());
    if (!failure.isEmpty()) {
        // Show what the file system kept, so the boxes tell the truth.
        m_check[0]->setChecked(m_logic.readOnly());
        m_check[1]->setChecked(m_logic.hidden());
        gui::Desktop::message(failure, gui::Buttons::Ok, gui::Icon::Critical, windowTitle(), this);
    }
}

void PropertiesDialog::command(int index)
{
    switch (index) {
    case 0:
        // OK applies the boxes and then accepts, whether or not the apply succeeded.
        applyAttributes();
        accept();
        break;
    case 1:
        reject();
        break;
    case 2:
        // Apply leaves the dialog open.
        applyAttributes();
        break;
    default:
        break;
    }
}

} // namespace hv::controls::shell
