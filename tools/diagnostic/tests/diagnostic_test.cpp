#include "tools/diagnostic/diagnosticlogic.h"
#include "buildpaths.h"
#include "tools/diagnostic/diagnosticwindow.h"
#include "tools/diagnostic/diagnosticmaildialog.h"

#include "db/firstadministrator.h"
#include "platform/component/componentregistry.h"
#include "platform/gui/desktop.h"
#include "platform/mail/tests/localsmtpserver.h"
#include "platform/odbc/odbcinstaller.h"
#include "platform/settings/settingsstore.h"
#include "testsupport/sandbox.h"
#include "testsupport/testdatabase.h"

#include "hvversion.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QFile>
#include <QSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QTest>
#include <QJsonArray>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

namespace hv::test {
namespace {

using diagnostic::DiagnosticLogic;

class RecordingView : public diagnostic::DiagnosticView
{
public:
    void reportChanged(const QString &report) override { shown = report; }
    void yield() override { ++yields; }
    std::optional<QString> askMailPassword(const QString &) override
    {
        ++passwordAsks;
        return QStringLiteral("secret");
    }
    bool editMailSettings() override
    {
        ++settingsAsks;
        return onSettings ? onSettings() : false;
    }
    QString shown;
    int settingsAsks = 0;
    std::function<bool()> onSettings;
    int yields = 0;
    int passwordAsks = 0;
};

// The report with its clock lines masked and line breaks as "\n".
QString masked(QString report)
{
    report.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    report.replace(QRegularExpression(QStringLiteral("^Diagnostic started .*$"), QRegularExpression::MultilineOption),
                   QStringLiteral("Diagnostic started <time>"));
    report.replace(QRegularExpression(QStringLiteral("^Diagnostic finished .*$"), QRegularExpression::MultilineOption),
                   QStringLiteral("Diagnostic finished <time>"));
    report.replace(QStringLiteral(HV_VERSION), QStringLiteral("<version>"));
    report.replace(QRegularExpression(QStringLiteral("'\\d+/\\d+/\\d+ \\d+:\\d+:\\d+ [AP]M'")), QStringLiteral("<date>"));
    report.replace(QRegularExpression(QStringLiteral("DSN = 'hvtest_[^']*'")), QStringLiteral("DSN = '<dsn>'"));
    return report;
}

QString expected(const char *name)
{
    QFile f(QString::fromUtf8(hv::build::expectedReports()) + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".txt"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("missing expected file ") + f.fileName();
    return QString::fromUtf8(f.readAll());
}

class DiagnosticTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        useDatabaseSettings("HVCorvena", db());
        test::useLogonTierSettings(db());
        gui::Desktop::install(&desktop);
    }
    void TearDown() override { gui::Desktop::install(nullptr); }

    QString run(const QString &dsn, const QString &server = {})
    {
        EXPECT_TRUE(logic.RunDiagnostic(dsn, server));
        EXPECT_EQ(view.shown, logic.report());
        return masked(logic.report());
    }

