/*
 * Inspects a database through an open ODBC connection without writing to it. run compares the
 * connection's table names with every schema object name, ignoring case, and counts rows in two
 * tables only when nothing is missing. On PostgreSQL it also asks the server whether this
 * backend's session uses TLS. lines turns the fields that run filled into report sentences, so run
 * comes first.
 */
#include "tools/dbsetup/databasecheck.h"

#include "db/schema.h"
#include "platform/odbc/dialect.h"
#include "platform/odbc/odbcconnection.h"
#include "platform/odbc/odbcstatement.h"

namespace hv::dbsetup {

namespace {

// The braces mark the table name for the dialect's translation. A query that returns no row, or a
// null count, gives 0.
qint64 count(odbc::OdbcConnection &connection, const char *table)
{
    odbc::OdbcStatement statement(connection);
    statement.executeDirect(odbc::Dialect::statement(QStringLiteral("SELECT COUNT(*) FROM {%1}").arg(QLatin1String(table))));
    return statement.fetch() ? statement.integer(1).value_or(0) : 0;
}

} // namespace

DatabaseCheck DatabaseCheck::run(odbc::OdbcConnection &connection)
{
    DatabaseCheck check;
    const QStringList present = connection.tableNames();
    // Each schema name lands on one side only: found sets anyTable, absent goes to missing. So
    // complete() holds only when at least one name matched and none is missing.
    for (const QString &name : db::Schema::objectNames()) {
        if (present.contains(name, Qt::CaseInsensitive))
            check.anyTable = true;
        else
            check.missing.append(name);
    }
    if (check.complete()) {
        check.accounts = count(connection, "Users");
        check.projects = count(connection, "Projects");
    }
    // tls stays unset on other engines, and when pg_stat_ssl has no row for this backend. lines
    // then writes no sentence about encryption.
    if (connection.dialect().engine() == odbc::Engine::PostgreSQL) {
        odbc::OdbcStatement statement(connection);
        statement.executeDirect(QStringLiteral("SELECT CASE WHEN ssl THEN 1 ELSE 0 END FROM pg_stat_ssl "
                                               "WHERE pid = pg_backend_pid()"));
        if (statement.fetch())
            check.tls = statement.integer(1).value_or(0) != 0;
    }
    return check;
}

QStringList DatabaseCheck::lines(const QString &dataSource) const
{
    QStringList out;
    if (tls)
        out << (*tls ? QStringLiteral("The connection is encrypted (TLS).")
                     : QStringLiteral("The connection is not encrypted: the server offers no TLS, or the data source "
                                      "does not ask for it (with --sslmode require it refuses a connection without "
                                      "TLS)."));
    // No tables at all takes precedence over a partial list. The counts are only printed for a
    // complete schema, the only case in which run filled them.
    if (!anyTable)
        out << QStringLiteral("The data source \"%1\" holds no Corvena tables.").arg(dataSource);
    else if (!missing.isEmpty())
        out << QStringLiteral("The data source \"%1\" lacks these Corvena tables and views: %2.")
                   .arg(dataSource, missing.join(QStringLiteral(", ")));
    else
        out << QStringLiteral("The data source \"%1\" holds every Corvena table and view: %2 accounts, %3 projects.")
                   .arg(dataSource)
                   .arg(accounts)
                   .arg(projects);
    return out;
}

} // namespace hv::dbsetup
