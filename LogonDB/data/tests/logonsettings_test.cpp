#include "LogonDB/data/datarules.h"
#include "datatier/connectiontemplate.h"
#include "platform/odbc/odbcinstaller.h"
#include "platform/settings/protectedvalue.h"
#include "platform/settings/settingsstore.h"
#include "testsupport/sandbox.h"
#include "testsupport/testdatabase.h"
#include "platform/values/conversion.h"
#include "platform/values/error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

#include <functional>

using namespace hv;
using hv::logon::DataRules;

namespace {

// Writes the logon tier's settings file by hand, line by line, as a person would.
void typeSettings(const QStringList &databaseLines)
{
    const QString file = SettingsStore::fileOf("HVLogonDB");
    QFile::remove(file);
    QDir().mkpath(SettingsStore::folder());
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("[Database]\n");
    for (const QString &line : databaseLines)
        out.write(line.toUtf8() + '\n');
}

void freshSettingsFolder()
{
    qputenv("XDG_CONFIG_HOME", test::Sandbox::newFolder("config").toUtf8());
}

class TypedPasswordTest : public test::EngineTest
{
};

} // namespace

// The INI reading cut "pa;ss" to "pa" and "pa\"ss" to nothing, and the mangled
// value was then stored encrypted, so the typed password was lost.
TEST_P(TypedPasswordTest, HandTypedPasswordsAreUsedAsTyped)
{
    const QString passwords[] = {QStringLiteral("pa;ss"), QStringLiteral("pa\"ss"), QStringLiteral("pa\\ss"),
                                 QStringLiteral("x;y\"z\\w{v}")};
    const bool server = db().engine() == test::TestEngine::PostgreSQL;
    int n = 0;
    for (const QString &password : passwords) {
        SCOPED_TRACE(password.toStdString());
        freshSettingsFolder();
        QString uid = db().uid();
        if (server) {
            // A role of its own with exactly this password.
            uid = QStringLiteral("hvtyped_%1_%2").arg(QCoreApplication::applicationPid()).arg(++n);
            QString literal = password;
            literal.replace(u'\'', QStringLiteral("''"));
            db().connect()->execute(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(uid, literal));
            db().connect()->execute(QStringLiteral("GRANT ALL ON ALL TABLES IN SCHEMA public TO %1").arg(uid));
        }
        typeSettings({QStringLiteral("UID=") + uid, QStringLiteral("PWD=") + password});
        for (int round = 0; round < 2; ++round) {
            // The first round reads the typed text, the second the protected form it was stored in.
            DataRules rules;
            const QString stored = SettingsStore::getSetting("HVLogonDB", "Database", "PWD");
            EXPECT_TRUE(ProtectedValue::isProtected(stored));
            EXPECT_EQ(ProtectedValue::unprotect(stored), password);
            clearError();
            auto rs = rules.GetTable(Variant(db().dsn()), Variant("Options")).objectAs<Recordset>();
            if (server || ConnectionTemplate::isPlain(password)) {
                EXPECT_TRUE(rs->isOpen()) << currentError().description.toStdString();
            } else {
                // The SQLite driver would read a braced password as items of
                // its own (and open another database): no connection is made.
                EXPECT_FALSE(rs->isOpen());
                EXPECT_TRUE(currentError().description.contains("password")) << currentError().description.toStdString();
            }
        }
        if (server) {
            db().connect()->execute(QStringLiteral("DROP OWNED BY %1").arg(uid));
            db().connect()->execute(QStringLiteral("DROP ROLE %1").arg(uid));
        }
    }
}

HV_INSTANTIATE_ENGINE_TESTS(TypedPasswordTest);

// A template written with blanks around '=', braces after blanks or a stray
// brace put parts of its password into the trace file.
TEST(LogonSettings, HandWrittenTemplatesLeaveNoPasswordCharacterInTheTrace)
{
    // The passwords are made of characters that appear nowhere else in a trace.
    const char *templates[] = {
        "DSN=<DSN>;PWD=§¤§;UID=u",
        "DSN=<DSN>;PWD = §¤§ ;UID=u",
        "DSN=<DSN>; pwd =§¤;UID=u",
        "DSN=<DSN>;PWD= {§;¤§};UID=u",
        "DSN=<DSN>;PWD=  {§;¤}}§};UID=u",
        "DSN=<DSN>;Password={§¤;UID=§};UID=u",
        "DSN=<DSN>;PWD=§{¤;§}¤;UID=u",
        "PWD={§;¤};DSN=<DSN>",
        "DSN=<DSN>;UID=u;PWD=§;¤",
    };
    for (const char *t : templates) {
        SCOPED_TRACE(t);
        freshSettingsFolder();
        const QString trace = test::Sandbox::newFolder("trace") + QStringLiteral("/trace.txt");
        typeSettings({QStringLiteral("ADOconnect=") + QString::fromUtf8(t), QStringLiteral("DiagnosticMode=True"),
                      QStringLiteral("DiagnosticFilename=") + trace});
        DataRules rules;
        rules.Init("D", "Ann");
        rules.BuildConnectionString("D");
        QFile file(trace);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        EXPECT_TRUE(text.contains(QStringLiteral("ConnectionString="))) << text.toStdString();
        EXPECT_FALSE(text.contains(u'§') || text.contains(u'¤')) << text.toStdString();
        const QString stored = SettingsStore::getSetting("HVLogonDB", "Database", "ADOconnect");
        EXPECT_TRUE(ProtectedValue::isProtected(stored)) << "a template with a password is stored protected";
        EXPECT_EQ(ProtectedValue::unprotect(stored), QString::fromUtf8(t)) << "and kept as typed";
    }
}

