/*
 * Builds the Qt window for TokenEditorLogic. The constructor lays out the list, the five buttons
 * and the detail fields and wires each widget signal to a logic setter or to button(index).
 * refresh copies the logic's public state back into the widgets, so input flows from the widgets
 * into the logic and display flows from the logic through refresh. m_refreshing is set while
 * refresh runs, so signals raised by its own setText, setCheckState and setCurrentIndex are not
 * passed back as input. The dialog attaches itself as the logic's view when built and detaches in
 * its destructor.
 */
#include "utility/tokens/tokeneditordialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace hv::utility {

// Used by TokenEditorLogic::showModal when no view is attached; the logic owns the result.
std::unique_ptr<TokenEditorView> makeTokenEditorDialog(TokenEditorLogic &logic)
{
    return std::make_unique<TokenEditorDialog>(logic);
}

TokenEditorDialog::TokenEditorDialog(TokenEditorLogic &logic, QWidget *parent) : QDialog(parent), m_logic(logic)
{
    setObjectName(QStringLiteral("frmManageTokens"));
    setWindowTitle(QStringLiteral("Token Management"));
    // From here on the logic's refreshView calls reach this dialog.
    logic.setView(this);

    // A button's place in this table is the index passed to m_logic.button and the index refresh
    // uses through TokenEditorLogic::New and the other constants, so this order must agree with
    // those constants.
    const struct
    {
        const char *caption;
        const char *tip;
    } buttons[5] = {
        {"New", "Create a new token"},
        {"Delete", "Delete the selected token"},
        {"Update", "Update token details"},
        {"Cancel", "Cancel changes to token"},
        {"Edit", "Edit the selected token"},
    };
    for (int i = 0; i < 5; ++i) {
        auto *button = new QPushButton(QString::fromUtf8(buttons[i].caption), this);
        button->setObjectName(QStringLiteral("Buttons_%1").arg(i));
        button->setToolTip(QString::fromUtf8(buttons[i].tip));
        // Without this, a push button in a dialog can become the default, and Enter in a field
        // would press it.
        button->setAutoDefault(false);
        // Each button sends its table index, so the logic needs no knowledge of the widgets.
        connect(button, &QPushButton::clicked, this, [this, i] { m_logic.button(i); });
        m_buttons[i] = button;
    }

    m_listFrame = new QGroupBox(QStringLiteral("Tokens"), this);
    m_listFrame->setObjectName(QStringLiteral("fraList"));
    m_list = new QListView(m_listFrame);
    m_list->setObjectName(QStringLiteral("lstTokens"));
    // The list shows the logic's model itself; editing is turned off, so names change only through
    // Update.
    m_list->setModel(&logic.list());
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *listButtons = new QHBoxLayout;
    // New, Edit and Delete sit under the list; Update and Cancel sit under the details.
    listButtons->addWidget(m_buttons[0]);
    listButtons->addWidget(m_buttons[4]);
    listButtons->addWidget(m_buttons[1]);
    auto *listLayout = new QVBoxLayout(m_listFrame);
    listLayout->addWidget(m_list);
    listLayout->addLayout(listButtons);

    auto *details = new QGroupBox(QStringLiteral("Token Details"), this);
    details->setObjectName(QStringLiteral("fraDetails"));
    m_name = new QLineEdit(details);
    m_name->setObjectName(QStringLiteral("txtName"));
    m_name->setMaxLength(30); // the column's width
    m_description = new QPlainTextEdit(details);
    m_description->setObjectName(QStringLiteral("txtDescription"));
    m_description->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_description->setFixedHeight(90);
    m_active = new QCheckBox(QStringLiteral("Active"), details);
    m_active->setObjectName(QStringLiteral("chkActive"));
    const char *valueNames[4] = {"labCreatedBy", "labCreatedDate", "labUpdatedBy", "labUpdatedDate"};
    for (int i = 0; i < 4; ++i) {
        m_values[i] = new QLabel(details);
        m_values[i]->setObjectName(QString::fromLatin1(valueNames[i]));
        m_values[i]->setFrameShape(QFrame::StyledPanel);
        m_values[i]->setMinimumWidth(200);
    }
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Name"), m_name);
    form->addRow(QStringLiteral("Description"), m_description);
    form->addRow(QString(), m_active);
    form->addRow(QStringLiteral("Created by"), m_values[0]);
    form->addRow(QStringLiteral("Created"), m_values[1]);
    form->addRow(QStringLiteral("Updated by"), m_values[2]);
    form->addRow(QStringLiteral("Updated"), m_values[3]);
    auto *detailButtons = new QHBoxLayout;
    detailButtons->addStretch();
    detailButtons->addWidget(m_buttons[2]);
    detailButtons->addWidget(m_buttons[3]);
    auto *detailLayout = new QVBoxLayout(details);
    detailLayout->addLayout(form);
    detailLayout->addStretch();
    detailLayout->addLayout(detailButtons);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_listFrame, 2);
    layout->addWidget(details, 3);

    // Moving the current row by hand selects it in the logic, while moves made by refresh are
    // ignored.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                if (!m_refreshing && current.isValid())
                    m_logic.selectRow(current.row());
            });
    // textEdited fires only for the person's typing, not for setText, so this connection needs no
    // m_refreshing check.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &text) { m_logic.setNameText(text); });
    // textChanged also fires for setPlainText, which refresh calls, so it must be guarded.
    connect(m_description, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_refreshing)
            m_logic.setDescriptionText(m_description->toPlainText());
    });
    connect(m_active, &QCheckBox::stateChanged, this, [this](int state) {
        if (!m_refreshing)
            m_logic.setActiveState(state);
    });
    resize(640, 360);
    // Fills the widgets from the logic's state before the window is first shown.
    refresh();
}

