/*
 * Builds the Qt window for the change-password flow and shows the state held in a
 * ChangePasswordLogic. Each edit of a password box is copied into the logic's boxes, and each
 * button click is passed on as a command index. The logic drives the window back through refresh,
 * focusBox, runModal and closeModal. The constructor registers the window as the logic's view and
 * the destructor clears that link, so the logic never calls into a deleted window.
 */
#include "utility/logon/changepassworddialog.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace hv::utility {

// The logic calls this factory when no view has been set. The returned pointer owns the dialog,
// which has no Qt parent.
std::unique_ptr<ChangePasswordView> makeChangePasswordDialog(ChangePasswordLogic &logic)
{
    return std::make_unique<ChangePasswordDialog>(logic);
}

ChangePasswordDialog::ChangePasswordDialog(ChangePasswordLogic &logic, QWidget *parent)
    : QDialog(parent), m_logic(logic)
{
    setObjectName(QStringLiteral("frmChangePassword"));
    setWindowTitle(QStringLiteral("Change Password"));
    logic.setView(this);

    m_frame = new QGroupBox(this);
    m_frame->setObjectName(QStringLiteral("fraMessage"));
    auto *form = new QFormLayout(m_frame);
    const char *labels[3] = {"Current password", "New password", "Verify new password"};
    for (int i = 0; i < 3; ++i) {
        auto *box = new QLineEdit(m_frame);
        // The names run from txtPassword_0 to txtPassword_2, matching the index into the logic's
        // boxes.
        box->setObjectName(QStringLiteral("txtPassword_%1").arg(i));
        box->setEchoMode(QLineEdit::Password);
        // textEdited fires only for the user's own edits, not for setText. So refresh, which
        // writes the logic's text back into the boxes, does not loop back into setBoxText.
        connect(box, &QLineEdit::textEdited, this, [this, i](const QString &text) { m_logic.setBoxText(i, text); });
        form->addRow(QString::fromLatin1(labels[i]), box);
        m_boxes[i] = box;
    }

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    const char *captions[2] = {"Change password", "Cancel"};
    for (int i = 0; i < 2; ++i) {
        auto *button = new QPushButton(QString::fromLatin1(captions[i]), this);
        button->setObjectName(QStringLiteral("Commands_%1").arg(i));
        // Index 0 is ChangePasswordLogic::Change and index 1 is Cancel. Making Change the default
        // button means Enter in any box submits.
        button->setAutoDefault(i == 0);
        button->setDefault(i == 0);
        connect(button, &QPushButton::clicked, this, [this, i] { m_logic.command(i); });
        buttons->addWidget(button);
    }

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_frame);
    layout->addLayout(buttons);
    setTabOrder(m_boxes[0], m_boxes[1]);
    setTabOrder(m_boxes[1], m_boxes[2]);
    resize(360, 190);
    refresh();
}

ChangePasswordDialog::~ChangePasswordDialog()
{
    // Without this, the logic's next showModal or command would call through a dangling pointer.
    m_logic.setView(nullptr);
}

void ChangePasswordDialog::runModal()
{
    exec();
}

void ChangePasswordDialog::closeModal()
{
    // The window closes as Accepted even on Cancel, because callers read the outcome from the
    // logic's result, not from the dialog code.
    done(QDialog::Accepted);
}

void ChangePasswordDialog::refresh()
{
    m_frame->setTitle(m_logic.caption);
    for (int i = 0; i < 3; ++i)
        m_boxes[i]->setText(m_logic.boxes[i]);
    // In the expired mode the current password is given and stays as it is.
    QLineEdit *current = m_boxes[0];
    // In expired mode the first box is read-only, skipped by Tab and painted in the button colour.
    // Otherwise it takes the base colour of a fresh QLineEdit, which undoes an earlier refresh in
    // expired mode.
    current->setReadOnly(m_logic.expiredMode);
    current->setFocusPolicy(m_logic.expiredMode ? Qt::NoFocus : Qt::StrongFocus);
    current->setBackgroundRole(m_logic.expiredMode ? QPalette::Button : QPalette::Base);
    QPalette palette = current->palette();
    palette.setColor(QPalette::Base, m_logic.expiredMode ? palette.color(QPalette::Button)
                                                         : QLineEdit().palette().color(QPalette::Base));
    current->setPalette(palette);
}

void ChangePasswordDialog::focusBox(int index)
{
    m_boxes[index]->setFocus();
    m_boxes[index]->selectAll();
}

} // namespace hv::utility