    gui::ScriptedDesktop desktop;
    RecordingView view;
    DiagnosticLogic logic{&view};
};

// Guards against a report that loses a step, an indent or the verdict when every tier works.
TEST_P(DiagnosticTest, AllTiersPresentPass)
{
    auto c = db().connect();
    db::FirstAdministrator::create(*c, "Opening");
    EXPECT_EQ(run(db().dsn()), expected("pass"));
    EXPECT_TRUE(logic.allPassed());
}


// Guards against a run that stops, or passes, when the data source does not exist.
TEST_P(DiagnosticTest, MissingDataSourceFails)
{
    EXPECT_EQ(run(QStringLiteral("NoSuchSource")), expected("missing-dsn"));
    EXPECT_FALSE(logic.allPassed());
}

// Guards against a data source whose server refuses the connection passing, or stopping the run:
// it exists, but nothing listens where it points.
TEST_P(DiagnosticTest, RefusedConnectionFails)
{
    odbc::OdbcInstaller::addDataSource(QStringLiteral("PostgreSQL Unicode"), QStringLiteral("RefusedSource"),
                                       {{QStringLiteral("Servername"), QStringLiteral("127.0.0.1")},
                                        {QStringLiteral("Port"), QStringLiteral("1")},
                                        {QStringLiteral("Database"), QStringLiteral("corvena")}});
    EXPECT_EQ(run(QStringLiteral("RefusedSource")), expected("refused"));
    EXPECT_FALSE(logic.allPassed());
}

// Guards against a diagnostic that makes an empty database where the embedded one was moved away (the
// SQLite driver makes a file on connect) and fails without saying why.
TEST_P(DiagnosticTest, MissingDatabaseFileIsNamedAndNotMade)
{
    if (db().engine() != TestEngine::SQLite)
        GTEST_SKIP() << "the embedded database is a file";
    const QString file = Sandbox::newFolder("moved") + QStringLiteral("/HVCorvena.db");
    odbc::OdbcInstaller::addDataSource(QStringLiteral("SQLite3"), QStringLiteral("GoneFile"),
                                       {{QStringLiteral("Database"), file}});
    const QString report = run(QStringLiteral("GoneFile"));
    EXPECT_FALSE(logic.allPassed());
    const QString line = QStringLiteral("the database file %1 of the data source \"GoneFile\" does not exist").arg(file);
    EXPECT_EQ(report.count(line), 4) << "the reason under each table that could not be read\n" << report.toStdString();
    EXPECT_FALSE(QFile::exists(file)) << "the diagnostic made a database file";
    odbc::OdbcInstaller::removeDataSource(QStringLiteral("SQLite3"), QStringLiteral("GoneFile"));
}

// Guards against blaming the data tier when only the business library is missing.
TEST_P(DiagnosticTest, BusinessMissingPointsAtIt)
{
    const QString registry = Sandbox::newFolder("registry") + QStringLiteral("/hvcomponents.ini");
    // The business library's registration names a file that is not a library.
    const QString broken = Sandbox::newFolder("broken") + QStringLiteral("/libHVCorvenaBusiness.so");
    QFile junk(broken);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a library");
    junk.close();
    QList<ComponentRegistration> kept;
    for (auto entry : ComponentRegistry::readRegistry()) {
        if (entry.progId.startsWith(QLatin1String("HVCorvenaBusiness."), Qt::CaseInsensitive))
            entry.library = broken;
        kept << entry;
    }
    ASSERT_TRUE(ComponentRegistry::writeRegistrations(kept, registry));
    for (const auto &loaded : ComponentRegistry::loadedClasses())
        if (loaded.progId.startsWith(QLatin1String("HVCorvenaBusiness."), Qt::CaseInsensitive))
            GTEST_SKIP() << "the business library is already loaded in this process; ctest runs this test alone";
    qputenv("HV_COMPONENT_REGISTRY", registry.toUtf8());
    auto c = db().connect();
    db::FirstAdministrator::create(*c, "Opening");
    const QString report = run(db().dsn());
    qunsetenv("HV_COMPONENT_REGISTRY");
    EXPECT_TRUE(report.contains(QStringLiteral(
        "\n    Failed to create object HVCorvenaBusiness.BusinessRules\n    Error 429: ")));
    EXPECT_TRUE(report.contains(QStringLiteral("\n    Successfully created object HVCorvenaData.DataRules\n"
                                               "    ... so likely to be a problem in HVCorvenaBusiness.BusinessRules\n")));
    EXPECT_TRUE(report.endsWith(QStringLiteral("\n\nResult: FAIL (some tests have failed)")));
}

// Guards against a blank name starting a run or wiping the last report.
TEST_P(DiagnosticTest, BlankDsnLeavesReport)
{
    run(QStringLiteral("NoSuchSource"));
    const QString before = logic.report();
    EXPECT_FALSE(logic.RunDiagnostic(QStringLiteral("   "), QString()));
    EXPECT_EQ(logic.report(), before);
    ASSERT_EQ(desktop.messages().size(), 1);
    EXPECT_EQ(desktop.messages().first().text, u"Input a data source name (DSN)");
}

// Guards against a run on another machine pretending to work: creation fails with 462.
TEST_P(DiagnosticTest, OtherServerFailsCreation)
{
    const QString report = run(db().dsn(), QStringLiteral("faraway.example"));
    EXPECT_TRUE(report.contains(QStringLiteral("\n    Failed to create logon object HVlogonDBBusiness.BusinessRules.\n"
                                               "    Error 462: ")));
    EXPECT_TRUE(report.contains(QStringLiteral("\n    Failed to create object HVCorvenaData.DataRules\n    Error 462: ")));
    EXPECT_FALSE(logic.allPassed());
}

// Guards against a tier whose registration was lost passing because this program had loaded it
// in an earlier run, though no other program can create it any more.
TEST_P(DiagnosticTest, LostRegistrationIsReportedAfterAnEarlierRun)
{
    auto c = db().connect();
    db::FirstAdministrator::create(*c, "Opening");
    EXPECT_EQ(run(db().dsn()), expected("pass")); // loads the tiers
    const QString registry = Sandbox::newFolder("registry") + QStringLiteral("/hvcomponents.ini");
    QList<ComponentRegistration> kept;
    for (const auto &entry : ComponentRegistry::readRegistry())
        if (!entry.progId.startsWith(QLatin1String("HVCorvena"), Qt::CaseInsensitive))
            kept << entry;
    ASSERT_TRUE(ComponentRegistry::writeRegistrations(kept, registry));
    qputenv("HV_COMPONENT_REGISTRY", registry.toUtf8());
    const QString report = run(db().dsn());
    qunsetenv("HV_COMPONENT_REGISTRY");
    const QString unregistered =
        QStringLiteral(" is not registered: other programs cannot create it (RegisterDLLs.sh restores the registrations).");
    EXPECT_TRUE(report.contains(QStringLiteral("\n    Successfully created object HVCorvenaBusiness.BusinessRules\n"
                                               "    HVCorvenaBusiness.BusinessRules")
                                + unregistered + QStringLiteral("\n    HVCorvenaData.DataRules") + unregistered
                                + QLatin1Char('\n')))
        << qPrintable(report);
    EXPECT_EQ(report.count(unregistered), 2) << "the logon tier is still registered";
    EXPECT_FALSE(logic.allPassed());
    EXPECT_TRUE(report.endsWith(QStringLiteral("\n\nResult: FAIL (some tests have failed)")));
}

// A clock that gives its readings in turn, the last one from then on.
class ClockDesktop : public gui::ScriptedDesktop
{
public:
    QDateTime now() override { return readings.size() > 1 ? readings.takeFirst() : readings.value(0); }
    QList<QDateTime> readings;
};

// Guards against an elapsed time that does not match the start and finish times the report
// shows (millisecond readings cut short), and a long time that is not the user's long time format.
TEST(DiagnosticClockTest, ElapsedTimeIsThatOfTheShownReadings)
{
    qputenv("XDG_CONFIG_HOME", Sandbox::newFolder("config").toUtf8());
    const QLocale locale = QLocale::system();
    const QString longTime = locale.timeFormat(QLocale::LongFormat);
    ASSERT_NE(longTime, QStringLiteral("hh:mm:ss")) << "this locale cannot tell the formats apart";
    const QDate day(2026, 3, 2);
    const struct
    {
        QTime start;
        QTime end;
        const char *elapsed;
    } cases[] = {{QTime(9, 30, 0, 900), QTime(9, 30, 2, 100), "2.00"},
                 {QTime(9, 30, 0, 100), QTime(9, 30, 0, 950), "0.00"},
                 {QTime(9, 30, 0, 999), QTime(9, 30, 1, 0), "1.00"},
                 {QTime(9, 30, 59, 500), QTime(9, 32, 0, 400), "61.00"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.start.toString(Qt::ISODateWithMs).toStdString());
        ClockDesktop desktop;
        desktop.readings = {QDateTime(day, c.start), QDateTime(day, c.end)};
        gui::Desktop::install(&desktop);
        DiagnosticLogic logic;
        ASSERT_TRUE(logic.RunDiagnostic(QStringLiteral("NoSuchSource"), QStringLiteral("faraway.example")));
        gui::Desktop::install(nullptr);
        const QString date = locale.toString(day, QLocale::LongFormat);
        const QString started = locale.toString(QDateTime(day, c.start), longTime);
        const QString finished = locale.toString(QDateTime(day, c.end), longTime);
        EXPECT_TRUE(logic.report().startsWith(QStringLiteral("Diagnostic started %1, %2\r\n").arg(date, started)))
            << qPrintable(logic.report());
        EXPECT_TRUE(logic.report().contains(
            QStringLiteral("\r\nDiagnostic finished %1, %2  (Elapsed time %3 seconds)\r\n")
                .arg(date, finished, QLatin1String(c.elapsed))))
            << qPrintable(logic.report());
    }
}

class DiagnosticMailTest : public testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("XDG_CONFIG_HOME", Sandbox::newFolder("config").toUtf8());
        gui::Desktop::install(&desktop);
    }
    void TearDown() override { gui::Desktop::install(nullptr); }
    void useServer(int port)
    {
        mail::MailSettings s;
        s.server = QStringLiteral("127.0.0.1");
        s.port = port;
        s.security = mail::Security::Plain;
        s.user = QStringLiteral("diag");
        s.sender = QStringLiteral("diagnostic@example.org");
        ASSERT_TRUE(s.write(QString::fromLatin1(DiagnosticLogic::SettingsApp)));
        SettingsStore::saveSetting("HVdiagnostic", "Support", "Address", "help@example.org");
        SettingsStore::saveSetting("HVdiagnostic", "Support", "Organisation", "Acme Works");
    }
    gui::ScriptedDesktop desktop;
    RecordingView view;
    DiagnosticLogic logic{&view};
};

