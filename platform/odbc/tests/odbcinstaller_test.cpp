#include "platform/odbc/odbcconnection.h"
#include "platform/odbc/odbcerror.h"
#include "platform/odbc/odbcinstaller.h"
#include "testsupport/sandbox.h"
#include "testsupport/testdatabase.h"

#include <QFile>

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
