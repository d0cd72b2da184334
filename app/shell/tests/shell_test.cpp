#include "app/shell/aboutbox.h"
#include "app/shell/codelistcontrols.h"
#include "app/shell/mainwindow.h"
#include "app/shell/programstate.h"
#include "app/shell/usersettings.h"
#include "app/shell/startup.h"
#include "app/shell/logon/logonwindow.h"
#include "app/tests/administratorlogon.h"

#include "db/firstadministrator.h"
#include "db/starterrows.h"
#include "platform/odbc/odbcstatement.h"
#include "platform/gui/desktop.h"
#include "platform/gui/helpwindow.h"
#include "platform/gui/twips.h"
#include "LogonDB/business/interface/logonbusiness.h"
#include "platform/settings/settingsstore.h"
#include "testsupport/sandbox.h"
#include "testsupport/testdatabase.h"
#include "platform/values/conversion.h"
#include "platform/values/error.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QListWidget>
#include <QDir>
#include <QFileInfo>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace hv;
using hv::shell::ProgramState;
using hv::shell::UserSettings;
using hv::shell::WindowPlacement;

namespace {

class FreshSettings : public testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("XDG_CONFIG_HOME", test::Sandbox::newFolder("config").toUtf8());
        gui::Desktop::install(&desktop);
    }
    void TearDown() override { gui::Desktop::install(nullptr); }
    gui::ScriptedDesktop desktop;
};

QString stored(const char *section, const char *key)
{
    return SettingsStore::value("Corvena", section, key).value_or("<missing>");
}

} // namespace

// Guards against settings read with the wrong default or written back when
// only read, and against a numeric default coming back as a number.
TEST_F(FreshSettings, ReadSettingGivesTheDefaultAsTextAndWritesNothing)
{
    const UserSettings settings;
    EXPECT_EQ(settings.ReadSetting("Summary", "View", Variant(31)), "31");
    EXPECT_EQ(stored("Summary", "View"), "<missing>");
    settings.WriteSetting("Summary", "View", Variant(2));
    EXPECT_EQ(settings.ReadSetting("Summary", "View", Variant(31)), "2");
}

// Guards against a typed setting read that stops on text it cannot convert,
// takes a missing key for 0, or leaves an error behind for the next call.
TEST_F(FreshSettings, NumbersAndFlagsReadWithTheirDefault)
{
    const UserSettings settings;
    const struct
    {
        const char *stored; // nullptr: the key is missing
        qint32 number;      // read with the default 7
        bool flag;          // read with the default true
    } cases[] = {
        {nullptr, 7, true},      {"12", 12, false},         {"1", 1, true},
        {"0", 0, false},         {"2.5", 2, false},         {"3.5", 4, false},
        {"junk", 7, true},       {"", 7, true},             {"99999999999", 7, true},
        {"-1", -1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "<missing>");
        if (c.stored)
            SettingsStore::saveSetting("Corvena", "Typed", "Key", QString::fromLatin1(c.stored));
        else
            SettingsStore::deleteSetting("Corvena", "Typed", "Key");
        EXPECT_EQ(settings.readNumber("Typed", "Key", 7), c.number);
        EXPECT_EQ(settings.readFlag("Typed", "Key", true), c.flag);
        EXPECT_FALSE(currentError().isSet());
    }
}

