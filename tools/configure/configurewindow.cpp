/*
 * Builds the four-step wizard dialog and keeps it in line with ConfigureLogic. Each button press
 * calls the logic, then showState copies the logic's step, flags and focus onto the widgets. The
 * window is also the logic's view, so apply lines land in the report box of the last frame. The
 * tab strip and the stacked frames follow the current step and ignore the mouse, and Enter in the
 * account fields moves on. The position is read from the settings store on creation and written
 * once on cancel, close or destruction, converted between pixels and twips.
 */
#include "tools/configure/configurewindow.h"

#include "platform/gui/desktop.h"
#include "platform/settings/settingsstore.h"
#include "tools/reporttext.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace hv::configure {

namespace {
const QString App = QString::fromLatin1(ConfigureLogic::SettingsApp);
// Stored positions are in twips, 15 to a pixel, so a stored Left of 1500 places the window at x
// 100.
constexpr int TwipsPerPixel = 15;

QLabel *label(const QString &text, QWidget *parent = nullptr)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

// The explanation lines beside an option, indented under its button.
QWidget *optionNotes(const QStringList &lines)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    // The 24-pixel left margin sets the notes under the text of the option above them.
    layout->setContentsMargins(24, 0, 0, 0);
    layout->setSpacing(2);
    // Leading blanks placed the lines on the old form; the layout indents them now.
    for (const QString &line : lines)
        layout->addWidget(label(line.trimmed()));
    return box;
}
} // namespace

