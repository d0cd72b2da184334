#include "platform/odbc/odbcconnection.h"
#include "platform/odbc/odbcerror.h"
#include "platform/odbc/odbcinstaller.h"
#include "testsupport/sandbox.h"
#include "testsupport/testdatabase.h"

#include <QFile>

#include <odbcinst.h>

#include <gtest/gtest.h>

using hv::odbc::OdbcInstaller;
using hv::test::Sandbox;

namespace {

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Debian's drivers have no set-up routine of their own; ours must make
// SQLConfigDataSource work for both, in the user's and the system's file.
TEST(OdbcInstaller, AddsAndRemovesDataSourcesWithEachDriver)
{
    const struct
    {
        const char *driver;
        OdbcInstaller::Scope scope;
        const char *file;
    } cases[] = {
        {"SQLite3", OdbcInstaller::Scope::User, "user"},
        {"SQLite3", OdbcInstaller::Scope::System, "system"},
        {"PostgreSQL Unicode", OdbcInstaller::Scope::User, "user"},
        {"PostgreSQL Unicode", OdbcInstaller::Scope::System, "system"},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.driver) + " " + c.file);
        const QString name = QStringLiteral("probe%1").arg(++n);
        const QString iniPath = QString::fromLatin1(c.file) == QStringLiteral("user")
                                    ? Sandbox::userOdbcIni()
                                    : Sandbox::odbcSystemFolder() + QStringLiteral("/odbc.ini");
        OdbcInstaller::addDataSource(QString::fromUtf8(c.driver), name,
                                     {{"Database", "/tmp/x.db"}, {"Description", "probe"}}, c.scope);
        EXPECT_TRUE(OdbcInstaller::dataSourceExists(name));
        EXPECT_EQ(OdbcInstaller::dataSourceAttribute(name, "Driver"), QString::fromUtf8(c.driver));
        EXPECT_EQ(OdbcInstaller::dataSourceAttribute(name, "Database"), "/tmp/x.db");
        EXPECT_TRUE(readFile(iniPath).contains("[" + name.toUtf8() + "]"));

        OdbcInstaller::removeDataSource(QString::fromUtf8(c.driver), name, c.scope);
        EXPECT_FALSE(OdbcInstaller::dataSourceExists(name));
        EXPECT_FALSE(readFile(iniPath).contains("[" + name.toUtf8() + "]"));
    }
}

TEST(OdbcInstaller, RefusesBadNamesAndUnknownDrivers)
{
    EXPECT_THROW(OdbcInstaller::addDataSource("SQLite3", "a]b", {}), hv::odbc::InstallerError);
    EXPECT_THROW(OdbcInstaller::addDataSource("SQLite3", "", {}), hv::odbc::InstallerError);
    EXPECT_THROW(OdbcInstaller::addDataSource("No Such Driver", "fine", {}), hv::odbc::InstallerError);
    EXPECT_FALSE(OdbcInstaller::dataSourceExists("fine"));
}