// Guards against the window keys of the settings: twips, a minimised window
// stored as normal, a maximised one storing only its state, a fixed border
// never storing a size, and a first run opening at 0, 0 with its own size.
TEST_F(FreshSettings, WindowPositionsAreStoredInTwips)
{
    const UserSettings settings;
    const WindowPlacement first = settings.RestoreFormPosition("Details", true);
    EXPECT_EQ(first.windowState, 0);
    EXPECT_EQ(first.normalTwips, QRect(0, 0, -1, -1));

    settings.SaveFormPosition({1, QRect(150, 300, 6000, 4500)}, true, "Details");
    EXPECT_EQ(stored("Details", "WindowState"), "0");
    EXPECT_EQ(stored("Details", "Left"), "<missing>"); // minimised: not in the normal state

    settings.SaveFormPosition({0, QRect(150, 300, 6000, 4500)}, true, "Details");
    EXPECT_EQ(stored("Details", "Left"), "150");
    EXPECT_EQ(stored("Details", "Top"), "300");
    EXPECT_EQ(stored("Details", "Width"), "6000");
    EXPECT_EQ(stored("Details", "Height"), "4500");

    settings.SaveFormPosition({2, QRect(0, 0, 9999, 9999)}, true, "Details");
    EXPECT_EQ(stored("Details", "WindowState"), "2");
    EXPECT_EQ(stored("Details", "Width"), "6000"); // the last normal size is kept

    settings.SaveFormPosition({0, QRect(30, 45, 3000, 2000)}, false, "Search");
    EXPECT_EQ(stored("Search", "Width"), "<missing>");
    EXPECT_EQ(settings.RestoreFormPosition("Search", false).normalTwips, QRect(30, 45, -1, -1));

    // A real window: pixels in, twips stored, pixels back.
    QWidget window;
    window.setGeometry(40, 60, 320, 200);
    settings.SaveFormPosition(&window, "Templates");
    EXPECT_EQ(stored("Templates", "Width"), QString::number(320 * 15));
    QWidget again;
    again.resize(100, 100);
    settings.RestoreFormPosition(&again, "Templates");
    EXPECT_EQ(again.size(), QSize(320, 200));
    EXPECT_EQ(again.pos(), QPoint(window.pos()));
}

// Guards against option defaults drifting, and against a bad stored number
// spoiling the options after it: it takes its default, the rest are read.
TEST_F(FreshSettings, OptionsReadTakesTheDefaultsKeyByKey)
{
    session::Session session;
    ProgramState state(session);
    state.OptionsRead();
    EXPECT_EQ(state.UserOptions.DefaultMinuteFlag, 0);
    EXPECT_EQ(state.UserOptions.MyDateFormat, "ddd, dd-MMM-yyyy");
    EXPECT_EQ(state.UserOptions.DisplayGridlines, "0");
    EXPECT_EQ(state.UserOptions.DisplayFlatStyle, "1");
    EXPECT_EQ(state.UserOptions.DisplayClickOnce, "0");
    EXPECT_EQ(state.UserOptions.CrystalExportFormat, 31);
    EXPECT_EQ(state.UserOptions.AutoSaveReports, 0);
    EXPECT_EQ(stored("Defaults", "MyDateFormat"), "<missing>");

    SettingsStore::saveSetting("Corvena", "Defaults", "DisplayGridlines", "1");
    SettingsStore::saveSetting("Corvena", "Defaults", "CrystalExportFormat", "pdf");
    SettingsStore::saveSetting("Corvena", "Defaults", "AutoSaveReports", "1");
    ProgramState later(session);
    later.OptionsRead();
    EXPECT_EQ(later.UserOptions.DisplayGridlines, "1");
    EXPECT_EQ(later.UserOptions.CrystalExportFormat, 31);
    EXPECT_EQ(later.UserOptions.AutoSaveReports, 1);
}

// Guards against the creation failure's message: the server in the first
// line, the reason for 429 and "Unknown." otherwise, and the program ending.
TEST_F(FreshSettings, AFailedBusinessObjectEndsTheProgramWithItsMessage)
{
    EXPECT_EQ(ProgramState::creationFailureText("srv", 429, "Cannot create"),
              "Problem in CreateObject('HVCorvenaBusiness.BusinessRules','srv')\r\n"
              "Returned error 429: Cannot create\r\n"
              "Reason: Check the dll's are registered or the MTS package is set up correctly.");
    session::Session session;
    ProgramState state(session);
    state.ThisServer = "far.example.org";
    EXPECT_FALSE(state.CreateBusinessObjectAndLists());
    ASSERT_EQ(desktop.messages().size(), 1);
    EXPECT_TRUE(desktop.messages()[0].text.startsWith(
        "Problem in CreateObject('HVCorvenaBusiness.BusinessRules','far.example.org')\r\nReturned error 462: "));
    EXPECT_TRUE(desktop.messages()[0].text.endsWith("Reason: Unknown."));
    EXPECT_EQ(desktop.messages()[0].title, "Corvena");
}

