/*
 * Test helpers for token data. KeptCredentialsSource supplies a data source name that opens
 * without a user or password. On PostgreSQL it registers an extra ODBC data source carrying the
 * server's address and credentials, and removes it again in its destructor. TokenSource creates
 * the Tokens table through the token store on that name, then inserts and reads rows through the
 * test database's own connections. The members must be built in order: the test database, then the
 * kept source, then its name.
 */
#include "utility/tokens/tests/tokenfixture.h"

#include "platform/odbc/dialect.h"
#include "platform/odbc/odbcconnection.h"
#include "platform/odbc/odbcinstaller.h"
#include "platform/odbc/odbcstatement.h"
#include "utility/tokens/tokenstore.h"

namespace hv::test {

KeptCredentialsSource::KeptCredentialsSource(TestDatabase &db) : m_dsn(db.dsn())
{
    // On SQLite the test database's own name is kept and nothing is registered.
    if (db.engine() == TestEngine::PostgreSQL) {
        auto connection = db.connect();
        odbc::OdbcStatement statement(*connection);
        // The test database's name is looked up so the extra data source points at the same
        // database.
        statement.execute(QStringLiteral("SELECT current_database()"));
        statement.fetch();
        const QString database = statement.text(1).value_or(QString());
        const PgServerAddress server = PgServerAddress::fromEnvironment();
        // The suffix keeps the extra source apart from the test's own: a source named X gets a
        // companion named X_kept.
        m_dsn = db.dsn() + QStringLiteral("_kept");
        odbc::OdbcInstaller::addDataSource(QStringLiteral("PostgreSQL Unicode"), m_dsn,
                                           {{QStringLiteral("Servername"), server.host},
                                            {QStringLiteral("Port"), server.port},
                                            {QStringLiteral("Database"), database},
                                            {QStringLiteral("Username"), server.user},
                                            {QStringLiteral("Password"), server.password}});
        // Marks the extra source for removal in the destructor.
        m_alias = true;
    }
}

KeptCredentialsSource::~KeptCredentialsSource()
{
    if (m_alias)
        odbc::OdbcInstaller::removeDataSource(QStringLiteral("PostgreSQL Unicode"), m_dsn);
}

// Members are initialized in declaration order, and m_source is declared before m_dsn, so m_dsn
// can be read from it.
TokenSource::TokenSource(TestDatabase &db) : m_db(db), m_source(db), m_dsn(m_source.dsn())
{
    QString error;
    if (!utility::tokenstore::createTokensTable(m_dsn, &error))
        ADD_FAILURE() << "the Tokens table cannot be made: " << error.toStdString();
}

TokenSource::~TokenSource() = default;

QStringList TokenSource::names() const
{
    // Reads go through the test database's connection, not through the extra data source.
    auto connection = m_db.connect();
    odbc::OdbcStatement statement(*connection);
    statement.execute(odbc::sql("SELECT {TokenName} FROM {Tokens} ORDER BY {TokenName}"));
    QStringList out;
    while (statement.fetch())
        out.append(statement.text(1).value_or(QString()));
    return out;
}

void TokenSource::insert(const QString &name, int active)
{
    auto connection = m_db.connect();
    odbc::OdbcStatement statement(*connection);
    statement.execute(odbc::sql("INSERT INTO {Tokens} ({TokenName}, {TokenDescription}, {Active}, {CreatedBy}) "
                                "VALUES (?, ?, ?, ?)"),
                      {{name}, {QStringLiteral("About ") + name}, {qint64(active)}, {QStringLiteral("fixture")}});
}

QString TokenSource::value(const QString &name, const QString &column) const
{
    // An unknown column gives empty text before any query is run, so only a name from tokenColumns
    // is put into the SQL.
    if (!utility::tokenstore::tokenColumns().contains(column))
        return {};
    auto connection = m_db.connect();
    odbc::OdbcStatement statement(*connection);
    // Columns whose names end in "Date" are read as timestamps, and a NULL gives empty text.
    const bool isDate = column.endsWith(QStringLiteral("Date"));
    statement.execute(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                          .arg(odbc::Dialect::quoteIdentifier(column), odbc::Dialect::quoteIdentifier(QStringLiteral("Tokens")),
                               odbc::Dialect::quoteIdentifier(QStringLiteral("TokenName"))),
                      {{name}});
    // A name with no row gives empty text.
    if (!statement.fetch())
        return {};
    if (isDate) {
        const auto stamp = statement.timestamp(1);
        return stamp ? stamp->toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : QString();
    }
    return statement.text(1).value_or(QString());
}

} // namespace hv::test
