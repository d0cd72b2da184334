#include "tools/configure/configurelogic.h"
#include "buildpaths.h"
#include "tools/configure/configurewindow.h"
#include "tools/configure/gallerypages.h"
#include "tools/diagnostic/diagnosticlogic.h"

#include "db/defaultdatabase.h"
#include "db/firstadministrator.h"
#include "platform/component/componentregistry.h"
#include "platform/gui/desktop.h"
#include "platform/odbc/odbcinstaller.h"
#include "platform/recordset/recordset.h"
#include "platform/settings/settingsstore.h"
#include "testsupport/gallerypages.h"
#include "testsupport/sandbox.h"
#include "testsupport/testdatabase.h"

#include <QApplication>
#include <QDirIterator>
#include <QKeySequence>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QSysInfo>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

namespace hv::test {
namespace {

using configure::ConfigureLogic;
using configure::ConfigureWindow;

const QString Tiers[] = {QStringLiteral("libHVlogonDBbusiness.so"), QStringLiteral("libHVlogonDBdata.so"),
                         QStringLiteral("libHVCorvenaBusiness.so"), QStringLiteral("libHVCorvenaData.so")};

QString library(const QString &file)
{
    return QString::fromUtf8(hv::build::libraryFolder()) + QLatin1Char('/') + file;
}

// A clean machine: no settings, no package, no data source file, an empty program folder.
class ConfigureTest : public testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("XDG_CONFIG_HOME", Sandbox::newFolder("config").toUtf8());
        qputenv("XDG_DATA_HOME", Sandbox::newFolder("data").toUtf8());
        sysconf = Sandbox::newFolder("sysconf");
        qputenv("HV_SYSCONF_DIR", sysconf.toUtf8());
        places.programFolder = Sandbox::newFolder("program");
        places.libraryFolder = QString::fromUtf8(hv::build::libraryFolder());
        places.databasePath = db::DefaultDatabase::defaultPath();
        places.registryFile = places.programFolder + QStringLiteral("/hvcomponents.ini");
        gui::Desktop::install(&desktop);
    }
    void TearDown() override { gui::Desktop::install(nullptr); }

    static void createDatabase() { db::DefaultDatabase::createDatabaseFile(db::DefaultDatabase::defaultPath()); }