namespace {

class ShellStateTest : public test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        hv::test::useDatabaseSettings(hv::test::programApplications, db());
        gui::Desktop::install(&desktop);
        test::logOnAsAdministrator(session, state, db(), "opening");
    }
    void TearDown() override { gui::Desktop::install(nullptr); }

    gui::ScriptedDesktop desktop;
    session::Session session;
    ProgramState state{session};
};

} // namespace

// Guards against start-up stopping at an empty code list, and against lists
// that report their own failure in the wrong words.
TEST_P(ShellStateTest, LoadsTheCodeListsAndReportsEmptyOnes)
{
    EXPECT_EQ(state.ThisUserID, 1);
    EXPECT_EQ(state.MyName(), "Administrator");
    EXPECT_EQ(state.securityLevel(), 8);
    ASSERT_TRUE(state.CreateBusinessObjectAndLists());
    // The seeded database has no programmes, groups or units yet.
    EXPECT_EQ(desktop.transcript(), "Setup List  - No records: ListProgrammes\n"
                                    "Setup List  - No records: ListGroups\n"
                                    "Setup List  - No records: ListUnits");
    EXPECT_EQ(state.codeLists().lookupName("ListStatus", Variant(3)), "Finished");
    EXPECT_EQ(state.codeLists().lookupName("Users", Variant(1)), "Administrator");
    EXPECT_EQ(state.codeLists().lookupName("ListProgrammes", Variant(1)), "");

    QComboBox combo;
    shell::FillListControl(state.codeLists().list("ListStatus").get(), &combo, true);
    QStringList shown;
    for (int i = 0; i < combo.count(); ++i)
        shown << QStringLiteral("%1=%2").arg(combo.itemText(i)).arg(combo.itemData(i).toInt());
    EXPECT_EQ(shown, QStringList({"*Any*=-1", "New=0", "Current=1", "On hold=2", "Finished=3"}));
    QListWidget empty;
    shell::FillListControl(state.codeLists().list("ListProgrammes").get(), &empty);
    EXPECT_EQ(empty.count(), 0);
}

// Guards against a freshly set-up database greeting every start with three
// empty-list messages and leaving projects without a programme, group or unit.
TEST_P(ShellStateTest, SetUpStarterRowsKeepAStartSilent)
{
    auto c = db().connect();
    EXPECT_EQ(db::StarterRows::write(*c), 3);
    EXPECT_EQ(db::StarterRows::write(*c), 0); // lists that hold rows are left alone
    ASSERT_TRUE(state.CreateBusinessObjectAndLists());
    EXPECT_EQ(desktop.transcript(), "");
    EXPECT_EQ(state.codeLists().lookupName("ListProgrammes", Variant(1)), "General programme");
    EXPECT_EQ(state.codeLists().lookupName("ListGroups", Variant(1)), "Project office");
    EXPECT_EQ(state.codeLists().lookupName("ListUnits", Variant(1)), "Whole business");
    // The next programme an administrator adds takes a free key.
    odbc::OdbcStatement counter(*c);
    counter.execute("SELECT \"UniqueID\" FROM \"UniqueID\" WHERE \"UniqueName\" = 'ProgrammeID'");
    ASSERT_TRUE(counter.fetch());
    EXPECT_EQ(counter.integer(1).value_or(0), 1);
}

// Guards against an About box that shows the wrong user, database or rating,
// or versions of components that did not answer.
TEST_P(ShellStateTest, AboutTextNamesDatabaseUserAndVersions)
{
    ASSERT_TRUE(state.CreateBusinessObjectAndLists());
    const QString version = QStringLiteral(HV_PROJECT_VERSION);
    EXPECT_EQ(shell::AboutBox::GetAboutText(state),
              "\r\n\r\nCorvena is a multiple project tracking system that creates an electronic project office for "
              "your projects.\r\n\r\nYou are currently logged on to database '"
                  + db().dsn() + "' with a username of 'Administrator' and a security rating of 8.\r\n"
                  + "Server business object version: " + version + "\r\nServer data object version: " + version);
    shell::AboutBox box(state);
    EXPECT_EQ(box.windowTitle(), "About Corvena");
    EXPECT_EQ(box.findChild<QLabel *>("lblVersion")->text(), "Version " + version);
    qputenv("PATH", test::Sandbox::newFolder("emptypath").toUtf8());
    box.StartSysInfo();
    EXPECT_EQ(desktop.messages().last().text, "System Information Is Unavailable At This Time");
}