// Guards against a mail with the wrong subject or body, a password asked each time, or mail with no report.
TEST_F(DiagnosticMailTest, PostsReportOnce)
{
    mailtest::LocalSmtpServer server;
    ASSERT_TRUE(server.isRunning());
    useServer(server.port());
    EXPECT_FALSE(logic.PostResults()); // no report yet
    EXPECT_TRUE(server.messages().isEmpty());
    logic.RunDiagnostic(QStringLiteral("NoSuchSource"), QStringLiteral("faraway.example"));
    ASSERT_TRUE(logic.PostResults());
    ASSERT_TRUE(logic.PostResults());
    EXPECT_EQ(view.passwordAsks, 1);
    const auto messages = server.messages();
    ASSERT_EQ(messages.size(), 2);
    const QString data = messages.first()["data"].toString();
    EXPECT_TRUE(data.contains(QStringLiteral("Subject: Diagnostic results from Acme Works"))) << qPrintable(data);
    EXPECT_TRUE(data.contains(QStringLiteral("Result: FAIL (some tests have failed)")));
    EXPECT_EQ(messages.first()["to"].toArray().first().toString(), u"help@example.org");
    EXPECT_EQ(desktop.messages().last().text, u"Diagnostic results sent to 'help@example.org'");
}

// Guards against a subject that ends in nothing on a machine with no
// organisation set: support could not tell whose results they are.
TEST(DiagnosticMailSubject, NamesTheOrganisationElseTheUserAndComputer)
{
    struct Case
    {
        const char *organisation, *user, *computer, *expected;
    };
    const Case cases[] = {
        {"Acme Works", "ann", "desk7", "Diagnostic results from Acme Works"},
        {"", "ann", "desk7", "Diagnostic results from ann on desk7"},
        {"   ", "ann", "desk7", "Diagnostic results from ann on desk7"},
        {"", "", "desk7", "Diagnostic results from desk7"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DiagnosticLogic::mailSubject(QString::fromLatin1(c.organisation), QString::fromLatin1(c.user),
                                               QString::fromLatin1(c.computer)),
                  QString::fromLatin1(c.expected))
            << c.organisation << "|" << c.user;
}

// Guards against "Post results" without a mail set-up that only says "not set up": the person is asked
// for the settings, a cancel sends nothing, and what the settings dialog stores is what the mail uses.
TEST_F(DiagnosticMailTest, WithoutMailSetUpTheSettingsAreAskedFirst)
{
    mailtest::LocalSmtpServer server;
    ASSERT_TRUE(server.isRunning());
    logic.RunDiagnostic(QStringLiteral("NoSuchSource"), QStringLiteral("faraway.example"));
    EXPECT_FALSE(logic.PostResults()) << "cancelled";
    EXPECT_EQ(view.settingsAsks, 1);
    EXPECT_TRUE(desktop.messages().isEmpty()) << desktop.transcript().toStdString();

    // The dialog as the person fills it: server, port, security, sender, support address; no password row.
    view.onSettings = [&] {
        diagnostic::DiagnosticMailDialog dialog;
        EXPECT_FALSE(dialog.findChild<QLineEdit *>("txtPassword")->isVisibleTo(&dialog));
        dialog.findChild<QLineEdit *>("txtServer")->setText("127.0.0.1");
        dialog.findChild<QSpinBox *>("txtPort")->setValue(server.port());
        auto *security = dialog.findChild<QComboBox *>("cboSecurity");
        security->setCurrentIndex(security->findData("None"));
        dialog.findChild<QLineEdit *>("txtSender")->setText("diagnostic@example.org");
        dialog.findChild<QLineEdit *>("txtSupport")->setText("not an address");
        EXPECT_FALSE(dialog.save());
        EXPECT_TRUE(desktop.messages().last().text.contains("not an address"));
        dialog.findChild<QLineEdit *>("txtSupport")->setText("desk@example.org");
        return dialog.save();
    };
    ASSERT_TRUE(logic.PostResults());
    EXPECT_EQ(view.settingsAsks, 2);
    ASSERT_EQ(server.messages().size(), 1);
    EXPECT_EQ(server.messages().first()["to"].toArray().first().toString(), u"desk@example.org");
    EXPECT_EQ(DiagnosticLogic::supportAddress(), "desk@example.org");
    // Set up now: the next post asks nothing.
    ASSERT_TRUE(logic.PostResults());
    EXPECT_EQ(view.settingsAsks, 2);
}

// Guards against a refused mail reported as sent.
TEST_F(DiagnosticMailTest, RefusedServerShowsError)
{
    useServer(1); // nothing listens there
    logic.RunDiagnostic(QStringLiteral("NoSuchSource"), QStringLiteral("faraway.example"));
    const QString report = logic.report();
    EXPECT_FALSE(logic.PostResults());
    EXPECT_EQ(logic.report(), report);
    ASSERT_FALSE(desktop.messages().isEmpty());
    EXPECT_TRUE(desktop.messages().last().text.contains(QRegularExpression(QStringLiteral("^Error \\d+ while sending mail.\n"))));
    EXPECT_EQ(desktop.messages().last().icon, gui::Icon::Critical);
}

HV_INSTANTIATE_ENGINE_TESTS(DiagnosticTest);

} // namespace
} // namespace hv::test