    template<class T>
    static T *child(QWidget &window, const char *name)
    {
        auto *found = window.findChild<T *>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Runs the wizard to its end and applies; the report as shown.
    QString applyWith(bool server, const QString &username = {}, const QString &password = {})
    {
        ConfigureWindow window(places);
        window.show();
        if (server)
            child<QRadioButton>(window, "optType1")->setChecked(true);
        window.nextStep();
        window.nextStep();
        if (server) {
            if (window.logic().accountShown()) {
                child<QLineEdit>(window, "txtUsername")->setText(username);
                child<QLineEdit>(window, "txtPassword")->setText(password);
            }
            window.nextStep();
        }
        EXPECT_EQ(window.logic().currentStep(), ConfigureLogic::Apply);
        window.apply();
        EXPECT_EQ(child<QPlainTextEdit>(window, "txtBeenDone")->toPlainText(),
                  QString(window.logic().report()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        return window.logic().report();
    }

    // The lines as the report holds them: each after a CR LF, as the diagnostic's.
    static QString lines(const QStringList &list)
    {
        return QStringLiteral("\r\n") + list.join(QStringLiteral("\r\n"));
    }

    QString host() const { return QSysInfo::machineHostName(); }
    QString entryLine(const char *start) const
    {
        return QStringLiteral("%1 database entry for the logon screen called 'HVcorvena on %2'.")
            .arg(QLatin1String(start), host());
    }
    QStringList batchLines() const
    {
        return {QStringLiteral("Created batch file to restore registry settings if needed"),
                places.programFolder + QStringLiteral("/RegisterDLLs.sh")};
    }

    gui::ScriptedDesktop desktop;
    ConfigureLogic::Places places;
    QString sysconf;
};

// Guards against a client set-up showing the account step, Back and Next stepping wrongly, or
// the buttons and the focus of a step not matching it.
TEST_F(ConfigureTest, StepsAndButtons)
{
    ConfigureWindow window(places);
    window.show();
    auto *previous = child<QPushButton>(window, "Commands0");
    auto *next = child<QPushButton>(window, "Commands1");
    auto *apply = child<QPushButton>(window, "Commands3");
    auto *tabs = child<QTabBar>(window, "tabStep");
    const auto state = [&] {
        return QStringLiteral("step %1 tab %2 prev %3 next %4 apply %5")
            .arg(window.logic().currentStep())
            .arg(tabs->currentIndex() + 1)
            .arg(previous->isEnabled())
            .arg(next->isEnabled())
            .arg(apply->isEnabled());
    };
    EXPECT_EQ(state(), u"step 1 tab 1 prev 0 next 1 apply 0");
    EXPECT_TRUE(next->isDefault());
    // The tab strip only shows the step: a click on it changes nothing.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(3).center());
    EXPECT_EQ(state(), u"step 1 tab 1 prev 0 next 1 apply 0");
    QTest::keyClick(&window, Qt::Key_Return); // Enter presses Next
    EXPECT_EQ(state(), u"step 2 tab 2 prev 1 next 1 apply 0");
    next->click();
    EXPECT_EQ(state(), u"step 4 tab 4 prev 1 next 0 apply 1");
    EXPECT_TRUE(apply->isDefault());
    EXPECT_TRUE(child<QWidget>(window, "Frames4")->isVisible());
    EXPECT_FALSE(child<QWidget>(window, "Frames2")->isVisible());
    previous->click();
    EXPECT_EQ(state(), u"step 2 tab 2 prev 1 next 1 apply 0");

    // The server option shows the account step; Next waits for a user name that is not blank.
    child<QRadioButton>(window, "optType1")->setChecked(true);
    next->click();
    EXPECT_EQ(state(), u"step 3 tab 3 prev 1 next 0 apply 0");
    EXPECT_TRUE(window.logic().accountShown());
    auto *username = child<QLineEdit>(window, "txtUsername");
    auto *password = child<QLineEdit>(window, "txtPassword");
    QTest::keyClicks(username, QStringLiteral("  "));
    EXPECT_FALSE(next->isEnabled());
    QTest::keyClicks(username, QStringLiteral("svc"));
    EXPECT_TRUE(next->isEnabled());
    // Enter in the user name goes to the password; Enter there presses Next.
    username->setFocus();
    QTest::keyClick(username, Qt::Key_Return);
    EXPECT_EQ(window.logic().currentStep(), ConfigureLogic::Server);
    QTest::keyClick(password, Qt::Key_Return);
    EXPECT_EQ(state(), u"step 4 tab 4 prev 1 next 0 apply 1");
    previous->click();
    EXPECT_EQ(state(), u"step 3 tab 3 prev 1 next 1 apply 0"); // the name typed still counts
    EXPECT_FALSE(desktop.busy());
}

// Guards against a client apply that leaves a machine unable to log on: the data source
// must name the real database and open through the recordset, the logon entry must name it.
TEST_F(ConfigureTest, ClientApplyOnCleanMachine)
{
    createDatabase();
    const QString report = applyWith(false);
    EXPECT_EQ(report, lines(QStringList{QStringLiteral("Configuring the client options:"),
                                        QStringLiteral("Configure 'HVcorvena' as a system DSN."),
                                        entryLine("Configure")}
                            + batchLines() + QStringList{QString(), QStringLiteral("Successfully configured HVcorvena.")}));
    EXPECT_EQ(odbc::OdbcInstaller::dataSourceAttribute("HVcorvena", "Database"), db::DefaultDatabase::defaultPath());
    Recordset rs;
    rs.open(QStringLiteral("SELECT * FROM \"Users\""), QStringLiteral("dsn=HVcorvena"));
    EXPECT_TRUE(rs.isOpen());
    EXPECT_EQ(SettingsStore::getSetting("Halvenor", "Database", "Name01"), u"HVcorvena");
    EXPECT_EQ(SettingsStore::getSetting("Halvenor", "Database", "Server01"), host());
    EXPECT_EQ(SettingsStore::getSetting("Halvenor", "Logon", "LastLogonAs"), u"Administrator");
    EXPECT_TRUE(QFile::exists(places.programFolder + "/RegisterDLLs.sh"));
}

// Guards against the configuration report breaking its lines otherwise than the diagnostic's
// report (CR LF), so that one copied or mailed does not run its lines together.
TEST_F(ConfigureTest, ReportBreaksLinesAsTheDiagnosticDoes)
{
    createDatabase();
    const QString report = applyWith(false);
    ASSERT_TRUE(report.startsWith(QStringLiteral("\r\nConfiguring the client options:\r\n")));
    EXPECT_EQ(report.count(QStringLiteral("\r\n")), report.count(QLatin1Char('\n'))) << "a bare LF";
    EXPECT_EQ(report.count(QStringLiteral("\r\n")), report.count(QLatin1Char('\r'))) << "a bare CR";
    diagnostic::DiagnosticLogic diagnostic;
    diagnostic.AddText(QStringLiteral("a"), 2);
    EXPECT_EQ(diagnostic.report(), QStringLiteral("\r\n\r\na"));
}

// Guards against the Exit state: after APPLY only Exit is left, in APPLY's place, and it ends the program.
TEST_F(ConfigureTest, AfterApplyOnlyExit)
{
    ConfigureWindow window(places);
    window.show();
    window.nextStep();
    window.nextStep();
    auto *cancel = child<QPushButton>(window, "Commands2");
    // Each button and field has its own accelerator.
    QSet<int> keys;
    for (const char *name : {"Commands0", "Commands1", "Commands3"})
        keys.insert(QKeySequence::mnemonic(child<QPushButton>(window, name)->text())[0].toCombined());
    for (const char *name : {"optType0", "optType1"})
        keys.insert(QKeySequence::mnemonic(child<QRadioButton>(window, name)->text())[0].toCombined());
    EXPECT_EQ(keys.size(), 5);
    EXPECT_FALSE(keys.contains(0));
    child<QPushButton>(window, "Commands3")->click();
    EXPECT_TRUE(window.logic().applied());
    for (const char *name : {"Commands0", "Commands1", "Commands3"})
        EXPECT_FALSE(child<QPushButton>(window, name)->isVisible()) << name;
    EXPECT_EQ(cancel->text(), u"E&xit");
    EXPECT_EQ(cancel->toolTip(), u"Exit Configure");
    EXPECT_TRUE(cancel->isDefault());
    const QString report = window.logic().report();
    window.apply(); // runs once per start
    EXPECT_EQ(window.logic().report(), report);
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

// Guards against a second apply adding things twice or not saying they were there, against the
// account step asked again when a package exists, and against the run-as password kept anywhere.
TEST_F(ConfigureTest, ServerApplyTwice)
{
    createDatabase();
    const QString password = QStringLiteral("Run-As-Secret-4711");
    QStringList added;
    for (const QString &tier : Tiers)
        added << QStringLiteral("Added new component %1 to MTS package Halvenor.").arg(library(tier));
    EXPECT_EQ(applyWith(true, QStringLiteral(" svc-corvena "), password),
              lines(QStringList{QStringLiteral("Configuring the server options:"),
                                QStringLiteral("Created MTS package 'Halvenor'.")}
                    + added
                    + QStringList{QStringLiteral("Configure 'HVcorvena' as a system DSN."), entryLine("Configure")}
                    + batchLines() + QStringList{QString(), QStringLiteral("Successfully configured HVcorvena.")}));

    // A second start: step 3 shows the notice in place of the account fields, Next stays enabled.
    {
        ConfigureWindow window(places);
        window.show();
        child<QRadioButton>(window, "optType1")->setChecked(true);
        window.nextStep();
        window.nextStep();
        EXPECT_EQ(window.logic().currentStep(), ConfigureLogic::Server);
        EXPECT_TRUE(window.logic().alreadyShown());
        EXPECT_TRUE(child<QLabel>(window, "labAlready")->isVisible());
        EXPECT_FALSE(child<QWidget>(window, "fraAccount")->isVisible());
        EXPECT_TRUE(child<QPushButton>(window, "Commands1")->isEnabled());
    }
    QStringList checked;
    for (const QString &tier : Tiers)
        checked << QStringLiteral("Checked component ") + library(tier);
    EXPECT_EQ(applyWith(true),
              lines(QStringList{QStringLiteral("Configuring the server options:"),
                                QStringLiteral("Checked MTS package 'Halvenor'.")}
                    + checked
                    + QStringList{QStringLiteral("Configure 'HVcorvena' as a system DSN."), entryLine("Checked")}
                    + batchLines() + QStringList{QString(), QStringLiteral("Successfully configured HVcorvena.")}));

    // The password went nowhere: not into the catalogue, the settings, the script or the ODBC files.
    QStringList folders{sysconf, qEnvironmentVariable("XDG_CONFIG_HOME"), places.programFolder,
                        Sandbox::odbcSystemFolder(), Sandbox::root() + QStringLiteral("/user")};
    for (const QString &folder : folders) {
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(f.fileName());
            EXPECT_FALSE(f.readAll().contains(password.toUtf8())) << qPrintable(f.fileName());
        }
    }
}

// Guards against a failed step reported as success or stopping the steps after it.
TEST_F(ConfigureTest, FailedStepsGiveErrorVerdict)
{
    const QString errorVerdict = QStringLiteral("There were errors setting up HVcorvena, consult your documentation!");
    const QString missing = QStringLiteral("ERROR: could not find '%1' to configure as a DSN.");
    const QString full = QStringLiteral("Too many database entries already to Configure a new one for the logon "
                                        "screen called 'HVcorvena on %1'.");
    enum Kind { MissingDatabase, TwentyEntries, PackageRefused };
    for (const Kind kind : {MissingDatabase, TwentyEntries, PackageRefused}) {
        SCOPED_TRACE(int(kind));
        TearDown();
        SetUp();
        if (kind != MissingDatabase)
            createDatabase();
        if (kind == TwentyEntries)
            for (int n = 1; n <= 20; ++n) {
                const QString nn = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
                SettingsStore::saveSetting("Halvenor", "Database", "Description" + nn, "Entry " + nn);
                SettingsStore::saveSetting("Halvenor", "Database", "Name" + nn, "Name" + nn);
            }
        if (kind == PackageRefused) {
            // The catalogue's folder is a file: no package can be added.
            QDir(sysconf).removeRecursively();
            QFile blocker(sysconf);
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        }
        QStringList expected;
        if (kind == PackageRefused)
            expected << QStringLiteral("Configuring the server options:")
                     << QStringLiteral("ERROR: could not add MTS package 'Halvenor'.");
        else
            expected << QStringLiteral("Configuring the client options:");
        expected << (kind == MissingDatabase ? missing.arg(db::DefaultDatabase::defaultPath())
                                             : QStringLiteral("Configure 'HVcorvena' as a system DSN."))
                 << (kind == TwentyEntries ? full.arg(host()) : entryLine("Configure"));
        expected << batchLines() << QString() << errorVerdict;
        EXPECT_EQ(applyWith(kind == PackageRefused, QStringLiteral("svc"), QStringLiteral("pw")), lines(expected));
        if (kind == TwentyEntries) {
            EXPECT_EQ(SettingsStore::getSetting("Halvenor", "Database", "Description01"), u"Entry 01");
        }
    }
}

// Guards against a window that cannot start without the utility component going on as if it could.
TEST_F(ConfigureTest, MissingUtilityComponentEnds)
{
    const QString registry = Sandbox::newFolder("registry") + QStringLiteral("/hvcomponents.ini");
    ASSERT_TRUE(ComponentRegistry::writeRegistrations(
        {{QStringLiteral("HVutility.MyComputer"), QStringLiteral("MyComputer"), QStringLiteral("/nonexistent/libHVutility.so")}},
        registry));
    for (const auto &loaded : ComponentRegistry::loadedClasses()) {
        if (loaded.progId.startsWith(QLatin1String("HVutility."), Qt::CaseInsensitive))
            GTEST_SKIP() << "the utility library is already loaded in this process; ctest runs this test alone";
    }
    qputenv("HV_COMPONENT_REGISTRY", registry.toUtf8());
    ConfigureWindow window(places);
    qunsetenv("HV_COMPONENT_REGISTRY");
    EXPECT_FALSE(window.loaded());
    ASSERT_EQ(desktop.messages().size(), 1);
    EXPECT_TRUE(desktop.messages().first().text.startsWith(u"Error 429creating HVutility.MyComputer: "))
        << qPrintable(desktop.messages().first().text);
    EXPECT_EQ(desktop.messages().first().icon, gui::Icon::Critical);
}

// Guards against a step page that no longer builds or paints.
TEST_F(ConfigureTest, GalleryPagesPaint)
{
    gui::Gallery::clear();
    configure::addConfigureGalleryPages();
    expectGalleryPagesPaint(5, QSize(500, 380));
    gui::Gallery::clear();
}

// The registration script of an apply against a registry whose tier registrations are stale.
class RegisterScriptTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        useDatabaseSettings("HVCorvena", db());
        test::useLogonTierSettings(db());
        qputenv("HV_SYSCONF_DIR", Sandbox::newFolder("sysconf").toUtf8());
        gui::Desktop::install(&desktop);
    }
    void TearDown() override
    {
        qunsetenv("HV_COMPONENT_REGISTRY");
        gui::Desktop::install(nullptr);
    }
    gui::ScriptedDesktop desktop;
};

// Guards against a registration script that does not bring the tiers back: with the tier
// libraries registered at a place they left, the diagnostic fails; after running the script
// that an apply wrote, it passes.
TEST_P(RegisterScriptTest, RestoresRegistrationsSoDiagnosticPasses)
{
    for (const auto &loaded : ComponentRegistry::loadedClasses()) {
        if (!loaded.progId.startsWith(QLatin1String("HVutility."), Qt::CaseInsensitive))
            GTEST_SKIP() << "a tier library is already loaded in this process; ctest runs this test alone";
    }
    const QString registry = Sandbox::newFolder("registry") + QStringLiteral("/hvcomponents.ini");
    QList<ComponentRegistration> stale;
    for (auto entry : ComponentRegistry::readRegistry()) {
        if (!entry.progId.startsWith(QLatin1String("HVutility."), Qt::CaseInsensitive))
            entry.library = QStringLiteral("/opt/old-place/") + QFileInfo(entry.library).fileName();
        stale << entry;
    }
    ASSERT_TRUE(ComponentRegistry::writeRegistrations(stale, registry));
    qputenv("HV_COMPONENT_REGISTRY", registry.toUtf8());
    auto c = db().connect();
    db::FirstAdministrator::create(*c, "Opening");

    diagnostic::DiagnosticLogic before;
    ASSERT_TRUE(before.RunDiagnostic(db().dsn(), QString()));
    EXPECT_FALSE(before.allPassed());
    EXPECT_TRUE(before.report().contains(u"Failed to create logon object HVlogonDBBusiness.BusinessRules."));

    // The program's own script: HVregister beside it, its default registry.
    ConfigureLogic::Places places;
    places.programFolder = Sandbox::newFolder("program");
    places.libraryFolder = QString::fromUtf8(hv::build::libraryFolder());
    places.databasePath = db::DefaultDatabase::defaultPath();
    ASSERT_TRUE(QFile::link(QString::fromUtf8(hv::build::registerProgram()), places.programFolder + QStringLiteral("/HVregister")));
    ConfigureLogic logic(places);
    ASSERT_TRUE(logic.Load(nullptr));
    logic.FirstPaint();
    logic.NextStep();
    logic.NextStep();
    logic.ApplyConfiguration({}, {});
    const QString script = places.programFolder + QStringLiteral("/RegisterDLLs.sh");
    ASSERT_TRUE(logic.report().contains(QStringLiteral("\r\n") + script + QStringLiteral("\r\n")));
    EXPECT_EQ(QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-n"), script}), 0);
    // -e: every line must succeed, the control library's too.
    EXPECT_EQ(QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-e"), script}), 0);

    diagnostic::DiagnosticLogic after;
    ASSERT_TRUE(after.RunDiagnostic(db().dsn(), QString()));
    EXPECT_TRUE(after.allPassed()) << qPrintable(after.report());
    EXPECT_TRUE(after.report().endsWith(u"Result: PASS (all tests have passed)"));
}

HV_INSTANTIATE_ENGINE_TESTS(RegisterScriptTest);

} // namespace
} // namespace hv::test
