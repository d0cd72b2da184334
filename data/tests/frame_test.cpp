/*
 * Tests the data object's frame: the settings it writes when first made and reads back, the
 * connection string it builds from the stored server, user, password and template, how it protects
 * stored secrets, its trace file, its version and creation by name, and the error its members
 * report when the database cannot be reached. Each test gets an empty settings store from SetUp.
 * Settings are stored before a DataRules is made wherever its constructor must see them, and
 * store() and stored() go through SettingsStore under kApp, the name the object reads.
 */
#include "platform/component/componentregistry.h"
#include "data/datarules.h"
#include "platform/odbc/odbcinstaller.h"
#include "platform/settings/protectedvalue.h"
#include "platform/settings/settingsstore.h"
#include "testsupport/sandbox.h"
#include "platform/values/error.h"

#include <QFile>
#include <QRegularExpression>
#include <QSettings>

#include <gtest/gtest.h>

#include <functional>

using namespace hv;
using hv::data::DataRules;

namespace {

// The application name every setting here is stored under; the first test also opens the settings
// file of this name directly.
const char *const kApp = "HVCorvena";

class FrameTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A new sandbox folder as the config home gives each test an empty store, so one test's
        // settings and written defaults never reach the next.
        qputenv("XDG_CONFIG_HOME", test::Sandbox::newFolder("config").toUtf8());
        m_trace = test::Sandbox::newFolder("trace") + "/trace.txt";
    }

    static void store(const char *section, const char *key, const QString &value)
    {
        SettingsStore::saveSetting(kApp, section, key, value);
    }
    static QString stored(const char *section, const char *key)
    {
        // "<missing>" marks an absent key, so a key that was never written cannot pass for an
        // expected empty value.
        return SettingsStore::value(kApp, section, key).value_or("<missing>");
    }
    QString traceText() const
    {
        QFile f(m_trace);
        // An absent trace file reads as empty text, which the tests take as nothing written.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    void traceOn()
    {
        // Tracing goes on by the word "True", and into this test's own file, so traceText sees
        // only this test's output.
        store("Database", "DiagnosticMode", "True");
        store("Database", "DiagnosticFilename", m_trace);
    }

    QString m_trace;
};

} // namespace

// After one creation on an empty store every key exists, with its default.
TEST_F(FrameTest, FirstCreationWritesEverySetting)
{
    DataRules rules;
    QSettings file(SettingsStore::fileOf(kApp), QSettings::IniFormat);
    file.beginGroup("Database");
    // Eleven keys: the ten Database entries in the table below plus PWD, which is checked on its
    // own because it is stored protected.
    EXPECT_EQ(file.childKeys().size(), 11);
    file.endGroup();
    const struct
    {
        const char *section;
        const char *key;
        QString value;
    } expected[] = {
        {"Server", "ServerForDatabase", ""},     {"Database", "UID", ""},
        {"Database", "ADOconnect", ""},          {"Database", "DiagnosticMode", "False"},
        {"Database", "DiagnosticFieldExit", ""}, {"Database", "DiagnosticSubField", ""},
        {"Database", "DiagnosticSubValue", ""},  {"Database", "DiagnosticUpdateByField", "False"},
        {"Database", "ActiveFlagValue", "1"},    {"Database", "DiagnosticDelayOn", "False"},
        {"Database", "DiagnosticFilename", DataRules::defaultTraceFile()},
    };
    for (const auto &e : expected) {
        SCOPED_TRACE(e.key);
        EXPECT_EQ(stored(e.section, e.key), e.value);
    }
    EXPECT_TRUE(DataRules::defaultTraceFile().endsWith("/HVCorvenaData.txt"));
    // Even an empty password is stored in protected form, so it is compared only after unprotect.
    EXPECT_EQ(ProtectedValue::unprotect(stored("Database", "PWD")), "");
}

