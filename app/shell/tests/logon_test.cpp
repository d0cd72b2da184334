#include "app/shell/logon/logonwindow.h"

#include "db/firstadministrator.h"
#include "platform/gui/desktop.h"
#include "platform/odbc/odbcinstaller.h"
#include "app/session/session.h"
#include "LogonDB/business/interface/logonbusiness.h"
#include "platform/settings/settingsstore.h"
#include "testsupport/sandbox.h"
#include "testsupport/testdatabase.h"
#include "platform/values/conversion.h"

#include <QFile>
#include <QGroupBox>
#include <QStatusBar>
#include <QTimer>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <gtest/gtest.h>

#include <functional>

using namespace hv;
using hv::shell::LogonLogic;

namespace {

class LogonWindowTest : public test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        qputenv("XDG_CONFIG_HOME", test::Sandbox::newFolder("config").toUtf8());
        test::useLogonTierSettings(db());
        auto c = db().connect();
        db::FirstAdministrator::create(*c, "Opening");
        useEntry(QString());
        gui::Desktop::install(&desktop);
        logic = std::make_unique<LogonLogic>(session, config(), [](const QString &) { return false; });
        logic->beginLogon();
        logic->firstPaint();
    }
    void TearDown() override { gui::Desktop::install(nullptr); }

    static shell::LogonConfig config()
    {
        shell::LogonConfig c;
        c.version = "2.1.17";
        return c;
    }
    void useEntry(const QString &server)
    {
        SettingsStore::saveSetting("Halvenor", "Database", "Description01", "Test database");
        SettingsStore::saveSetting("Halvenor", "Database", "Name01", db().dsn());
        SettingsStore::saveSetting("Halvenor", "Database", "Server01", server);
    }
    void execute(const QString &sql) { db().connect()->execute(sql); }
    void logOn(const QString &user, const QString &password)
    {
        logic->username = user;
        logic->password = password;
        logic->DoLogon();
    }

    gui::ScriptedDesktop desktop;
    session::Session session;
    std::unique_ptr<LogonLogic> logic;
};

} // namespace

// Guards against a wrong dispatch of the logon verdict: each LogonResult must
// give its own message, page and return value, and a refusal must not tell
// which check failed.
TEST_P(LogonWindowTest, DispatchesEveryLogonResult)
{
    EXPECT_EQ(logic->page, LogonLogic::Page::Logon);
    EXPECT_EQ(logic->caption, "Logon dialog");
    EXPECT_EQ(logic->versionPanel, "Revision: 2.1.17");
    EXPECT_EQ(logic->databases().panelText(), "Database: Test database");

    // 0: refused, the window stays with the password selected.
    logOn("Administrator", "wrong");
    ASSERT_EQ(desktop.messages().size(), 1);
    EXPECT_EQ(desktop.messages()[0].text, "Logon failed - invalid username/password");
    EXPECT_EQ(desktop.messages()[0].title, "Corvena message");
    EXPECT_EQ(desktop.messages()[0].icon, gui::Icon::Exclamation);
    EXPECT_FALSE(logic->hidden);
    EXPECT_EQ(logic->focus, LogonLogic::Focus::Password);
    EXPECT_TRUE(logic->selectFocus);
    EXPECT_EQ(logic->returnValue().toLong(), 0);
    // An unknown user gets the same single message.
    logOn("Nobody", "Opening");
    EXPECT_EQ(desktop.transcript(), "Logon failed - invalid username/password\n"
                                    "Logon failed - invalid username/password");

    // N > 0: the warning with the count, then logged on (the two failures above
    // counted one for the known account).
    logOn("  Administrator ", " OPENING ");
    EXPECT_EQ(desktop.messages().last().text, "Logon warning: 1 failures since last successful logon");
    EXPECT_TRUE(logic->hidden);
    EXPECT_EQ(logic->returnValue().toLong(), 1);
    EXPECT_EQ(logic->databaseUsed(), db().dsn());
    // Sent trimmed, stored as shown.
    EXPECT_EQ(SettingsStore::getSetting("Halvenor", "Logon", "LastLogonAs"), "  Administrator ");
    ASSERT_TRUE(logic->userRecord());
    EXPECT_EQ(cstr(logic->userRecord()->value("Name")), "Administrator");
    EXPECT_TRUE(logic->password.isEmpty()); // no password outlives the window's use

    // -1: logged on without a message.
    const int before = desktop.messages().size();
    logic->beginLogon();
    EXPECT_EQ(logic->username, "  Administrator ");
    logOn("Administrator", "opening");
    EXPECT_EQ(desktop.messages().size(), before);
    EXPECT_EQ(logic->returnValue().toLong(), -1);

    // -2: beep, the change page with the accepted password as the old one.
    execute("UPDATE \"Users\" SET \"PasswordLifetime\" = 30, \"PasswordChangeDate\" = '2001-01-01 00:00:00'");
    logic->beginLogon();
    logOn("Administrator", "opening");
    EXPECT_EQ(desktop.beeps(), 1);
    EXPECT_EQ(logic->page, LogonLogic::Page::Change);
    EXPECT_EQ(logic->caption, "Password expired");
    EXPECT_EQ(logic->changeBoxes[0], "opening");
    EXPECT_TRUE(logic->password.isEmpty());
    EXPECT_EQ(logic->focus, LogonLogic::Focus::New);
    EXPECT_FALSE(logic->changeEnabled);
    logic->cancel();
    EXPECT_EQ(logic->returnValue().toLong(), 0); // cancelled: the logon failed

    // Any other value: the error box with the value as error number.
    logic->dispatch(Variant(-7));
    EXPECT_EQ(desktop.messages().last().text,
              errorDescription(-7) + "\r\n(LogonDB error -7 returned from ValidLogon)");
}