ConfigureWindow::ConfigureWindow(ConfigureLogic::Places places, QWidget *parent)
    : QDialog(parent), m_logic(std::move(places), this)
{
    setWindowTitle(QStringLiteral("HV Corvena Configure"));
    setObjectName(QStringLiteral("frmHVcorvenaConfigure"));

    m_tabs = new QTabBar;
    m_tabs->setObjectName(QStringLiteral("tabStep"));
    m_tabs->setFocusPolicy(Qt::NoFocus);
    m_tabs->setExpanding(false);
    m_tabs->setDrawBase(false);
    const struct
    {
        const char *key, *caption, *tip;
    } tabs[] = {{"Introduction", "1. Introduction", "Introduction to HV Corvena Configure"},
                {"Options", "2. Options", "Step 2: Select options to configure"},
                {"Server", "3. Server", "Step 3: Microsoft Transaction Server (MTS) account"},
                {"Apply", "4. Apply", "Step 3: Apply configuration to the system"}};
    // Steps 1 to 4 map to tab index 0 to 3 in the order added here; showState relies on this, and
    // on the frames matching it.
    for (const auto &tab : tabs) {
        const int index = m_tabs->addTab(QString::fromLatin1(tab.caption));
        m_tabs->setTabToolTip(index, QString::fromLatin1(tab.tip));
        m_tabs->setTabData(index, QString::fromLatin1(tab.key));
    }
    // The strip only shows the current step: the buttons move between steps.
    m_tabs->installEventFilter(this);

    m_frames = new QStackedWidget;
    // Building the frames creates m_client, m_username and m_password, so this must come before
    // the connects below that use them.
    for (int step = ConfigureLogic::FirstStep; step <= ConfigureLogic::LastStep; ++step)
        m_frames->addWidget(makeFrame(step));

    m_previous = new QPushButton(QStringLiteral("< &Previous"));
    m_previous->setObjectName(QStringLiteral("Commands0"));
    m_previous->setToolTip(QStringLiteral("Previous page"));
    m_next = new QPushButton(QStringLiteral("&Next >"));
    m_next->setObjectName(QStringLiteral("Commands1"));
    m_next->setToolTip(QStringLiteral("Next page"));
    m_cancel = new QPushButton(QStringLiteral("Cancel"));
    m_cancel->setObjectName(QStringLiteral("Commands2"));
    m_cancel->setToolTip(QStringLiteral("Cancel Configure"));
    m_apply = new QPushButton(QStringLiteral("&APPLY"));
    m_apply->setObjectName(QStringLiteral("Commands3"));
    m_apply->setToolTip(QStringLiteral("Finish Configure by applying changes"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_previous);
    buttons->addWidget(m_next);
    buttons->addSpacing(12);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_apply);

    auto *outer = new QVBoxLayout(this);
    outer->addWidget(m_tabs);
    outer->addWidget(m_frames, 1);
    outer->addLayout(buttons);

    connect(m_previous, &QPushButton::clicked, this, [this] { previousStep(); });
    connect(m_next, &QPushButton::clicked, this, [this] { nextStep(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(m_apply, &QPushButton::clicked, this, [this] { apply(); });
    // Only the client button is watched. Both radio buttons share one parent, so they exclude each
    // other, and choosing Server toggles this one off.
    connect(m_client, &QRadioButton::toggled, this, [this](bool client) { m_logic.setServerOption(!client); });
    // Every edit of the user name re-checks whether Next may be enabled on the account step.
    connect(m_username, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_logic.ValidateUsername(text);
        showState();
    });
    m_username->installEventFilter(this);
    m_password->installEventFilter(this);

    loadSettings();
    QString message;
    // On failure the person is told, and every movement button stays disabled because showState
    // gates each one on loaded().
    if (!m_logic.Load(&message))
        gui::Desktop::message(message, gui::Buttons::Ok, gui::Icon::Critical, windowTitle(), this);
    m_username->clear();
    m_password->clear();
    // Before the first show the step is still 0, so this shows step 1 from the logic's default
    // flags.
    showState();
}

ConfigureWindow::~ConfigureWindow()
{
    saveSettings();
}

QGroupBox *ConfigureWindow::makeFrame(int step)
{
    static const char *const captions[] = {"Step 1: Introduction to configure", "Step 2: Options to configure",
                                           "Step 3: Server package information",
                                           "Step 4: Apply configuration to the system"};
    // Step runs from 1 to 4, so step - 1 indexes the four captions.
    auto *frame = new QGroupBox(QString::fromLatin1(captions[step - 1]));
    frame->setObjectName(QStringLiteral("Frames%1").arg(step));
    auto *layout = new QVBoxLayout(frame);
    switch (step) {
    case ConfigureLogic::Introduction: {
        auto *heading = label(QStringLiteral("This program configures your system to run the Corvena application."));
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        layout->addWidget(heading);
        layout->addSpacing(6);
        layout->addWidget(optionNotes(
            {QStringLiteral("- It can be configured as a standalone client system or a server system"),
             QStringLiteral("- It is written as a 3-tier client-server package so can be accessed over a wide area "
                            "network."),
             QStringLiteral("- This program needs to be run from the same directory as the rest of the package."),
             QStringLiteral("- The configure program can be run more than once to reconfigure or check the system.")}));
        break;
    }
    case ConfigureLogic::Options:
        m_client = new QRadioButton(QStringLiteral("&Client:  Corvena runs as a standalone or client system"));
        m_client->setObjectName(QStringLiteral("optType0"));
        // Checked from the start, matching the logic's default of no server.
        m_client->setChecked(true);
        layout->addWidget(m_client);
        layout->addWidget(
            optionNotes({QStringLiteral(" - Your system will be configured with its own local database which you can use."),
                         QStringLiteral(" - Your system can connect to Corvena servers on your network.")}));
        layout->addSpacing(10);
        m_server = new QRadioButton(QStringLiteral("&Server:  Corvena configured to serve other clients on your network"));
        m_server->setObjectName(QStringLiteral("optType1"));
        layout->addWidget(m_server);
        layout->addWidget(optionNotes(
            {QStringLiteral("   This will require an administrator account on your current system."),
             QStringLiteral(" - Your system will be configured so other client systems can connect across a network."),
             QStringLiteral(" - Your system can connect to Corvena servers on your network."),
             QStringLiteral(" - Your system will be configured with its own local database which you can use.")}));
        break;
    case ConfigureLogic::Server: {
        layout->addWidget(label(QStringLiteral("For Corvena to be accessed by remote clients you need to grant access.")));
        layout->addWidget(optionNotes(
            {QStringLiteral("- Remote computers gain access by a utility called MTS (Microsoft Transaction Server)."),
             QStringLiteral("- MTS requires a valid account and password for security."),
             QStringLiteral("- The account needs administrator privilages."),
             QStringLiteral("- The password should never expire or change.")}));
        layout->addSpacing(6);
        m_account = new QGroupBox(QStringLiteral("Enter the privileged account details"));
        m_account->setObjectName(QStringLiteral("fraAccount"));
        auto *form = new QFormLayout(m_account);
        m_username = new QLineEdit;
        m_username->setObjectName(QStringLiteral("txtUsername"));
        m_password = new QLineEdit;
        m_password->setObjectName(QStringLiteral("txtPassword"));
        m_password->setEchoMode(QLineEdit::Password);
        m_password->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
        auto *userLabel = new QLabel(QStringLiteral("&Username account"));
        userLabel->setBuddy(m_username);
        auto *passwordLabel = new QLabel(QStringLiteral("Pass&word"));
        passwordLabel->setBuddy(m_password);
        form->addRow(userLabel, m_username);
        form->addRow(passwordLabel, m_password);
        m_already = label(QStringLiteral("You already have a 'Halvenor' package setup in MTS.  If you want to modify it "
                                         "use the Component Services utility from the control panel."));
        m_already->setObjectName(QStringLiteral("labAlready"));
        m_already->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // The notice takes the account fields' place when a package exists.
        m_accountPlace = new QStackedWidget;
        m_accountPlace->addWidget(m_account);
        m_accountPlace->addWidget(m_already);
        layout->addWidget(m_accountPlace);
        break;
    }
    case ConfigureLogic::Apply: {
        layout->addWidget(
            label(QStringLiteral("All questions have now been asked.  The APPLY button to apply the configuration.")));
        layout->addSpacing(4);
        auto *doneLabel = new QLabel(QStringLiteral("What has been done:"));
        layout->addWidget(doneLabel);
        m_beenDone = new QPlainTextEdit;
        m_beenDone->setObjectName(QStringLiteral("txtBeenDone"));
        m_beenDone->setReadOnly(true);
        // Error lines name whole paths: wrap them rather than hide their ends.
        m_beenDone->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        m_beenDone->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        doneLabel->setBuddy(m_beenDone);
        layout->addWidget(m_beenDone, 1);
        // Returns early so no stretch is added: the report box takes the frame's spare height.
        return frame;
    }
    }
    layout->addStretch(1);
    return frame;
}

void ConfigureWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // FirstPaint runs on the first show only, and only when Load succeeded; without the object the
    // window stays on step 1 with its buttons off.
    if (m_logic.currentStep() == 0 && m_logic.loaded()) {
        m_logic.FirstPaint();
        showState();
    }
}

void ConfigureWindow::nextStep()
{
    // These checks matter because Enter in the password field and the gallery call this directly,
    // not only the button.
    if (!m_next->isEnabled() || !m_next->isVisible())
        return;
    m_logic.NextStep();
    // ShowStep disables Next on the account step. Re-checking the name already typed turns it back
    // on, for example after going back and returning with a name filled in.
    m_logic.ValidateUsername(m_username->text());
    showState();
}

void ConfigureWindow::previousStep()
{
    if (!m_previous->isEnabled() || !m_previous->isVisible())
        return;
    m_logic.PreviousStep();
    m_logic.ValidateUsername(m_username->text());
    showState();
}

void ConfigureWindow::apply()
{
    if (!m_apply->isEnabled() || !m_apply->isVisible())
        return;
    // The result is not used here; the verdict is already the last report line.
    m_logic.ApplyConfiguration(m_username->text(), m_password->text());
    // The run-as password has gone to the package; the window keeps no copy.
    m_password->clear();
    showState();
}

void ConfigureWindow::reportChanged(const QString &report)
{
    m_beenDone->setPlainText(tools::reportForDisplay(report));
    // Scrolls to the end so that the newest line is in view.
    m_beenDone->verticalScrollBar()->setValue(m_beenDone->verticalScrollBar()->maximum());
}

void ConfigureWindow::showState()
{
    // Before FirstPaint the step is 0; qMax keeps the index at 0 instead of -1.
    const int step = qMax(int(ConfigureLogic::FirstStep), m_logic.currentStep());
    m_frames->setCurrentIndex(step - 1);
    m_tabs->setCurrentIndex(step - 1);
    // Both widgets stay in the stack; only which one shows changes.
    m_accountPlace->setCurrentWidget(m_logic.accountShown() ? static_cast<QWidget *>(m_account) : m_already);

    const bool applied = m_logic.applied();
    m_previous->setVisible(!applied);
    m_next->setVisible(!applied);
    m_apply->setVisible(!applied);
    // Each button also needs the utility object, so a failed Load leaves all three disabled.
    m_previous->setEnabled(m_logic.loaded() && m_logic.previousEnabled());
    m_next->setEnabled(m_logic.loaded() && m_logic.nextEnabled());
    m_apply->setEnabled(m_logic.loaded() && m_logic.applyEnabled());
    if (applied) {
        // After an apply, Cancel becomes Exit. The label is never set back, since the logic allows
        // one apply only.
        m_cancel->setText(QStringLiteral("E&xit"));
        m_cancel->setToolTip(QStringLiteral("Exit Configure"));
    }
    m_cancel->setEnabled(true);

    QPushButton *target = m_next;
    switch (m_logic.focus()) {
    case ConfigureLogic::Focus::Next: target = m_next; break;
    case ConfigureLogic::Focus::Apply: target = m_apply; break;
    case ConfigureLogic::Focus::Exit: target = m_cancel; break;
    // On the account step with no package, no button is the default and the user name field takes
    // the focus instead.
    case ConfigureLogic::Focus::Username: target = nullptr; break;
    }
    // Enter presses the button that has the step's focus.
    for (QPushButton *button : {m_previous, m_next, m_cancel, m_apply})
        button->setDefault(button == target);
    // A disabled target, such as Next before a name is typed, does not take the focus.
    if (target && target->isEnabled())
        target->setFocus();
    else if (m_logic.focus() == ConfigureLogic::Focus::Username)
        m_username->setFocus();
}

bool ConfigureWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Mouse presses and the wheel on the strip are swallowed so it cannot switch steps; it only
    // mirrors the current one.
    if (watched == m_tabs) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            return true;
        default:
            return QDialog::eventFilter(watched, event);
        }
    }
    if ((watched == m_username || watched == m_password) && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Enter in the user name moves to the password. In the password it acts as Next, which
        // itself refuses when Next is disabled. Returning true stops the dialog from handling the
        // key as well.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (watched == m_username)
                m_password->setFocus();
            else
                nextStep();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ConfigureWindow::reject()
{
    saveSettings();
    QDialog::reject();
}

void ConfigureWindow::closeEvent(QCloseEvent *event)
{
    saveSettings();
    QDialog::closeEvent(event);
}

void ConfigureWindow::loadSettings()
{
    const QString section = QStringLiteral("Form");
    const int left = SettingsStore::getSetting(App, section, QStringLiteral("Left"), QStringLiteral("-1")).toInt();
    const int top = SettingsStore::getSetting(App, section, QStringLiteral("Top"), QStringLiteral("-1")).toInt();
    // The size always comes from sizeHint, 640 by 470; only the position is stored.
    resize(sizeHint());
    // Without a stored place the desktop centres the window.
    if (left >= 0 && top >= 0)
        move(left / TwipsPerPixel, top / TwipsPerPixel);
}

void ConfigureWindow::saveSettings()
{
    // Saves once only, because cancel, close and destruction can each reach here. A hidden or
    // minimised window has no position worth keeping.
    if (m_saved || !isVisible() || isMinimized())
        return;
    m_saved = true;
    // Pixels are stored as twips, so x 100 is written as 1500.
    SettingsStore::saveSetting(App, QStringLiteral("Form"), QStringLiteral("Left"), QString::number(x() * TwipsPerPixel));
    SettingsStore::saveSetting(App, QStringLiteral("Form"), QStringLiteral("Top"), QString::number(y() * TwipsPerPixel));
}

} // namespace hv::configure