// Guards against the main window's menus: the four titles and entries with
// their mnemonics, later windows' entries present but disabled until their
// command is attached, and the first activation running once.
TEST_P(ShellStateTest, MainWindowHasThePartsMenus)
{
    shell::MainWindow window(state, nullptr);
    EXPECT_EQ(window.windowTitle(), "Halvenor - Corvena");
    QStringList titles;
    for (QAction *menu : window.menuBar()->actions())
        titles << menu->text();
    EXPECT_EQ(titles, QStringList({"&File", "&View", "&Options", "&Help"}));
    const struct
    {
        const char *name;
        const char *caption;
        bool enabled;
    } entries[] = {{"mnuFile0", "E&xit", true},
                   {"mnuView0", "&Summary ...", false},
                   {"mnuView1", "&Templates ...", false},
                   {"mnuOptions1", "&Change password", true},
                   {"mnuOptions2", "&Setup ...", false},
                   {"mnuHelp0", "&About Corvena", true},
                   {"mnuHelp1", "On &using Corvena", true},
                   {"mnuHelp2", "On &project management", true}};
    for (const auto &e : entries) {
        QAction *action = window.menuAction(e.name);
        ASSERT_TRUE(action) << e.name;
        EXPECT_EQ(action->text(), e.caption);
        EXPECT_EQ(action->isEnabled(), e.enabled) << e.name;
        EXPECT_FALSE(action->icon().isNull()) << e.name;
    }
    // Who is logged on where stays in the status bar when a menu's status tips come and go.
    window.show();
    auto *logon = window.statusBar()->findChild<QLabel *>("labLogon");
    ASSERT_TRUE(logon);
    const QString who = logon->text();
    EXPECT_TRUE(who.endsWith(" on " + state.ThisDatabase)) << who.toStdString();
    for (const char *tip : {"E&xit", ""}) {
        QStatusTipEvent hover{QString::fromLatin1(tip)};
        QCoreApplication::sendEvent(&window, &hover);
    }
    EXPECT_TRUE(logon->isVisible());
    EXPECT_EQ(logon->text(), who);
    int shown = 0;
    window.setCommand(shell::MainWindow::Command::Summary, [&] { ++shown; });
    EXPECT_TRUE(window.menuAction("mnuView0")->isEnabled());
    window.menuAction("mnuView0")->trigger();
    EXPECT_EQ(shown, 1);

    int activations = 0;
    window.setFirstActivation([&] { ++activations; });
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&window, &activate);
    QCoreApplication::sendEvent(&window, &activate);
    EXPECT_EQ(activations, 1);

    window.menuAction("mnuHelp1")->trigger();
    window.menuAction("mnuHelp2")->trigger();
    EXPECT_EQ(desktop.helpPages(), QStringList({"corvena.html", "projectmanagement.html"}));

    // F1 belongs to the frame's help entry wherever the focus is inside it, so
    // it opens the page of the window that holds the focus.
    auto *page = new QWidget;
    gui::setHelpPage(page, "details.html");
    auto *field = new QLineEdit(page);
    window.findChild<QMdiArea *>()->addSubWindow(page)->show();
    window.show();
    QApplication::setActiveWindow(&window);
    field->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), field);
    QTest::keyClick(field, Qt::Key_F1);
    EXPECT_EQ(desktop.helpPages().value(2), "details.html");
    EXPECT_EQ(desktop.helpPages().size(), 3);
}

namespace {

// A scripted desktop that also notes what the logon window showed whenever a
// message was asked.
class StartUpWatchingDesktop : public gui::ScriptedDesktop
{
public:
    gui::Answer ask(QWidget *parent, const gui::Message &message) override
    {
        if (onAsk)
            onAsk();
        return ScriptedDesktop::ask(parent, message);
    }
    std::function<void()> onAsk;
};

} // namespace