// Guards against an expired password that can be left behind: the logon ends
// only through a successful change, and then returns LogonPasswordExpired.
TEST_P(LogonWindowTest, AnExpiredPasswordLogsOnAfterTheChange)
{
    execute("UPDATE \"Users\" SET \"PasswordLifetime\" = 30, \"PasswordChangeDate\" = '2001-01-01 00:00:00'");
    logOn("Administrator", "opening");
    logic->changeBoxes[1] = "Fresh Start ";
    logic->changeBoxes[2] = "fresh start";
    logic->changeKeyReleased();
    EXPECT_TRUE(logic->changeEnabled);
    logic->DoChangePassword();
    EXPECT_EQ(desktop.messages().last().text, "Password changed successfully");
    EXPECT_TRUE(logic->hidden);
    EXPECT_EQ(logic->returnValue().toLong(), LogonLogic::LogonPasswordExpired);
    logic->beginLogon();
    logOn("Administrator", "FRESH START");
    EXPECT_EQ(logic->returnValue().toLong(), -1);
}

// Guards against a change page that mislabels the service's verdicts or
// sends what the person did not mean (untrimmed text, a mismatch).
TEST_P(LogonWindowTest, ChangePageReportsEveryChangeResult)
{
    logOn("Administrator", "opening");
    ASSERT_EQ(logic->returnValue().toLong(), -1);
    execute("UPDATE \"Users\" SET \"PasswordRemember\" = 30");
    auto change = [&](const QString &old, const QString &fresh, const QString &verify) {
        logic->beginChange(logic->userRecord());
        logic->firstPaint();
        logic->changeBoxes[0] = old;
        logic->changeBoxes[1] = fresh;
        logic->changeBoxes[2] = verify;
        logic->changeKeyReleased();
        logic->DoChangePassword();
        return desktop.messages().isEmpty() ? QString() : desktop.messages().last().text;
    };
    EXPECT_EQ(logic->caption, "Logon dialog");
    EXPECT_EQ(change("opening", "second", "Second2"), "New passwords do not verify");
    EXPECT_EQ(desktop.messages().last().title, "Logon message");
    EXPECT_EQ(logic->focus, LogonLogic::Focus::Verify);
    EXPECT_EQ(logic->caption, "Change password");

    EXPECT_EQ(change("wrong", "second", "second"), "Invalid password");
    EXPECT_EQ(logic->focus, LogonLogic::Focus::Old);
    EXPECT_EQ(change("opening", "Second ", "second"), "Password changed successfully");
    EXPECT_EQ(desktop.messages().last().title, "Corvena");
    EXPECT_TRUE(logic->hidden);
    EXPECT_EQ(logic->returnValue().toLong(), 0); // the voluntary change returns LogonFailed
    EXPECT_EQ(change("second", "second", "second"), "This password has been used before, choose another");
    EXPECT_EQ(logic->focus, LogonLogic::Focus::New);

    execute("UPDATE \"Users\" SET \"Name\" = 'Renamed'");
    EXPECT_EQ(change("second", "third", "third"), "Failed to change the password");
    EXPECT_EQ(logic->focus, LogonLogic::Focus::Old);
}

