#include "datatier/counterrule.h"

#include "platform/odbc/connectionpool.h"
#include "platform/odbc/odbcconnection.h"
#include "platform/odbc/odbcerror.h"
#include "platform/odbc/odbcstatement.h"
#include "platform/odbc/odbcvalue.h"

namespace hv {

qint32 CounterRule::draw(odbc::OdbcConnection &connection, const QString &uniqueName, qint32 count)
{
    if (count < 1)
        return 0;
    const odbc::Dialect::CounterStatements statements = connection.dialect().counterStatements();
    const odbc::Parameter name = odbc::OdbcValue::parameter(Variant(uniqueName));
    odbc::OdbcStatement add(connection);
    add.execute(statements.add, {name, odbc::OdbcValue::parameter(Variant(count))});
    std::optional<qint64> value;
    if (statements.read.isEmpty()) {
        if (add.fetch())
            value = add.integer(1);
    } else {
        if (add.rowCount() != 1)
            return 0; // at the end of its range: nothing changed
        odbc::OdbcStatement read(connection);
        read.execute(statements.read, {name});
        if (read.fetch())
            value = read.integer(1);
    }
    if (!value || *value < count || *value > 2147483647)
        return 0;
    return qint32(*value - count + 1);
}

qint32 CounterRule::draw(const QString &connectionString, const QString &uniqueName, qint32 count)
{
    try {
        odbc::PooledConnection connection(connectionString);
        odbc::Transaction transaction(connection);
        const qint32 value = draw(*connection, uniqueName, count);
        transaction.commit();
        return value;
    } catch (const odbc::OdbcError &) {
        return 0;
    }
}

} // namespace hv
