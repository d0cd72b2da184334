/*
 * Registers Database with the component registry under its progId when the file's statics are
 * initialized. Each of its two calls passes straight through to the token store: one reads a table
 * into a recordset, the other writes a recordset's pending changes. A failed write is turned into
 * a negative error number that is also left as the current error.
 */
#include "utility/tokens/database.h"

#include "platform/component/componentregistry.h"
#include "platform/recordset/recordset.h"
#include "platform/values/error.h"
#include "utility/tokens/tokenstore.h"

namespace hv::utility {

namespace {

// Registration happens as a side effect of initializing this bool; naming it in the constructor
// keeps the compiler from warning that it is unused.
const bool registered = ComponentRegistry::registerClass(QString::fromLatin1(Database::progId),
                                                         [] { return std::make_shared<Database>(); });

} // namespace

Database::Database()
{
    Q_UNUSED(registered);
}

QString Database::typeName() const
{
    return QStringLiteral("Database");
}

Variant Database::GetRecords(QString &DataSourceName, QString &TableName)
{
    return tokenstore::GetRecords(Variant(DataSourceName), Variant(TableName));
}

Variant Database::UpdateRecords(QString &DataSourceName, Variant &Records)
{
    std::shared_ptr<Recordset> rs;
    // A Records that holds no object leaves rs null, and the null pointer is passed to
    // writeRecords.
    if (Records.isObject())
        rs = Records.objectAs<Recordset>();
    const tokenstore::WriteResult result = tokenstore::writeRecords(DataSourceName, rs);
    if (result.ok())
        return Variant(qint32(0));
    // The contract is a negative number for a failure.
    const qint32 number = result.number < 0 ? result.number : -result.number;
    setError(number, result.description);
    return Variant(number);
}

} // namespace hv::utility