// Guards against the minimum length counting blanks that are not sent: "     a"
// would pass a minimum of 6 and store "a".
TEST_P(LogonWindowTest, MinimumLengthCountsTheTrimmedText)
{
    execute("UPDATE \"Users\" SET \"PasswordMinLength\" = 6");
    logOn("Administrator", "opening");
    logic->beginChange(logic->userRecord());
    logic->firstPaint();
    EXPECT_EQ(logic->frameChangeCaption, "Change your password (minimum length 6)");
    logic->changeBoxes[0] = "opening";
    logic->changeBoxes[1] = "     a";
    logic->changeBoxes[2] = "     a";
    logic->changeKeyReleased();
    EXPECT_FALSE(logic->changeEnabled);
    EXPECT_FALSE(logic->enterInVerify()); // Enter does nothing while the button is off
    logic->DoChangePassword();
    EXPECT_FALSE(logic->hidden);
    EXPECT_TRUE(desktop.messages().size() == 0 || desktop.messages().last().text != "Password changed successfully");
    logic->changeBoxes[1] = logic->changeBoxes[2] = "abcdef";
    logic->changeKeyReleased();
    EXPECT_TRUE(logic->changeEnabled);
}

// Guards against a silent or misleading failure when the logon object is to
// be made on another machine: error 462 in the window's "LogonDB error" form.
TEST_P(LogonWindowTest, AnotherMachineShowsError462)
{
    useEntry("far.example.org");
    shell::LogonLogic remote(session, config(), [](const QString &) { return false; });
    remote.beginLogon();
    remote.firstPaint();
    remote.username = "Administrator";
    remote.password = "opening";
    remote.DoLogon();
    ASSERT_EQ(desktop.messages().size(), 1);
    EXPECT_EQ(desktop.messages()[0].text, "The remote server machine does not exist or is unavailable\r\n(LogonDB "
                                          "error 462 creating object HVlogonDBbusiness.BusinessRules on "
                                          "far.example.org)");
    EXPECT_EQ(remote.page, LogonLogic::Page::Logon);
    EXPECT_FALSE(remote.hidden);
    EXPECT_FALSE(remote.busy);
    EXPECT_FALSE(desktop.busy());
}

// Guards against blaming the person's password when the database cannot be
// read: with the embedded database file gone, the logon names the connection
// failure, and creates no file; a wrong password still gets the one refusal.
TEST_P(LogonWindowTest, AnUnreadableDatabaseIsNotAWrongPassword)
{
    if (db().engine() != test::TestEngine::SQLite)
        GTEST_SKIP() << "the embedded database is a file";
    const QString file = test::Sandbox::newFolder("moved") + QStringLiteral("/HVCorvena.db");
    odbc::OdbcInstaller::addDataSource(QStringLiteral("SQLite3"), QStringLiteral("GoneFile"),
                                       {{QStringLiteral("Database"), file}});
    SettingsStore::saveSetting("Halvenor", "Database", "Name01", "GoneFile");
    shell::LogonLogic gone(session, config(), [](const QString &) { return false; });
    gone.beginLogon();
    gone.firstPaint();
    for (const char *password : {"opening", "wrong"}) {
        gone.username = "Administrator";
        gone.password = QString::fromLatin1(password);
        gone.DoLogon();
        ASSERT_FALSE(desktop.messages().isEmpty());
        const QString text = desktop.messages().last().text;
        // The cause first, the error number after it.
        EXPECT_TRUE(text.startsWith("Cannot connect: the database file " + file)) << text.toStdString();
        EXPECT_TRUE(text.endsWith(" while calling ValidLogon [08001])")) << text.toStdString();
        EXPECT_TRUE(text.contains("\r\n(LogonDB error ")) << text.toStdString();
        EXPECT_FALSE(gone.hidden);
        EXPECT_EQ(gone.returnValue().toLong(), 0);
    }
    EXPECT_FALSE(QFile::exists(file)) << "the logon made a database file";
    odbc::OdbcInstaller::removeDataSource(QStringLiteral("SQLite3"), QStringLiteral("GoneFile"));
}

