#include "datatier/counterrule.h"

#include "platform/odbc/connectionpool.h"
#include "platform/odbc/odbcconnection.h"
#include "platform/odbc/odbcerror.h"
#include "platform/odbc/odbcstatement.h"
#include "platform/odbc/odbcvalue.h"

#include <optional>

namespace hv {

namespace {

// The draw's statements, in whatever transaction the caller chose for them.
std::optional<qint64> drawn(odbc::OdbcConnection &connection, const odbc::Dialect::CounterStatements &statements,
                            const QString &uniqueName, qint32 count)
{
    const odbc::Parameter name = odbc::OdbcValue::parameter(Variant(uniqueName));
    odbc::OdbcStatement add(connection);
    add.execute(statements.add, {name, odbc::OdbcValue::parameter(Variant(count))});
    if (statements.read.isEmpty()) {
        if (add.fetch())
            return add.integer(1);
        return std::nullopt; // at the end of its range: nothing changed
    }
    if (add.rowCount() != 1)
        return std::nullopt;
    odbc::OdbcStatement read(connection);
    read.execute(statements.read, {name});
    if (read.fetch())
        return read.integer(1);
    return std::nullopt;
}

} // namespace

qint32 CounterRule::draw(odbc::OdbcConnection &connection, const QString &uniqueName, qint32 count)
{
    if (count < 1)
        return 0;
    const odbc::Dialect::CounterStatements statements = connection.dialect().counterStatements();
    std::optional<qint64> value;
    if (connection.inTransaction() || statements.read.isEmpty()) {
        // One statement: in autocommit mode the server commits it as it
        // ends, so the row is held for that statement alone.
        value = drawn(connection, statements, uniqueName, count);
    } else {
        // Two statements that must see no other writer in between. SQLite
        // writes one at a time anyway; the lock ends with these two.
        odbc::Transaction transaction(connection);
        value = drawn(connection, statements, uniqueName, count);
        transaction.commit();
    }
    if (!value || *value < count || *value > 2147483647)
        return 0;
    return qint32(*value - count + 1);
}

qint32 CounterRule::draw(const QString &connectionString, const QString &uniqueName, qint32 count)
{
    try {
        odbc::PooledConnection connection(connectionString);
        return draw(*connection, uniqueName, count);
    } catch (const odbc::OdbcError &) {
        return 0;
    }
}

} // namespace hv
