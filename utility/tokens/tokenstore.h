#pragma once

#include "platform/values/variant.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace hv {
class Recordset;
}

namespace hv::utility {

// The token store over a caller's data source, on this machine: table
// Tokens read into a client-side, batch-optimistic recordset and its pending
// changes written back. Nothing here raises to its caller.
namespace tokenstore {

inline constexpr const char *kTokensTable = "Tokens";

// The columns of Tokens, in order.
QStringList tokenColumns();

// A data source name that cannot add items to a connection string: no ';',
// '{', '}', '=' or control characters, and not empty.
bool acceptableDataSourceName(const QString &name);

// The table's rows, or those whose field equals the value (a bound parameter;
// a number when it reads as one and the column holds numbers). A recordset
// that is not open when the table is not Tokens, the field is not one of its
// columns, the name is refused or the database cannot be read.
Variant GetRecords(const Variant &DataSourceName, const Variant &TableName,
                   const Variant &FieldName = Variant::missing(), const Variant &FieldValue = Variant::missing());

// The outcome of a write: number 0 when every step worked.
struct WriteResult
{
    qint32 number = 0;
    QString description;
    bool ok() const { return number == 0; }
};
WriteResult writeRecords(const QString &DataSourceName, const std::shared_ptr<Recordset> &rs,
                         const Variant &CounterName = Variant::missing(),
                         const Variant &KeyFieldName = Variant::missing());

// writeRecords as text: empty, or "UpdateRecords error <n>: <description>".
Variant UpdateRecords(const QString &DataSourceName, const std::shared_ptr<Recordset> &rs,
                      const Variant &CounterName = Variant::missing(), const Variant &KeyFieldName = Variant::missing());

// The next value of a counter of table UniqueID, drawn atomically; 0 when it
// cannot be drawn.
qint32 GetUniqueID(const QString &DataSourceName, const QString &CounterName);

// The connection string of a data source, with the user and password it keeps.
QString connectionStringFor(const QString &DataSourceName);

// Set-up: creates table Tokens (with its names unique regardless of letter
// case) in a data source when it is not there yet. False with the reason in
// `error` when it cannot.
bool createTokensTable(const QString &DataSourceName, QString *error = nullptr);
bool createTokensTable(const QString &DataSourceName, const QString &uid, const QString &pwd, QString *error);

} // namespace tokenstore

} // namespace hv::utility