// Guards against the view and the decisions drifting apart: the window's
// boxes are the decisions' fields, and every password box is empty when its
// page is shown and after the window hides.
TEST_P(LogonWindowTest, ViewShowsThePagesAndEmptiesPasswordBoxes)
{
    shell::LogonWindow window(session, config(), nullptr, [](const QString &) { return false; });
    window.prepareLogon();
    window.show();
    auto *password = window.findChild<QLineEdit *>("Password");
    auto *username = window.findChild<QLineEdit *>("Username");
    ASSERT_TRUE(password && username);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(window.windowTitle(), "Logon dialog");
    username->setText("Administrator");
    emit username->textEdited("Administrator");
    password->setText("wrong");
    emit password->textEdited("wrong");
    window.findChild<QPushButton *>("Button0")->click();
    EXPECT_EQ(desktop.transcript(), "Logon failed - invalid username/password");
    EXPECT_EQ(password->text(), "wrong"); // kept, selected, for the correction
    // The database page is reachable from the keyboard.
    EXPECT_EQ(QKeySequence::mnemonic(window.findChild<QPushButton *>("Button9")->text()),
              QKeySequence(Qt::ALT | Qt::Key_D));
    // The database page is larger: the window keeps its centre rather than growing from its corner.
    QRect place = window.frameGeometry();
    place.moveCenter(window.screen()->availableGeometry().center());
    window.move(place.topLeft());
    const QPoint centre = window.frameGeometry().center();
    window.findChild<QPushButton *>("Button9")->click();
    EXPECT_LE((window.frameGeometry().center() - centre).manhattanLength(), 2) << "the database page moved the window";
    window.findChild<QPushButton *>("Button5")->click(); // back to the logon page
    EXPECT_LE((window.frameGeometry().center() - centre).manhattanLength(), 2);
    EXPECT_TRUE(password->text().isEmpty());
    password->setText("typed");
    window.findChild<QPushButton *>("Button1")->click(); // Cancel hides
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(password->text().isEmpty());
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(window.findChild<QLineEdit *>(QStringLiteral("ChangePassword%1").arg(i))->text().isEmpty());
}

// Guards against the password check holding the window: while a logon or a
// change runs, the event loop goes on, the window says that it works, and a
// close is refused.
TEST_P(LogonWindowTest, TheCheckRunsWhileTheWindowPaints)
{
    // A check that costs as a person's does, so the loop has time to turn.
    SettingsStore::saveSetting("HVLogonDB", "Security", "PasswordHashOperations", "3");
    session.createLogonObject({});
    const auto made = session.logonObject()->CreateNewUser(db().dsn(), "Ann", "Lee", "secret").objectAs<Recordset>();
    session.releaseLogonObject();
    ASSERT_TRUE(made);
    shell::LogonWindow window(session, config(), nullptr, [](const QString &) { return false; });
    struct Case
    {
        const char *name, *working, *answer;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"logon", "Logging on ...", "Logon failed - invalid username/password",
         [&] {
             window.prepareLogon();
             window.logic().username = made->value("Name").toString();
             window.logic().password = "wrong";
             window.logic().DoLogon();
         }},
        {"change", "Changing the password ...", "Invalid password",
         [&] {
             window.prepareChange(made);
             window.logic().firstPaint();
             window.refresh();
             window.logic().changeBoxes[0] = "wrong";
             window.logic().changeBoxes[1] = window.logic().changeBoxes[2] = "another";
             window.logic().changeKeyReleased();
             window.logic().DoChangePassword();
         }},
    };
    window.prepareLogon();
    window.show();
    auto *status = window.findChild<QStatusBar *>("StatusBar1");
    ASSERT_TRUE(status);
    for (const Case &c : cases) {
        int ticks = 0;
        bool shownWorking = true;
        QTimer tick;
        tick.setInterval(0);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            if (!window.logic().busy)
                return;
            ++ticks;
            const bool pagesOff = !window.findChild<QGroupBox *>("FrameLogon")->isEnabled()
                                  && !window.findChild<QGroupBox *>("FrameChange")->isEnabled();
            shownWorking = shownWorking && status->currentMessage() == QLatin1String(c.working) && pagesOff;
            if (ticks == 1)
                window.close(); // the close box while it works
        });
        tick.start();
        c.run();
        tick.stop();
        EXPECT_GT(ticks, 0) << c.name << ": the event loop ran while the password was checked";
        EXPECT_TRUE(shownWorking) << c.name;
        ASSERT_FALSE(desktop.messages().isEmpty());
        EXPECT_EQ(desktop.messages().last().text, QLatin1String(c.answer)) << c.name;
        EXPECT_TRUE(status->currentMessage().isEmpty()) << c.name;
        EXPECT_TRUE(window.isVisible()) << c.name << ": the close while it worked was refused";
        EXPECT_FALSE(window.logic().hidden) << c.name;
        EXPECT_FALSE(session.hasLogonObject()) << c.name;
    }
}