// A damaged key file stopped even a component with no secret to keep, and
// its message did not say which file; a key that others could read was used.
TEST(LogonSettings, TheKeyFileIsNeededOnlyForSecretsAndMustBePrivate)
{
    freshSettingsFolder();
    QDir().mkpath(SettingsStore::folder());
    const QString key = ProtectedValue::keyFile();
    {
        QFile damaged(key);
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write("short");
        damaged.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    typeSettings({QStringLiteral("UID=u")});
    clearError();
    {
        DataRules rules;
        EXPECT_EQ(currentError().number, 0) << currentError().description.toStdString();
    }
    typeSettings({QStringLiteral("UID=u"), QStringLiteral("PWD=typed;pw")});
    clearError();
    {
        DataRules rules;
        EXPECT_NE(currentError().number, 0);
        EXPECT_TRUE(currentError().description.contains(key)) << currentError().description.toStdString();
        EXPECT_EQ(SettingsStore::getSetting("HVLogonDB", "Database", "PWD"), QStringLiteral("typed;pw"))
            << "the typed password is not lost";
    }

    // A sound key that others may read is refused, not used.
    QFile::remove(key);
    const QString sealed = ProtectedValue::protect(QStringLiteral("secret"));
    ASSERT_TRUE(QFile::setPermissions(key, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                               | QFileDevice::ReadOther));
    try {
        ProtectedValue::unprotect(sealed);
        ADD_FAILURE() << "a key others may read was used";
    } catch (const std::runtime_error &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(key)) << e.what();
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("other users"))) << e.what();
    }
    ASSERT_TRUE(QFile::setPermissions(key, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(ProtectedValue::unprotect(sealed), QStringLiteral("secret"));
}

// While the database was down, some members answered "Operation is not allowed
// when the object is closed", hiding the connection's own error.
TEST(LogonSettings, ADownDatabaseIsReportedAsSuch)
{
    freshSettingsFolder();
    // A server that is not there, and a database file that cannot be made.
    odbc::OdbcInstaller::addDataSource("PostgreSQL Unicode", "DownServer", {{"Servername", "127.0.0.1"}, {"Port", "1"}});
    odbc::OdbcInstaller::addDataSource("SQLite3", "DownFile", {{"Database", "/nonexistent/folder/corvena.db"}});
    for (const char *source : {"DownServer", "DownFile"}) {
        const Variant d(QString::fromLatin1(source));
        DataRules l;
        qint32 id = 1;
        const std::pair<const char *, std::function<void()>> members[] = {
            {"LogEvent", [&] { l.LogEvent(d, Variant("T"), Variant(1), "x"); }},
            {"GetEvents", [&] { l.GetEvents(d, Variant("")); }},
            {"EditEvent", [&] { l.EditEvent(d, Variant(1)); }},
            {"DeleteEvent", [&] { l.DeleteEvent(d, Variant(1)); }},
            {"GetDBoption", [&] { l.GetDBoption(d, Variant("a"), Variant("b"), Variant(1)); }},
            {"SetDBoption", [&] { l.SetDBoption(d, Variant("a"), Variant("b"), Variant(1)); }},
            {"EditDBOption", [&] { l.EditDBOption(d, id); }},
            {"DeleteDBOption", [&] { l.DeleteDBOption(d, id); }},
            {"GetTable", [&] { l.GetTable(d, Variant("Users")); }},
            {"EditTable", [&] { l.EditTable(d, Variant("Users"), Variant("UserID"), Variant(1)); }},
            {"RecordExists", [&] { l.RecordExists(d, Variant("Users"), Variant("UserID"), Variant(1)); }},
            {"EditData", [&] { l.EditData(d, Variant("SELECT * FROM Users")); }},
            {"ValidateID", [&] { l.ValidateID(d, Variant("UserID"), Variant("Users")); }},
            {"EditUserRecordByID", [&] { l.EditUserRecordByID(d, 1); }},
            {"EditUserRecord", [&] { l.EditUserRecord(d, Variant("a")); }},
            {"GetUserRecordsLike", [&] { l.GetUserRecordsLike(d, Variant("a")); }},
            {"DeleteUserRecord", [&] { l.DeleteUserRecord(d, 1); }},
            {"GetPasswordHistory", [&] { l.GetPasswordHistory(d, Variant(1)); }},
            {"DeletePasswordHistory", [&] { l.DeletePasswordHistory(d, 1); }},
            {"GetUniqueID", [&] { l.GetUniqueID(cstr(d), "X"); }},
            {"CountLogonFailure", [&] { bool off = false; l.CountLogonFailure(d, Variant(1), 5, off); }},
            {"StorePassword", [&] { l.StorePassword(d, Variant(1), "x", Variant(1.0), false); }},
        };
        for (const auto &[name, call] : members) {
            SCOPED_TRACE(std::string(source) + " " + name);
            clearError();
            call();
            EXPECT_EQ(currentError().number, rserr::DatabaseError) << currentError().description.toStdString();
            EXPECT_TRUE(currentError().description.contains("connect", Qt::CaseInsensitive))
                << currentError().description.toStdString();
        }
    }
}