// Guards against the set-up routine storing what the files cannot hold as given (a reserved section,
// blanks the files trim, a value longer than the line the driver manager reads back, which has
// made it read past its buffer), when a program calls the driver manager directly.
TEST(OdbcInstaller, SetupRoutineRefusesWhatTheFilesCannotHold)
{
    const auto configure = [](const QByteArray &name, const QByteArray &database) {
        QByteArray list = "DSN=" + name + '\0' + "Database=" + database + '\0' + '\0';
        SQLSetConfigMode(ODBC_USER_DSN);
        return SQLConfigDataSource(nullptr, ODBC_ADD_DSN, "SQLite3", list.constData()) != 0;
    };
    const QByteArray before = readFile(Sandbox::userOdbcIni());
    for (const QByteArray &name : {QByteArray("ODBC Data Sources"), QByteArray("odbc"), QByteArray(" lead"),
                                   QByteArray("trail "), QByteArray(33, 'n'), QByteArray("a\x01" "b")})
        EXPECT_FALSE(configure(name, "/tmp/x.db")) << name.constData();
    // "Database=" and the value fill a line of the file to the byte.
    const qsizetype room = 998 - qsizetype(qstrlen("Database"));
    for (const QByteArray &database : {QByteArray(room + 1, 'd'), QByteArray(10000, 'd'), QByteArray(" /tmp/x.db")})
        EXPECT_FALSE(configure("held", database)) << database.size();
    EXPECT_EQ(readFile(Sandbox::userOdbcIni()), before);

    // The same refusals through the installer class, before the driver manager is called.
    EXPECT_THROW(OdbcInstaller::addDataSource("SQLite3", "ODBC", {}), hv::odbc::InstallerError);
    EXPECT_THROW(OdbcInstaller::addDataSource("SQLite3", "held", {{"Database", QString(room + 1, u'd')}}),
                 hv::odbc::InstallerError);
    EXPECT_EQ(readFile(Sandbox::userOdbcIni()), before);

    ASSERT_TRUE(configure("held", QByteArray(room, 'd')));
    EXPECT_EQ(OdbcInstaller::dataSourceAttribute("held", "Database"), QString(room, u'd'));
    OdbcInstaller::removeDataSource("SQLite3", "held");
}

// Guards against a driver's key stored changed (trimmed, cut, split at a line break) in odbcinst.ini.
TEST(OdbcInstaller, DriverAttributesObeyTheFilesRules)
{
    const QString odbcinst = Sandbox::odbcSystemFolder() + QStringLiteral("/odbcinst.ini");
    const QByteArray before = readFile(odbcinst);
    ASSERT_TRUE(before.contains("[SQLite3]"));
    const qsizetype room = 998 - qsizetype(qstrlen("Probe"));
    for (const QString &value : {QString(room + 1, u'v'), QStringLiteral(" lead"), QStringLiteral("trail "),
                                 QStringLiteral("two\nlines"), QStringLiteral("a\x01" "b")})
        EXPECT_THROW(OdbcInstaller::setDriverAttribute("SQLite3", "Probe", value), hv::odbc::InstallerError)
            << value.size();
    EXPECT_EQ(readFile(odbcinst), before);

    OdbcInstaller::setDriverAttribute("SQLite3", "Probe", QString(room, u'v'));
    EXPECT_EQ(OdbcInstaller::driverAttribute("SQLite3", "Probe"), QString(room, u'v'));
}

// A data source added this way is one the driver can open, once its database is made; before that a
// connection makes no empty file in its place (only the set-up makes a database) and names the missing file.
TEST(OdbcInstaller, AddedSqliteSourceConnects)
{
    const QString path = Sandbox::newFolder("installer") + "/probe.db";
    OdbcInstaller::addDataSource("SQLite3", "probeconnect", {{"Database", path}});
    EXPECT_EQ(OdbcInstaller::missingDatabaseFile("server=;uid=u;pwd=p;dsn=probeconnect"), path);
    try {
        hv::odbc::OdbcConnection connection("server=;uid=u;pwd=p;dsn=probeconnect");
        ADD_FAILURE() << "connected to a database that does not exist";
    } catch (const hv::odbc::OdbcError &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(path)) << e.what();
    }
    EXPECT_FALSE(QFile::exists(path)) << "a connection made the database file";
    {
        // The set-up's way: the driver named directly, with the file.
        hv::odbc::OdbcConnection make("Driver=SQLite3;Database=" + path);
    }
    EXPECT_EQ(OdbcInstaller::missingDatabaseFile("server=;uid=u;pwd=p;dsn=probeconnect"), "");
    {
        hv::odbc::OdbcConnection connection("server=;uid=u;pwd=p;dsn=probeconnect");
        connection.execute("CREATE TABLE \"T\" (\"A\" INTEGER)");
        EXPECT_EQ(connection.dialect().engine(), hv::odbc::Engine::SQLite);
    }
    EXPECT_TRUE(QFile::exists(path));
    OdbcInstaller::removeDataSource("SQLite3", "probeconnect");
}