// Guards against a logon error that opens with its number and place, so the
// cause is read last: the cause leads, then the number, place, server and state.
TEST(LogonErrorText, CauseFirstNumberAfter)
{
    struct Case
    {
        const char *name;
        qint32 number;
        const char *place, *server, *description, *expected;
    };
    const Case cases[] = {
        {"state moves behind", -2147467259, "while calling ValidLogon", "", "[08001] Cannot connect: no file",
         "Cannot connect: no file\r\n(LogonDB error -2147467259 while calling ValidLogon [08001])"},
        {"a server is named", 462, "creating object HVlogonDBbusiness.BusinessRules", "far", "Unavailable",
         "Unavailable\r\n(LogonDB error 462 creating object HVlogonDBbusiness.BusinessRules on far)"},
        {"no description", -7, "returned from ValidLogon", "db1", "",
         "LogonDB error -7 returned from ValidLogon on db1"},
        {"a bracket inside stays", 5, "p", "", "Bad value [x] given", "Bad value [x] given\r\n(LogonDB error 5 p)"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(shell::LogonLogic::logonErrorText(c.number, QString::fromLatin1(c.place), QString::fromLatin1(c.server),
                                                    QString::fromLatin1(c.description)),
                  QString::fromLatin1(c.expected))
            << c.name;
}

HV_INSTANTIATE_ENGINE_TESTS(LogonWindowTest);

// Guards against the Windows-logon mode: the boxes must be disabled, the
// user name the logged-on user's, and the attempt must send no password
// whatever the box held.
TEST_P(LogonWindowTest, WindowsLogonSendsTheSystemUserWithoutPassword)
{
    const QString me = LogonLogic::currentUsername();
    ASSERT_FALSE(me.isEmpty());
    execute(QStringLiteral("INSERT INTO \"Users\" (\"UserID\", \"Name\", \"Active\", \"Security\") VALUES (2, '%1', 1, 1)")
                .arg(me));
    SettingsStore::saveSetting("HV Corvena", "Logon", "WindowsLogon", "1");
    logic->beginLogon();
    EXPECT_EQ(logic->username, me);
    EXPECT_FALSE(logic->credentialsEnabled);
    EXPECT_EQ(logic->frameLogonCaption, "Logon using your windows username");
    logic->ShowLogonPage();
    EXPECT_EQ(logic->focus, LogonLogic::Focus::LogonButton);
    logic->password = "typed anyway";
    logic->DoLogon();
    EXPECT_TRUE(desktop.messages().isEmpty()) << desktop.transcript().toStdString();
    EXPECT_EQ(logic->returnValue().toLong(), -1);

    SettingsStore::saveSetting("HV Corvena", "Logon", "WindowsLogon", "0");
    logic->beginLogon();
    EXPECT_TRUE(logic->credentialsEnabled);
    EXPECT_EQ(logic->frameLogonCaption, "Enter your user name and password to logon");
}

// Guards against a newcomer with no database entry meeting the logon page:
// the database page comes up by itself, in adding mode, with the help page.
TEST_P(LogonWindowTest, NoEntryOpensTheDatabasePageAndTheHelpOnce)
{
    for (const char *key : {"Description01", "Name01", "Server01"})
        SettingsStore::deleteSetting("Halvenor", "Database", key);
    shell::LogonWindow window(session, config(), nullptr, [](const QString &) { return false; });
    window.prepareLogon();
    window.show();
    EXPECT_EQ(window.logic().page, LogonLogic::Page::Database);
    EXPECT_TRUE(window.logic().databases().adding);
    EXPECT_FALSE(window.findChild<QPushButton *>("Button5")->isEnabled());
    EXPECT_FALSE(window.findChild<QPushButton *>("Button8")->isEnabled());
    EXPECT_EQ(desktop.helpPages(), QStringList{"logon.html"});
    window.hide();
    window.show();
    EXPECT_EQ(desktop.helpPages().size(), 1);
}
