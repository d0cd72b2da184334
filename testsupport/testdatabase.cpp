#include "testsupport/testdatabase.h"

#include "db/schema.h"
#include "platform/odbc/connectionpool.h"
#include "platform/odbc/connectionstring.h"
#include "platform/odbc/dialect.h"
#include "platform/odbc/odbcinstaller.h"
#include "platform/odbc/odbcstatement.h"
#include "platform/settings/settingsstore.h"
#include "testsupport/sandbox.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QHash>

#include <atomic>

namespace hv::test {

namespace {

std::atomic<int> counter{0};

QString env(const char *name)
{
    return qEnvironmentVariable(name);
}

QString pgAdminConnectionString(const PgServerAddress &server, const QString &database)
{
    odbc::ConnectionString cs;
    cs.add(QStringLiteral("Driver"), QStringLiteral("PostgreSQL Unicode"));
    cs.add(QStringLiteral("Servername"), server.host);
    cs.add(QStringLiteral("Port"), server.port);
    cs.add(QStringLiteral("Database"), database);
    cs.add(QStringLiteral("UID"), server.user);
    cs.add(QStringLiteral("PWD"), server.password);
    return cs.toString();
}

// The server's "postgres" database, for making and dropping test databases:
// one connection a program keeps, since each new one is a new server backend
// and a test program makes and drops a database for each of its tests. A kept
// connection that was lost (a server restarted meanwhile) is made again. Kept
// to the end of the process on purpose: the ODBC environment may be gone
// before a static's destructor would close it.
odbc::OdbcConnection &adminConnection(const PgServerAddress &server)
{
    static auto *connections = new QHash<QString, odbc::OdbcConnection *>;
    odbc::OdbcConnection *&connection = (*connections)[server.host + u':' + server.port + u':' + server.user];
    if (connection) {
        try {
            connection->execute(QStringLiteral("SELECT 1"));
            return *connection;
        } catch (const std::exception &) {
            if (connection->alive())
                throw;
        }
        delete connection;
        connection = nullptr;
    }
    connection = new odbc::OdbcConnection(pgAdminConnectionString(server, QStringLiteral("postgres")));
    return *connection;
}

// A database with the schema, made once on a server and copied for each test
// that wants one: making the schema took most of a PostgreSQL test's time.
// Named by the schema's text, so a changed schema never meets an old copy;
// the first test process to need it makes it while the others wait. Looked
// for each time: a program may meet more than one server (a test that starts
// one of its own).
QString schemaTemplate(odbc::OdbcConnection &admin, const PgServerAddress &server)
{
    static const QString name =
        QStringLiteral("hvt_schema_")
        + QString::fromLatin1(
            QCryptographicHash::hash(db::Schema::sqlText().toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
    const auto there = [&] {
        odbc::OdbcStatement exists(admin);
        exists.executeDirect(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = '%1'").arg(name));
        return exists.fetch();
    };
    if (there())
        return name;
    admin.execute(QStringLiteral("SELECT pg_advisory_lock(48151623)"));
    try {
        if (!there()) {
            const QString building = name + QStringLiteral("_new");
            admin.execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(building));
            admin.execute(QStringLiteral("CREATE DATABASE %1").arg(building));
            {
                odbc::OdbcConnection connection(pgAdminConnectionString(server, building));
                db::Schema::create(connection);
            }
            // Only a whole schema takes the name others copy.
            admin.execute(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(building, name));
        }
    } catch (...) {
        admin.execute(QStringLiteral("SELECT pg_advisory_unlock(48151623)"));
        throw;
    }
    admin.execute(QStringLiteral("SELECT pg_advisory_unlock(48151623)"));
    return name;
}

} // namespace

std::vector<TestEngine> allEngines()
{
    return {TestEngine::SQLite, TestEngine::PostgreSQL};
}

std::string engineName(TestEngine engine)
{
    return engine == TestEngine::SQLite ? "SQLite" : "PostgreSQL";
}

bool engineAvailable(TestEngine engine)
{
    if (engine == TestEngine::SQLite)
        return true;
    return !env("HV_TEST_PG_PORT").isEmpty() && !env("HV_TEST_PG_USER").isEmpty();
}

TestDatabase::TestDatabase(TestEngine engine, bool withSchema) : m_engine(engine)
{
    if (engine == TestEngine::PostgreSQL)
        m_server = PgServerAddress::fromEnvironment();
    create(withSchema);
}

TestDatabase::TestDatabase(const PgServerAddress &server, bool withSchema)
    : m_engine(TestEngine::PostgreSQL), m_server(server)
{
    create(withSchema);
}

void TestDatabase::create(bool withSchema)
{
    const QString tag = QString::number(QCoreApplication::applicationPid()) + u'_' + QString::number(++counter);
    m_dsn = QStringLiteral("hvtest_") + tag;
    if (m_engine == TestEngine::SQLite) {
        m_uid = QStringLiteral("tester");
        m_pwd = QStringLiteral("unused");
        m_databaseName = Sandbox::newFolder(QStringLiteral("sqlite")) + QStringLiteral("/corvena.db");
        {
            // Made as the set-up makes a database: a connection through the data source opens existing files only.
            odbc::ConnectionString file;
            file.add(QStringLiteral("Driver"), QStringLiteral("SQLite3"));
            file.add(QStringLiteral("Database"), m_databaseName);
            odbc::OdbcConnection make(file.toString());
        }
        odbc::OdbcInstaller::addDataSource(
            QStringLiteral("SQLite3"), m_dsn,
            {{QStringLiteral("Database"), m_databaseName}, {QStringLiteral("Timeout"), QStringLiteral("30000")}});
    } else {
        m_uid = m_server.user;
        m_pwd = m_server.password;
        m_databaseName = QStringLiteral("hvt_") + tag;
        odbc::OdbcConnection &admin = adminConnection(m_server);
        const QString copied = withSchema ? schemaTemplate(admin, m_server) : QString();
        // Copied file by file: the default copies the template through the
        // write-ahead log, several times slower for a database this small.
        admin.execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY")
                          .arg(odbc::Dialect::quoteIdentifier(m_databaseName),
                               copied.isEmpty() ? QStringLiteral("template1") : copied));
        odbc::OdbcInstaller::addDataSource(QStringLiteral("PostgreSQL Unicode"), m_dsn,
                                           {{QStringLiteral("Servername"), m_server.host},
                                            {QStringLiteral("Port"), m_server.port},
                                            {QStringLiteral("Database"), m_databaseName}});
    }
    if (withSchema && m_engine == TestEngine::SQLite) {
        auto connection = connect();
        db::Schema::create(*connection);
    }
}

TestDatabase::~TestDatabase()
{
    try {
        if (m_engine == TestEngine::SQLite) {
            odbc::OdbcInstaller::removeDataSource(QStringLiteral("SQLite3"), m_dsn);
            QFile::remove(m_databaseName);
        } else {
            odbc::OdbcInstaller::removeDataSource(QStringLiteral("PostgreSQL Unicode"), m_dsn);
            // The server would wait a tenth of a second for each backend that
            // a connection of ours still holds open in the pool.
            odbc::ConnectionPool::clear();
            adminConnection(m_server).execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)")
                                                  .arg(odbc::Dialect::quoteIdentifier(m_databaseName)));
        }
    } catch (const std::exception &e) {
        ADD_FAILURE() << "cleaning up the test database failed: " << e.what();
    }
}