TEST_F(FrameTest, BooleansReadAsTheUsualRulesSayAndWriteBackAsWords)
{
    const struct
    {
        const char *text;
        bool on;
    } cases[] = {{"1", true}, {"True", true}, {"tRUE", true}, {"-1", true}, {"0", false},
                 {"False", false}, {"yes", false}, {"", false}, {"2.5", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        store("Database", "DiagnosticMode", QString::fromUtf8(c.text));
        // Set on every round so that the cases that switch tracing on write into the sandbox file.
        store("Database", "DiagnosticFilename", m_trace);
        DataRules rules;
        EXPECT_EQ(rules.DiagnosticMode(), c.on);
        EXPECT_EQ(stored("Database", "DiagnosticMode"), c.on ? "True" : "False");
    }
}

// A password typed in clear is used, and stored protected from then on.
TEST_F(FrameTest, PasswordTypedInClearIsUsedAndThenProtected)
{
    store("Server", "ServerForDatabase", "S");
    store("Database", "UID", "u");
    store("Database", "PWD", "typed;secret");
    // A password with ';' goes brace-quoted to a driver that reads braces, and to no other.
    odbc::OdbcInstaller::addDataSource(QStringLiteral("PostgreSQL Unicode"), QStringLiteral("ServerD"),
                                       {{QStringLiteral("Servername"), QStringLiteral("127.0.0.1")}});
    {
        DataRules rules;
        rules.BuildConnectionString("ServerD");
        EXPECT_EQ(rules.ConnectionString(), "server=S;uid=u;pwd={typed;secret};dsn=ServerD");
        rules.BuildConnectionString("D");
        // "D" has no data source with a brace-reading driver here, so the ';' in the password
        // refuses the connection and the string stays empty.
        EXPECT_EQ(rules.ConnectionString(), "");
    }
    // Making the first object was enough to replace the clear password in the store with its
    // protected form.
    const QString now = stored("Database", "PWD");
    EXPECT_TRUE(ProtectedValue::isProtected(now));
    EXPECT_FALSE(now.contains("secret"));
    DataRules again;
    again.BuildConnectionString("ServerD");
    EXPECT_EQ(again.ConnectionString(), "server=S;uid=u;pwd={typed;secret};dsn=ServerD");
    // The second object reads the protected password back to the same clear value, as the equal
    // connection string shows.
    EXPECT_EQ(stored("Database", "PWD"), now) << "an unchanged secret is not rewritten";

    // A template that carries a password is protected too; one without stays readable.
    store("Database", "ADOconnect", "DSN=<DSN>;PWD=hidden");
    { DataRules rules; }
    EXPECT_TRUE(ProtectedValue::isProtected(stored("Database", "ADOconnect")));
    store("Database", "ADOconnect", "DSN=<DSN>");
    { DataRules rules; }
    EXPECT_EQ(stored("Database", "ADOconnect"), "DSN=<DSN>");
}

TEST_F(FrameTest, ConnectionStringForms)
{
    const struct
    {
        const char *server, *uid, *pwd, *templ;
        // Whether Init runs; it supplies the names that replace <dsn> and <username>, matched in
        // any letter case, and without it they become empty ("DSN=;UID="). With no template the
        // string is server, uid and pwd with dsn last, so "S", "u", "" and "D" give
        // "server=S;uid=u;pwd=;dsn=D"; a template without placeholders is used unchanged.
        bool init;
        const char *expected;
    } cases[] = {
        {"S", "u", "", "", false, "server=S;uid=u;pwd=;dsn=D"},
        {"", "", "", "", false, "server=;uid=;pwd=;dsn=D"},
        {"S", "u", "p", "DSN=<dsn>;UID=<username>", true, "DSN=Ann's DB;UID=Ann"},
        {"S", "u", "p", "dsn=<DSN>;uid=<USERNAME>;x=<Dsn>", true, "dsn=Ann's DB;uid=Ann;x=Ann's DB"},
        {"S", "u", "p", "DSN=<dsn>;UID=<username>", false, "DSN=;UID="},
        {"S", "u", "p", "DSN=Fixed", true, "DSN=Fixed"},
        // A value with ; { or } refuses the connection (a password only where the driver ignores braces).
        {"S", "u", "p;w{x}", "", false, ""},
        {"a;b", "u", "p", "", false, ""},
        {"S", "u}", "p", "", false, ""},
        {"S", "u", "p", "DSN=<dsn>;Database={a;b.db}", true, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected);
        store("Server", "ServerForDatabase", c.server);
        store("Database", "UID", c.uid);
        store("Database", "PWD", c.pwd);
        store("Database", "ADOconnect", c.templ);
        DataRules rules;
        if (c.init)
            rules.Init("Ann's DB", "Ann");
        rules.BuildConnectionString("D");
        EXPECT_EQ(rules.ConnectionString(), QString::fromUtf8(c.expected));
    }
    // A logon name that would add items of its own (the SQLite driver ignores
    // brace quoting) refuses the connection, and no request reaches a database.
    store("Database", "ADOconnect", "DSN=<dsn>;UID=<username>");
    DataRules rules;
    // The "}" ends a brace-quoted value early and ";Database=..." would add an item of its own, so
    // the name must be refused, not quoted.
    rules.Init("D", "x};Database=/tmp/other.db;y={");
    rules.BuildConnectionString("D");
    EXPECT_EQ(rules.ConnectionString(), "");
    // With the refused string GetTable hands back a closed recordset, and the error names the user
    // name as the cause.
    EXPECT_FALSE(rules.GetTable("D", "ListStatus").objectAs<Recordset>()->isOpen());
    EXPECT_TRUE(currentError().description.contains("user name")) << currentError().description.toStdString();
}

// The trace block shows the connection string with every password left out.
TEST_F(FrameTest, TraceBlockLeavesPasswordsOut)
{
    traceOn();
    store("Server", "ServerForDatabase", "S");
    store("Database", "UID", "u");
    store("Database", "PWD", "secret1");
    {
        DataRules rules;
        rules.BuildConnectionString("D");
        // Stored after the object was made, the template is still used by the next
        // BuildConnectionString, and its <DSN> takes Init's "D" rather than the argument.
        store("Database", "ADOconnect", "DSN=<DSN>;Password=secret2;UID=<Username>");
        rules.Init("D", "Ann");
        rules.BuildConnectionString("ignored");
    }
    const QString text = traceText();
    EXPECT_FALSE(text.contains("secret"));
    const QStringList lines = text.split("\r\n");
    // Each call writes a block of four CRLF lines (blank, time, ConnectionString, SQLstring), so
    // two calls give at least eight.
    ASSERT_GE(lines.size(), 8);
    EXPECT_EQ(lines[0], "");
    // The time is month/day/year with a 12-hour clock and AM or PM.
    EXPECT_TRUE(QRegularExpression("^\\d{1,2}/\\d{1,2}/\\d{4} \\d{1,2}:\\d{2}:\\d{2} [AP]M$").match(lines[1]).hasMatch())
        << lines[1].toStdString();
    // The pwd item keeps its name but loses its value; in the second block the template's Password
    // item is blanked the same way.
    EXPECT_EQ(lines[2], "  ConnectionString=server=S;uid=u;pwd=;dsn=D");
    EXPECT_EQ(lines[3], "  SQLstring=");
    EXPECT_EQ(lines[6], "  ConnectionString=DSN=D;Password=;UID=Ann");
}

TEST_F(FrameTest, TraceErrorWritesOnlyWhileTracing)
{
    store("Database", "DiagnosticFilename", m_trace);
    DataRules quiet;
    setError(5);
    // With tracing off, TraceError neither writes nor clears the pending error.
    quiet.TraceError("Open");
    EXPECT_EQ(currentError().number, 5) << "left pending when not tracing";
    EXPECT_EQ(traceText(), "");

    traceOn();
    DataRules tracing;
    setError(13, "Type mismatch");
    // With tracing on, the pending error is written as "  <where> error <number>: <description>"
    // and then cleared.
    tracing.TraceError("Update");
    EXPECT_FALSE(currentError().isSet());
    EXPECT_EQ(traceText(), "  Update error 13: Type mismatch\r\n");
    tracing.TraceError("Update");
    EXPECT_EQ(traceText(), "  Update error 13: Type mismatch\r\n") << "nothing pending, nothing written";
}

// Switching the trace off in the store takes effect at the object's next call.
TEST_F(FrameTest, TraceSwitchedOffTakesEffectAtTheNextCall)
{
    traceOn();
    DataRules rules;
    rules.BuildConnectionString("D");
    const QString before = traceText();
    EXPECT_FALSE(before.isEmpty());
    store("Database", "DiagnosticMode", "False");
    // The store is read again at this call, so with tracing now off the file gains nothing.
    rules.BuildConnectionString("D");
    EXPECT_EQ(traceText(), before);
    EXPECT_FALSE(rules.DiagnosticMode());
}

TEST_F(FrameTest, VersionAndCreationByProgId)
{
    DataRules rules;
    EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d+\\.\\d+$").match(rules.Version()).hasMatch());
    // The version is the project version given to the build, in major.minor.patch form.
    EXPECT_EQ(rules.Version(), HV_PROJECT_VERSION);
    // Creation by its lowercase registered name and a host name yields a DataRules object.
    auto object = createObject("hvcorvenadata.datarules", "localhost");
    ASSERT_TRUE(std::dynamic_pointer_cast<DataRules>(object));
}

// While the database was down, some members answered "Operation is not allowed
// when the object is closed", hiding the connection's own error.
TEST_F(FrameTest, ADownDatabaseIsReportedAsSuch)
{
    // Port 1 on the local host and a file in a folder that does not exist give one server source
    // and one file source whose connections fail.
    odbc::OdbcInstaller::addDataSource("PostgreSQL Unicode", "DownServer", {{"Servername", "127.0.0.1"}, {"Port", "1"}});
    odbc::OdbcInstaller::addDataSource("SQLite3", "DownFile", {{"Database", "/nonexistent/folder/corvena.db"}});
    for (const char *source : {"DownServer", "DownFile"}) {
        const QString dsn = QString::fromLatin1(source);
        const Variant d(dsn);
        DataRules p;
        bool canEdit = true;
        qint32 id = 1;
        const std::pair<const char *, std::function<void()>> members[] = {
            {"GetTable", [&] { p.GetTable(dsn, "ListStatus"); }},
            {"GetUniqueID", [&] { p.GetUniqueID(dsn, "X"); }},
            {"GetProjectSummary", [&] { p.GetProjectSummary(dsn, ""); }},
            {"GetDBoption", [&] { p.GetDBoption(d, Variant("a"), Variant("b"), Variant(1)); }},
            {"SetDBoption", [&] { p.SetDBoption(d, Variant("a"), Variant("b"), Variant(1)); }},
            {"EditProject", [&] { p.EditProject(dsn, id, canEdit); }},
            {"GetProjectMilestonesRS", [&] { p.GetProjectMilestonesRS(dsn, 1); }},
            {"DeleteProjectWithAssociations", [&] { p.DeleteProjectWithAssociations(dsn, 1); }},
            {"ArchiveProject", [&] { p.ArchiveProject(dsn, 1); }},
            {"GetDocumentFilename", [&] { p.GetDocumentFilename(dsn, 1); }},
            {"PutMinute", [&] { p.PutMinute(dsn, MinuteRecord()); }},
            {"PutDocument", [&] { p.PutDocument(dsn, DocumentRecord()); }},
            {"DeleteProjectMinute", [&] { p.DeleteProjectMinute(dsn, 1); }},
        };
        for (const auto &[name, call] : members) {
            SCOPED_TRACE(std::string(source) + " " + name);
            clearError();
            call();
            // Every member, for both sources, must pass on the connection's failure as a database
            // error that mentions connecting, not an error from a closed object.
            EXPECT_EQ(currentError().number, rserr::DatabaseError) << currentError().description.toStdString();
            EXPECT_TRUE(currentError().description.contains("connect", Qt::CaseInsensitive))
                << currentError().description.toStdString();
        }
    }
}
