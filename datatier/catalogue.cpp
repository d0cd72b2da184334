/*
 * Turns a name a caller gives into the catalogue's own spelling of that table, and can also return
 * the table's column names. Catalogue::table takes a pooled connection, finds the name with
 * findTable and, when asked, the columns with columnsOf. A driver error becomes a DatabaseError,
 * and the result stays empty. Both lookups are cached under the connection's catalogue key; a
 * connection without such a key asks the driver every time.
 */
#include "datatier/catalogue.h"

#include "platform/odbc/cataloguecache.h"
#include "platform/odbc/connectionpool.h"
#include "platform/odbc/dialect.h"
#include "platform/odbc/odbcconnection.h"
#include "platform/odbc/odbcerror.h"
#include "platform/odbc/odbcstatement.h"
#include "platform/recordset/recordset.h"
#include "platform/values/error.h"

namespace hv {

namespace {

using odbc::CatalogueCache;

// A name missing from the kept list is looked up again: the table may be new.
QString findTable(odbc::OdbcConnection &connection, const QString &name, bool withViews)
{
    // With no catalogue key there is no cache entry to share, so the driver lists the tables on
    // each call.
    if (connection.catalogueKey().isEmpty())
        return Catalogue::among(connection.tableNames(withViews), name);
    const QString key =
        CatalogueCache::key(connection.catalogueKey(), withViews ? u"tables+views" : u"tables");
    if (const auto known = CatalogueCache::find(key)) {
        const QString found = Catalogue::among(*known, name);
        // Only a hit returns early. A cached miss falls through to a fresh listing, which then
        // replaces the cached list.
        if (!found.isEmpty())
            return found;
    }
    const QStringList names = connection.tableNames(withViews);
    CatalogueCache::store(key, names);
    return Catalogue::among(names, name);
}

QStringList columnsOf(odbc::OdbcConnection &connection, const QString &table)
{
    const QString key = connection.catalogueKey().isEmpty()
                            ? QString()
                            : CatalogueCache::key(connection.catalogueKey(), u"columns", table);
    if (!key.isEmpty())
        if (const auto known = CatalogueCache::find(key))
            return *known;
    odbc::OdbcStatement statement(connection);
    // The condition 1 = 0 returns no rows, so the statement yields only the result description,
    // and the column names are read from that.
    statement.executeDirect(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(odbc::Dialect::quoteIdentifier(table)));
    QStringList columns;
    for (SQLUSMALLINT c = 1; c <= statement.columnCount(); ++c)
        columns.append(statement.describe(c).name);
    if (!key.isEmpty())
        CatalogueCache::store(key, columns);
    return columns;
}

} // namespace

QString Catalogue::table(const QString &connectionString, const QString &name, bool withViews, QStringList *columns)
{
    QString found;
    tryStep([&] {
        try {
            odbc::PooledConnection connection(connectionString);
            found = findTable(connection, name, withViews);
            if (!found.isEmpty() && columns)
                *columns = columnsOf(connection, found);
        } catch (const odbc::OdbcError &e) {
            // The driver's refusal as the database error that callers test.
            raiseError(rserr::DatabaseError, e.description());
        }
    });
    return found;
}

QString Catalogue::among(const QStringList &names, const QString &name)
{
    // The first match wins, ignoring letter case: 'liststatus' among {"ListStatus"} gives
    // "ListStatus".
    for (const QString &n : names)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return n;
    return {};
}

} // namespace hv