QString TestDatabase::connectionString() const
{
    odbc::ConnectionString cs;
    cs.add(QStringLiteral("server"), QString());
    cs.add(QStringLiteral("uid"), m_uid);
    cs.add(QStringLiteral("pwd"), m_pwd);
    cs.add(QStringLiteral("dsn"), m_dsn);
    return cs.toString();
}

std::unique_ptr<odbc::OdbcConnection> TestDatabase::connect() const
{
    return std::make_unique<odbc::OdbcConnection>(connectionString());
}

void useDatabaseSettings(const QStringList &applications, const TestDatabase &db)
{
    qputenv("XDG_CONFIG_HOME", Sandbox::newFolder(QStringLiteral("config")).toUtf8());
    for (const QString &application : applications) {
        SettingsStore::saveSetting(application, QStringLiteral("Database"), QStringLiteral("UID"), db.uid());
        SettingsStore::saveSetting(application, QStringLiteral("Database"), QStringLiteral("PWD"), db.pwd());
    }
}

void useDatabaseSettings(const QString &application, const TestDatabase &db)
{
    useDatabaseSettings(QStringList{application}, db);
}

void useLogonTierSettings(const TestDatabase &db)
{
    SettingsStore::saveSetting(QStringLiteral("HVLogonDB"), QStringLiteral("Database"), QStringLiteral("UID"),
                               db.uid());
    SettingsStore::saveSetting(QStringLiteral("HVLogonDB"), QStringLiteral("Database"), QStringLiteral("PWD"),
                               db.pwd());
    useCheapPasswordHashes();
}

void useCheapPasswordHashes()
{
    SettingsStore::saveSetting(QStringLiteral("HVLogonDB"), QStringLiteral("Security"),
                               QStringLiteral("PasswordHashOperations"), QStringLiteral("1"));
    SettingsStore::saveSetting(QStringLiteral("HVLogonDB"), QStringLiteral("Security"),
                               QStringLiteral("PasswordHashMemory"), QStringLiteral("8192"));
}

void EngineTest::SetUp()
{
    const TestEngine engine = GetParam();
    if (!engineAvailable(engine)) {
        if (!env("HV_TEST_REQUIRE_PG").isEmpty())
            FAIL() << "the test command promised a PostgreSQL server, but HV_TEST_PG_* is not set";
        GTEST_SKIP() << engineName(engine) << " is not running for this test run";
    }
}

TestDatabase &EngineTest::db()
{
    if (!m_db)
        m_db = std::make_unique<TestDatabase>(GetParam());
    return *m_db;
}

} // namespace hv::test
