/*
 * Tests the data source functions against the unixODBC set-up in the test sandbox, reading results
 * back through OdbcInstaller and the system odbc.ini. An Access data source is pointed at a test
 * database's SQLite file and then opened both through Recordset and through the isql tool,
 * checking it end to end. Other tests pass names, paths and descriptions that would alter the ini
 * file or a connection string, or that the file cannot hold. Each must be refused and odbc.ini
 * left unchanged. The last tests check how requested driver names and keywords are mapped to the
 * ones unixODBC has.
 */
#include "utility/datasources/datasources.h"

#include "platform/odbc/odbcinstaller.h"
#include "platform/recordset/recordset.h"
#include "testsupport/sandbox.h"
#include "testsupport/testdatabase.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace hv;
using namespace hv::utility;
using hv::odbc::OdbcInstaller;

namespace {

// Reads the sandbox's system odbc.ini. An absent or unreadable file gives empty text, so
// before-and-after comparisons work even before anything is written.
QString systemOdbcIni()
{
    QFile file(test::Sandbox::odbcSystemFolder() + QStringLiteral("/odbc.ini"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The test database's own data source names its file under "Database", so that path serves as an
// existing database file.
QString fixtureDatabaseFile(const test::TestDatabase &db)
{
    return OdbcInstaller::dataSourceAttribute(db.dsn(), QStringLiteral("Database"));
}

} // namespace

// Guards against a data source that is written but cannot be opened by unixODBC.
TEST(CreateAccessDSN, MakesASystemDataSourceThatOpens)
{
    test::TestDatabase db(test::TestEngine::SQLite);
    const QString path = fixtureDatabaseFile(db);
    ASSERT_TRUE(QFile::exists(path));

    // The Access request is served by the SQLite3 driver, as the read-back below shows, and its
    // path and description are stored unchanged.
    ASSERT_TRUE(dsn::createAccessDSN(QStringLiteral("HVprobeAccess"), path, Variant(QStringLiteral("Probe data"))));
    EXPECT_TRUE(systemOdbcIni().contains(QStringLiteral("[HVprobeAccess]")));
    EXPECT_EQ(OdbcInstaller::dataSourceAttribute(QStringLiteral("HVprobeAccess"), QStringLiteral("Driver")),
              QStringLiteral("SQLite3"));
    EXPECT_EQ(OdbcInstaller::dataSourceAttribute(QStringLiteral("HVprobeAccess"), QStringLiteral("Database")), path);
    EXPECT_EQ(OdbcInstaller::dataSourceAttribute(QStringLiteral("HVprobeAccess"), QStringLiteral("Description")),
              QStringLiteral("Probe data"));

    auto rs = std::make_shared<Recordset>();
    // Counts sqlite_master rows for the Projects table. A result of 1 shows the data source opened
    // the fixture's database and not a new empty file.
    rs->open(QStringLiteral("SELECT COUNT(*) AS \"Tables\" FROM sqlite_master WHERE name = 'Projects'"),
             QStringLiteral("DSN=HVprobeAccess"));
    EXPECT_EQ(rs->value(0).toLong(), 1);

    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql"));
    ASSERT_FALSE(isql.isEmpty()) << "isql (unixodbc) is not installed";
    QProcess process;
    // With -b, isql runs in batch mode and reads statements from standard input; -v prints error
    // details.
    process.start(isql, {QStringLiteral("-b"), QStringLiteral("-v"), QStringLiteral("HVprobeAccess")});
    ASSERT_TRUE(process.waitForStarted());
    process.write("SELECT 'probe-' || COUNT(*) FROM \"Projects\"\n");
    // Closing the write channel ends isql's input so it exits; otherwise waitForFinished would
    // time out.
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished());
    const QString output = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    EXPECT_EQ(process.exitCode(), 0) << qPrintable(output);
    // "probe-0" shows the query reached the Projects table, which holds no rows here.
    EXPECT_TRUE(output.contains(QStringLiteral("probe-0"))) << qPrintable(output);
}

// Guards against the installer being called for a file that is not there.
TEST(CreateAccessDSN, MissingFileIsFalseAndWritesNothing)
{
    const QString before = systemOdbcIni();
    EXPECT_FALSE(dsn::createAccessDSN(QStringLiteral("HVprobeMissing"),
                                      test::Sandbox::root() + QStringLiteral("/missing.db")));
    // The sandbox root is a folder, not a file, and is refused the same way.
    EXPECT_FALSE(dsn::createAccessDSN(QStringLiteral("HVprobeMissing"), test::Sandbox::root()));
    EXPECT_EQ(systemOdbcIni(), before);
}

// Guards against values that would change what odbc.ini or a connection string says.
TEST(CreateAccessDSN, UnsafeValuesAreRefused)
{
    const QString folder = test::Sandbox::newFolder(QStringLiteral("dsn"));
    const QString plain = folder + QStringLiteral("/plain.db");
    // The semicolon would end an item in a connection string, so this path is refused even though
    // the file exists.
    const QString odd = folder + QStringLiteral("/odd;name.db");
    for (const QString &path : {plain, odd}) {
        // Opening for writing creates the empty files, so the refusals below come from the values
        // and not from missing files.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString before = systemOdbcIni();
    // Each case has exactly one bad value: a name with ";", "{", "=" or a line break; an empty
    // name; the odd path; or a description holding "}", a line break, a leading NUL, or null
    // rather than missing.
    const struct
    {
        QString name, path;
        Variant description;
    } cases[] = {
        {QStringLiteral("bad;name"), plain, Variant::missing()},
        {QStringLiteral("bad{name"), plain, Variant::missing()},
        {QStringLiteral("bad=name"), plain, Variant::missing()},
        {QStringLiteral("bad\nname"), plain, Variant::missing()},
        {QStringLiteral(""), plain, Variant::missing()},
        {QStringLiteral("good"), odd, Variant::missing()},
        {QStringLiteral("good"), plain, Variant(QStringLiteral("a}b"))},
        {QStringLiteral("good"), plain, Variant(QStringLiteral("line\nbreak"))},
        {QStringLiteral("good"), plain, Variant(QString(QChar(0)) + QStringLiteral("DSN=other"))},
        {QStringLiteral("good"), plain, Variant::null()},
    };
    // A NUL inside a value would end its item early in the NUL-separated attribute list, so a
    // following "DSN=" would become an item of its own.
    for (const auto &c : cases)
        EXPECT_FALSE(dsn::createAccessDSN(c.name, c.path, c.description)) << qPrintable(c.name);
    EXPECT_EQ(systemOdbcIni(), before);
}

// Guards against names and values the ODBC files cannot hold being reported as stored: a reserved
// section, blanks the files trim, a value longer than a line the driver manager reads back.
TEST(CreateSQLServerDSN, WhatTheFilesCannotHoldIsRefused)
{
    const QString before = systemOdbcIni();
    // Reserved section names in any letter case are refused, as are names with leading or trailing
    // blanks and a 33-character name. A 32-character name passes below.
    for (const QString &name :
         {QStringLiteral("ODBC Data Sources"), QStringLiteral("odbc data sources"), QStringLiteral("ODBC"),
          QStringLiteral("Odbc"), QStringLiteral(" lead"), QStringLiteral("trail "), QString(33, QLatin1Char('n'))})
        EXPECT_FALSE(dsn::createSQLServerDSN(name, QStringLiteral("SRV1"), QStringLiteral("db"))) << qPrintable(name);
    // "Description=" and the value fill a line of the file to the byte.
    const qsizetype room = 998 - qsizetype(qstrlen("Description"));
    // 988 ASCII characters is one too many. U+00E9 takes two UTF-8 bytes, so 494 of them make 988
    // bytes, also one too many. Blanks at either end and a tab are refused as well.
    for (const QString &description :
         {QString(room + 1, QLatin1Char('d')), QString(10000, QLatin1Char('d')), QString(room / 2 + 1, QChar(0xE9)),
          QStringLiteral(" lead"), QStringLiteral("trail "), QStringLiteral("tab\there")})
        EXPECT_FALSE(dsn::createSQLServerDSN(QStringLiteral("Held"), QStringLiteral("SRV1"), QStringLiteral("db"),
                                             Variant(description)))
            << description.size();
    // A server name with a leading blank is refused, and so is a 2000-character database name.
    EXPECT_FALSE(dsn::createSQLServerDSN(QStringLiteral("Held"), QStringLiteral(" SRV1"), QStringLiteral("db")));
    EXPECT_FALSE(dsn::createSQLServerDSN(QStringLiteral("Held"), QStringLiteral("SRV1"), QString(2000, u'x')));
    EXPECT_EQ(systemOdbcIni(), before);

    // What fits is stored as given and reads back whole.
    for (const QString &description : {QString(room, QLatin1Char('d')), QString(room / 2, QChar(0xE9))}) {
        ASSERT_TRUE(dsn::createSQLServerDSN(QStringLiteral("Held"), QStringLiteral("SRV1"), QStringLiteral("db"),
                                            Variant(description)));
        EXPECT_EQ(OdbcInstaller::dataSourceAttribute(QStringLiteral("Held"), QStringLiteral("Description")),
                  description);
    }
    ASSERT_TRUE(dsn::createSQLServerDSN(QString(32, QLatin1Char('n')), QStringLiteral("SRV1"), QStringLiteral("db")));
    EXPECT_TRUE(dsn::dataSourceExists(QString(32, QLatin1Char('n'))));
}

// Guards against the server data source getting the wrong driver, keywords or items.
TEST(CreateSQLServerDSN, WritesThePostgreSQLDataSource)
{
    ASSERT_TRUE(dsn::createSQLServerDSN(QStringLiteral("Sales"), QStringLiteral("SRV1"), QStringLiteral("SalesDB")));
    // The SQL Server request is written with the PostgreSQL Unicode driver and the server under
    // Servername. No Description line is written when none was given.
    EXPECT_EQ(OdbcInstaller::dataSourceSettings(QStringLiteral("Sales")),
              QStringLiteral("Driver=PostgreSQL Unicode\nServername=SRV1\nDatabase=SalesDB\n"));

    ASSERT_TRUE(dsn::createSQLServerDSN(QStringLiteral("Sales2"), QStringLiteral("SRV1"), QStringLiteral("SalesDB"),
                                        Variant(QStringLiteral("Sales data"))));
    EXPECT_EQ(OdbcInstaller::dataSourceSettings(QStringLiteral("Sales2")),
              QStringLiteral("Driver=PostgreSQL Unicode\nServername=SRV1\nDatabase=SalesDB\nDescription=Sales data\n"));
    // The semicolon in the server value is refused, so no extra UID item can enter the data
    // source.
    EXPECT_FALSE(dsn::createSQLServerDSN(QStringLiteral("Sales3"), QStringLiteral("SRV1;UID=x"), QStringLiteral("d")));
}

// Guards against the raw form losing items, accepting a driver that is not there, or a missing name.
TEST(CreateDSN, TakesTheInstallersAttributeList)
{
    // Every item is "key=value" followed by a NUL, the last one included, as the next check spells
    // out.
    const QString attributes = dsn::attributeList({{QStringLiteral("DSN"), QStringLiteral("RawProbe")},
                                                   {QStringLiteral("Server"), QStringLiteral("db.example")},
                                                   {QStringLiteral("Database"), QStringLiteral("corvena")}});
    EXPECT_EQ(attributes, QStringLiteral("DSN=RawProbe") + QChar(0) + QStringLiteral("Server=db.example") + QChar(0)
                              + QStringLiteral("Database=corvena") + QChar(0));
    // createDSN maps "SQL Server" to the unixODBC driver and renames its Server keyword to
    // Servername, as the read-back shows.
    ASSERT_TRUE(dsn::createDSN(QStringLiteral("SQL Server"), attributes));
    EXPECT_EQ(OdbcInstaller::dataSourceAttribute(QStringLiteral("RawProbe"), QStringLiteral("Servername")),
              QStringLiteral("db.example"));

    // The project's own driver names pass as they are.
    ASSERT_TRUE(dsn::createDSN(QStringLiteral("PostgreSQL Unicode"),
                               dsn::attributeList({{QStringLiteral("DSN"), QStringLiteral("RawProbe2")},
                                                   {QStringLiteral("Servername"), QStringLiteral("h")}})));
    EXPECT_EQ(OdbcInstaller::dataSourceAttribute(QStringLiteral("RawProbe2"), QStringLiteral("Servername")),
              QStringLiteral("h"));

    // An unknown driver is refused, and its data source is not created.
    EXPECT_FALSE(dsn::createDSN(QStringLiteral("No Such Driver"),
                                dsn::attributeList({{QStringLiteral("DSN"), QStringLiteral("RawProbe3")}})));
    // An attribute list with no DSN item is refused.
    EXPECT_FALSE(dsn::createDSN(QStringLiteral("SQL Server"),
                                dsn::attributeList({{QStringLiteral("Server"), QStringLiteral("x")}})));
    EXPECT_FALSE(OdbcInstaller::dataSourceExists(QStringLiteral("RawProbe3")));
}