TokenEditorDialog::~TokenEditorDialog()
{
    // The logic lives for the whole thread and would otherwise keep a pointer to a deleted window.
    m_logic.setView(nullptr);
}

void TokenEditorDialog::runModal()
{
    // Blocks until the window is closed; the logic's button handlers run during this call.
    exec();
}

void TokenEditorDialog::refresh()
{
    m_refreshing = true;
    const bool edit = m_logic.editMode;
    const QPalette base = QWidget::palette();
    // Read-only widgets take the Button colour as their background, as a visual cue that they
    // cannot be typed into.
    const auto paint = [&](QWidget *widget, bool editable) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Base, base.color(editable ? QPalette::Base : QPalette::Button));
        widget->setPalette(palette);
    };
    m_listFrame->setEnabled(!edit);
    m_list->setEnabled(!edit);
    paint(m_list, !edit);
    m_buttons[TokenEditorLogic::New]->setEnabled(!edit);
    m_buttons[TokenEditorLogic::Edit]->setEnabled(!edit);
    m_buttons[TokenEditorLogic::Delete]->setEnabled(!edit);
    m_buttons[TokenEditorLogic::Update]->setEnabled(edit);
    m_buttons[TokenEditorLogic::Cancel]->setEnabled(edit);
    m_buttons[TokenEditorLogic::Update]->setText(m_logic.updateCaption);
    // The name can be typed only while adding, because an edit finds its row again by the shown
    // name.
    const bool nameEditable = edit && m_logic.adding;
    m_name->setReadOnly(!nameEditable);
    paint(m_name, nameEditable);
    m_description->setReadOnly(!edit);
    paint(m_description, edit);
    m_active->setEnabled(edit);

    // The texts are set only when they differ, so a refresh during typing does not replace the
    // same text and move the cursor.
    if (m_name->text() != m_logic.nameText)
        m_name->setText(m_logic.nameText);
    if (m_description->toPlainText() != m_logic.descriptionText)
        m_description->setPlainText(m_logic.descriptionText);
    // The grey state comes only from a stored 2; a click never leads to it.
    m_active->setTristate(m_logic.activeState == Qt::PartiallyChecked);
    m_active->setCheckState(Qt::CheckState(m_logic.activeState));
    m_values[0]->setText(m_logic.createdBy);
    m_values[1]->setText(m_logic.createdDate);
    m_values[2]->setText(m_logic.updatedBy);
    m_values[3]->setText(m_logic.updatedDate);

    // A selected row of -1 clears the list selection.
    const int row = m_logic.selectedRow();
    if (row >= 0)
        m_list->setCurrentIndex(m_logic.list().index(row));
    else
        m_list->clearSelection();

    switch (m_logic.focus) {
    case TokenEditorLogic::Focus::List:
        m_list->setFocus();
        break;
    case TokenEditorLogic::Focus::Name:
        m_name->setFocus();
        if (m_logic.selectName)
            m_name->selectAll();
        break;
    case TokenEditorLogic::Focus::Description:
        m_description->setFocus();
        break;
    }
    m_refreshing = false;
}

} // namespace hv::utility