// Guards against a start-up that reads what the first window needs with no
// window showing, or with the logon window standing still: the code lists
// are read while the logon window shows that the program opens.
TEST_P(ShellStateTest, StartUpReadsTheListsWhileTheLogonWindowShows)
{
    StartUpWatchingDesktop watching;
    gui::Desktop::install(&watching);
    session.createLogonObject({});
    const auto made = session.logonObject()->CreateNewUser(db().dsn(), "Ann", "Lee", "secret").objectAs<Recordset>();
    session.releaseLogonObject();
    ASSERT_TRUE(made);
    const QString name = made->value("Name").toString();
    SettingsStore::saveSetting("Halvenor", "Database", "Description01", "Test database");
    SettingsStore::saveSetting("Halvenor", "Database", "Name01", db().dsn());
    SettingsStore::saveSetting("Halvenor", "Database", "Server01", QString());

    session::Session started;
    ProgramState program(started);
    shell::LogonWindow logon(started, shell::LogonConfig(), nullptr, [](const QString &) { return false; });
    QStringList seen;
    watching.onAsk = [&] {
        seen << QStringLiteral("%1 %2").arg(logon.isVisible() ? "shown" : "hidden",
                                             logon.findChild<QStatusBar *>("StatusBar1")->currentMessage());
    };
    QTimer::singleShot(0, &logon, [&] {
        logon.logic().username = name;
        logon.logic().password = "secret";
        logon.findChild<QPushButton *>("Button0")->click();
    });
    ASSERT_EQ(shell::Startup::IniData(program, logon), shell::Startup::Outcome::Running) << qPrintable(watching.transcript());
    EXPECT_EQ(watching.transcript(), "Setup List  - No records: ListProgrammes\n"
                                     "Setup List  - No records: ListGroups\n"
                                     "Setup List  - No records: ListUnits");
    EXPECT_EQ(seen, QStringList(3, "shown Opening Corvena ..."));
    EXPECT_FALSE(logon.isVisible());
    EXPECT_EQ(program.MyName(), name);
    EXPECT_TRUE(started.hasBusinessObject());
    EXPECT_EQ(program.codeLists().lookupName("ListStatus", Variant(3)), "Finished");
    EXPECT_EQ(program.codeLists().lookupName("Users", Variant(1)), "Administrator");
    gui::Desktop::install(&desktop);
}

HV_INSTANTIATE_ENGINE_TESTS(ShellStateTest);

// Guards against a cancelled logon going on with the start-up: the program
// ends with no message, before any business object or code list exists.
TEST_F(FreshSettings, CancellingTheLogonEndsTheStartUpSilently)
{
    session::Session session;
    ProgramState state(session);
    shell::LogonWindow logon(session, shell::LogonConfig(), nullptr, [](const QString &) { return false; });
    SettingsStore::saveSetting("Halvenor", "Database", "Description01", "Somewhere");
    SettingsStore::saveSetting("Halvenor", "Database", "Name01", "HVNowhere");
    bool cancelled = false;
    QTimer::singleShot(0, &logon, [&] {
        if (auto *cancel = logon.findChild<QPushButton *>("Button1")) {
            cancel->click();
            cancelled = true;
        }
    });
    bool loaded = false;
    EXPECT_EQ(shell::Startup::IniData(state, logon, nullptr, [&] { loaded = true; }),
              shell::Startup::Outcome::LogonEnded);
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(desktop.messages().isEmpty());
    EXPECT_FALSE(session.hasBusinessObject());
    EXPECT_FALSE(logon.isVisible());
}

// Guards against F1 and the Help menu opening the contents page instead of
// the page they name (a page missing from the help folder).
TEST(ShellHelp, EveryPageTheShellOpensExists)
{
    const QString folder = gui::RealDesktop::helpFolder();
    ASSERT_FALSE(folder.isEmpty());
    for (const QString &page : {shell::LogonConfig().helpPage, QStringLiteral("corvena.html"),
                                QStringLiteral("projectmanagement.html")})
        EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(page))) << page.toStdString();
}
