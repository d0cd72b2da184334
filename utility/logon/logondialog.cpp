/*
 * Builds the logon window: a product label, a frame with name and password boxes, three command
 * buttons and a three-panel status bar. Every shown value comes from LogonDialogLogic, which
 * refresh copies into the widgets, while user edits and button clicks flow back to the logic. An
 * event filter on both boxes tints the focused one and turns Return in the name box into a move to
 * the password box. m_closing tells a close the logic asked for apart from one by the close box,
 * so the logic hears of the latter at most once per run.
 */
#include "utility/logon/logondialog.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace hv::utility {

namespace {

const QColor kFocusedBox(0xFF, 0xFF, 0xC0); // light yellow

} // namespace

std::unique_ptr<LogonDialogView> makeLogonDialog(LogonDialogLogic &logic)
{
    return std::make_unique<LogonDialog>(logic);
}

// Registers itself with the logic as its view; the destructor clears that registration, so the
// logic is not left pointing at a destroyed dialog.
LogonDialog::LogonDialog(LogonDialogLogic &logic, QWidget *parent) : QDialog(parent), m_logic(logic)
{
    setObjectName(QStringLiteral("frmLogonDB"));
    setWindowTitle(QStringLiteral("Logon to the system"));
    logic.setView(this);

    m_product = new QLabel(this);
    m_product->setObjectName(QStringLiteral("LogonLabel"));
    QFont productFont(QStringLiteral("Tahoma"));
    productFont.setPointSize(14);
    productFont.setBold(true);
    m_product->setFont(productFont);

    m_frame = new QGroupBox(this);
    m_frame->setObjectName(QStringLiteral("FrameLogon"));
    auto *grid = new QGridLayout(m_frame);
    const char *labels[2] = {"Name", "Password"};
    for (int i = 0; i < 2; ++i) {
        auto *label = new QLabel(QString::fromLatin1(labels[i]), m_frame);
        label->setObjectName(QStringLiteral("Labels_%1").arg(i));
        grid->addWidget(label, i, 0);
    }
    m_username = new QLineEdit(m_frame);
    m_username->setObjectName(QStringLiteral("txtUsername"));
    m_password = new QLineEdit(m_frame);
    m_password->setObjectName(QStringLiteral("txtPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    grid->addWidget(m_username, 0, 1);
    grid->addWidget(m_password, 1, 1);
    for (QLineEdit *box : {m_username, m_password})
        box->installEventFilter(this);
    // textEdited fires only on user edits and not on setText, so refresh writing the logic's
    // values back into the boxes does not echo them into the logic again.
    connect(m_username, &QLineEdit::textEdited, this, [this](const QString &text) { m_logic.setUsername(text); });
    connect(m_password, &QLineEdit::textEdited, this, [this](const QString &text) { m_logic.setPassword(text); });

    auto *buttons = new QHBoxLayout;
    const char *captions[3] = {"Logon", "Cancel", "Database ..."};
    const char *tips[3] = {"Logon to the current database", "Cancel logon and exit this program",
                           "Change database settings"};
    for (int i = 0; i < 3; ++i) {
        auto *button = new QPushButton(QString::fromLatin1(captions[i]), this);
        button->setObjectName(QStringLiteral("Commands_%1").arg(i));
        button->setToolTip(QString::fromLatin1(tips[i]));
        // With no auto-default button, Return pressed in a box is not taken by a button;
        // eventFilter handles it instead.
        button->setAutoDefault(false);
        // The button's index is the command number sent to the logic, so index 0 is Logon,
        // matching focus(LogonButton) and LogonCommand in eventFilter.
        connect(button, &QPushButton::clicked, this, [this, i] { m_logic.command(i); });
        buttons->addWidget(button);
        m_commands[i] = button;
    }
    buttons->addStretch();

    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    const char *keys[3] = {"Version", "DBname", "CompanyName"};
    const char *panelTips[3] = {"Logon version", "Current database selected for connection",
                                "Name of the company who created this program"};
    for (int i = 0; i < 3; ++i) {
        auto *panel = new QLabel(status);
        panel->setObjectName(QString::fromLatin1(keys[i]));
        panel->setToolTip(QString::fromLatin1(panelTips[i]));
        panel->setFrameShape(QFrame::StyledPanel);
        // Only the database-name panel gets a stretch of 1, so it takes the spare width of the
        // status bar.
        status->addWidget(panel, i == 1 ? 1 : 0);
        m_panels[i] = panel;
    }

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_product);
    layout->addWidget(m_frame);
    layout->addLayout(buttons);
    layout->addWidget(status);
    resize(400, 240);
    // Fills the widgets from the logic's current values once all of them exist.
    refresh();
}

LogonDialog::~LogonDialog()
{
    m_logic.setView(nullptr);
}

void LogonDialog::runModal()
{
    // Cleared on each run, so that a close box in a later run is still reported to the logic.
    m_closing = false;
    exec();
}

void LogonDialog::closeModal()
{
    m_closing = true;
    // Marks this close as asked for by the logic, so a reject that follows does not report it as a
    // close box.
    done(QDialog::Accepted);
}

void LogonDialog::reject()
{
    // QDialog also routes Escape through reject; only the first reject of a run that the logic did
    // not ask for calls closedWithCloseBox.
    if (!m_closing) {
        m_closing = true;
        m_logic.closedWithCloseBox();
    }
    QDialog::reject();
}

void LogonDialog::refresh()
{
    m_frame->setTitle(m_logic.frameCaption);
    m_product->setText(m_logic.productName);
    m_username->setText(m_logic.username);
    m_password->setText(m_logic.password);
    for (QLineEdit *box : {m_username, m_password}) {
        box->setEnabled(m_logic.boxesEnabled);
        // Boxes are painted unfocused here; the tint returns with the next FocusIn.
        paintBox(box, false);
    }
    m_panels[0]->setText(m_logic.versionPanel);
    m_panels[1]->setText(m_logic.conName);
    m_panels[2]->setText(m_logic.companyName);
    m_commands[2]->setVisible(m_logic.databaseButtonVisible);
}

void LogonDialog::focus(Focus target)
{
    switch (target) {
    case UsernameBox:
        m_username->setFocus();
        break;
    case PasswordBox:
        m_password->setFocus();
        break;
    case LogonButton:
        m_commands[0]->setFocus();
        break;
    }
}

void LogonDialog::paintBox(QLineEdit *box, bool focused)
{
    // Disabled boxes take the button face, as the rest of the frame.
    QPalette palette = box->palette();
    // A fresh line edit supplies the style's standard colours, because the box's own palette may
    // still carry an earlier tint.
    const QPalette standard = QLineEdit().palette();
    if (!box->isEnabled())
        palette.setColor(QPalette::Base, standard.color(QPalette::Button));
    else
        palette.setColor(QPalette::Base, focused ? kFocusedBox : standard.color(QPalette::Base));
    box->setPalette(palette);
}

bool LogonDialog::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (!box)
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        paintBox(box, true);
        // Selects the whole text on entry, so typing replaces it.
        box->selectAll();
    } else if (event->type() == QEvent::FocusOut) {
        paintBox(box, false);
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // In the password box, Return runs the logon command; returning true stops the key from
        // reaching the box or the dialog.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (box == m_username)
                m_password->setFocus();
            else
                m_logic.command(LogonDialogLogic::LogonCommand);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace hv::utility
