#include "db/defaultdatabase.h"
#include "platform/odbc/odbcconnection.h"
#include "platform/odbc/odbcinstaller.h"
#include "platform/odbc/odbcstatement.h"
#include "testsupport/sandbox.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using hv::db::DefaultDatabase;
using hv::odbc::OdbcInstaller;

namespace {

class DefaultDatabaseTest : public testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("XDG_DATA_HOME", hv::test::Sandbox::newFolder("xdgdata").toUtf8());
    }
    void TearDown() override
    {
        if (OdbcInstaller::dataSourceExists(DefaultDatabase::dataSourceName()))
            OdbcInstaller::removeDataSource(DefaultDatabase::driverName(), DefaultDatabase::dataSourceName());
    }

    static QString connectionString() { return QStringLiteral("server=;uid=;pwd=;dsn=HVCorvena"); }

    static qint64 programmes()
    {
        hv::odbc::OdbcConnection connection(connectionString());
        hv::odbc::OdbcStatement statement(connection);
        statement.executeDirect("SELECT COUNT(*) FROM \"ListProgrammes\"");
        statement.fetch();
        return statement.integer(1).value_or(-1);
    }
};

} // namespace

// The first run makes the data source and its database in the user's data
// folder; a second run must leave both as they are, data included.
TEST_F(DefaultDatabaseTest, FirstRunCreatesSecondRunLeavesAlone)
{
    const auto first = DefaultDatabase::ensure();
    EXPECT_EQ(first.outcome, DefaultDatabase::Outcome::Created);
    EXPECT_TRUE(first.path.endsWith("/Halvenor/HVCorvena.db"));
    EXPECT_TRUE(first.path.startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
    EXPECT_TRUE(QFileInfo::exists(first.path));
    EXPECT_EQ(OdbcInstaller::dataSourceAttribute("HVCorvena", "Database"), first.path);

    {
        hv::odbc::OdbcConnection connection(connectionString());
        connection.execute("INSERT INTO \"ListProgrammes\" VALUES (2, 'Mine', 1)");
    }
    const QDateTime modified = QFileInfo(first.path).lastModified();

    const auto second = DefaultDatabase::ensure();
    EXPECT_EQ(second.outcome, DefaultDatabase::Outcome::AlreadyPresent);
    EXPECT_EQ(programmes(), 2);
    EXPECT_EQ(QFileInfo(first.path).lastModified(), modified);
}

// A database file that outlived its data source is registered again, not replaced.
TEST_F(DefaultDatabaseTest, ExistingDatabaseIsNeverOverwritten)
{
    const auto first = DefaultDatabase::ensure();
    {
        hv::odbc::OdbcConnection connection(connectionString());
        connection.execute("INSERT INTO \"ListProgrammes\" VALUES (2, 'Mine', 1)");
    }
    OdbcInstaller::removeDataSource("SQLite3", "HVCorvena");

    const auto again = DefaultDatabase::ensure();
    EXPECT_EQ(again.outcome, DefaultDatabase::Outcome::SourceRegistered);
    EXPECT_EQ(again.path, first.path);
    EXPECT_EQ(programmes(), 2);
}

// A data source whose database file went missing gets a fresh database there.
TEST_F(DefaultDatabaseTest, MissingFileOfExistingSourceIsCreated)
{
    const auto first = DefaultDatabase::ensure();
    ASSERT_TRUE(QFile::remove(first.path));
    const auto again = DefaultDatabase::ensure();
    EXPECT_EQ(again.outcome, DefaultDatabase::Outcome::DatabaseCreated);
    EXPECT_EQ(programmes(), 1); // the starter row of a new database
}

TEST_F(DefaultDatabaseTest, CreatingOverAnExistingFileIsRefused)
{
    const QString path = hv::test::Sandbox::newFolder("refuse") + "/x.db";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a database");
    file.close();
    EXPECT_THROW(DefaultDatabase::createDatabaseFile(path), std::runtime_error);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "not a database");
}

// Guards against a default database nobody can log on to: made with the
// administrator's password, it holds that one account; a database already
// there is never given a second one.
TEST_F(DefaultDatabaseTest, ANewDatabaseGetsItsFirstAdministratorOnce)
{
    EXPECT_TRUE(DefaultDatabase::databaseMissing());
    const auto first = DefaultDatabase::ensure(QStringLiteral("opening day"));
    EXPECT_EQ(first.outcome, DefaultDatabase::Outcome::Created);
    EXPECT_FALSE(DefaultDatabase::databaseMissing());
    auto users = [] {
        hv::odbc::OdbcConnection connection(connectionString());
        hv::odbc::OdbcStatement statement(connection);
        statement.executeDirect("SELECT \"Name\", \"Security\" FROM \"Users\"");
        QStringList out;
        while (statement.fetch())
            out << statement.text(1).value_or("") + "/" + QString::number(statement.integer(2).value_or(-1));
        return out;
    };
    EXPECT_EQ(users(), QStringList{"Administrator/8"});
    EXPECT_EQ(DefaultDatabase::ensure(QStringLiteral("other")).outcome, DefaultDatabase::Outcome::AlreadyPresent);
    EXPECT_EQ(users(), QStringList{"Administrator/8"});
}