namespace hv::test {
namespace {

// Guards against the window losing its inputs between starts or ignoring Enter in the data source box.
TEST(DiagnosticWindowTest, EnterRunsAndInputsPersist)
{
    qputenv("XDG_CONFIG_HOME", Sandbox::newFolder("config").toUtf8());
    gui::ScriptedDesktop desktop;
    gui::Desktop::install(&desktop);
    {
        diagnostic::DiagnosticWindow window;
        EXPECT_EQ(window.dsnBox()->text(), u"HVCorvena");
        EXPECT_EQ(window.windowTitle(), u"Halvenor Diagnostic Utility");
        window.postResults(); // empty report: nothing is sent or asked
        EXPECT_TRUE(desktop.messages().isEmpty());
        window.dsnBox()->setText(QStringLiteral("  "));
        QTest::keyClick(window.dsnBox(), Qt::Key_Return);
        ASSERT_EQ(desktop.messages().size(), 1);
        EXPECT_EQ(desktop.messages().first().text, u"Input a data source name (DSN)");
        window.dsnBox()->setText(QStringLiteral("NoSuchSource"));
        window.serverBox()->setText(QStringLiteral("faraway.example"));
        QTest::keyClick(window.dsnBox(), Qt::Key_Return);
        EXPECT_TRUE(window.resultsBox()->toPlainText().endsWith(u"Result: FAIL (some tests have failed)"));
    }
    EXPECT_EQ(SettingsStore::getSetting("HVdiagnostic", "Input", "DSN"), u"NoSuchSource");
    EXPECT_EQ(SettingsStore::getSetting("HVdiagnostic", "Input", "ServerUsed"), u"faraway.example");
    diagnostic::DiagnosticWindow again;
    EXPECT_EQ(again.dsnBox()->text(), u"NoSuchSource");
    gui::Desktop::install(nullptr);
}

// Guards against a long result line that runs past the box's right edge (a
// sideways scroll to read a file's name) or a report whose lines the box changed.
TEST(DiagnosticWindowTest, LongLinesWrapInTheBoxOnly)
{
    qputenv("XDG_CONFIG_HOME", Sandbox::newFolder("config").toUtf8());
    gui::ScriptedDesktop desktop;
    gui::Desktop::install(&desktop);
    {
        diagnostic::DiagnosticWindow window;
        window.show();
        const QString path = QStringLiteral("/home/ann/.local/share/Halvenor/") + QString(120, u'x') + QStringLiteral(".db");
        const QString report = QStringLiteral("Checking\r\n    Error -1: Cannot connect: the database file ") + path
                               + QStringLiteral(" does not exist\r\nResult: FAIL");
        window.reportChanged(report);
        QCoreApplication::processEvents();
        QPlainTextEdit *box = window.resultsBox();
        EXPECT_EQ(box->horizontalScrollBar()->maximum(), 0) << "no sideways scrolling";
        const QTextBlock line = box->document()->findBlockByNumber(1);
        ASSERT_TRUE(line.isValid());
        EXPECT_GT(line.layout()->lineCount(), 1) << "the long line wraps";
        // The text itself keeps its three lines: the wrap is only shown.
        EXPECT_EQ(box->toPlainText(), QString(report).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        EXPECT_EQ(box->document()->blockCount(), 3);
    }
    gui::Desktop::install(nullptr);
}

// Guards against the window opening in the screen's top-left corner the first
// time, while a place the person left it at is still where it comes back.
TEST(DiagnosticWindowTest, OpensCentredUntilItHasAPlace)
{
    qputenv("XDG_CONFIG_HOME", Sandbox::newFolder("config").toUtf8());
    gui::ScriptedDesktop desktop;
    gui::Desktop::install(&desktop);
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    {
        diagnostic::DiagnosticWindow window;
        const QRect place(window.pos(), window.size());
        EXPECT_LE(std::abs(place.center().x() - room.center().x()), 1) << place.x() << " in " << room.width();
        EXPECT_LE(std::abs(place.center().y() - room.center().y()), 1) << place.y() << " in " << room.height();
        EXPECT_GT(place.left(), 0);
    }
    SettingsStore::saveSetting("HVdiagnostic", "Form", "Left", "1500");
    SettingsStore::saveSetting("HVdiagnostic", "Form", "Top", "750");
    diagnostic::DiagnosticWindow placed;
    EXPECT_EQ(placed.pos(), QPoint(100, 50));
    gui::Desktop::install(nullptr);
}

} // namespace
} // namespace hv::test
