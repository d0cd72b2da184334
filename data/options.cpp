#include "data/datarules.h"

#include "data/datarules_p.h"
#include "values/conversion.h"
#include "values/error.h"
#include "odbc/dialect.h"

namespace hv::data {

Variant DataRules::GetDBoption(const Variant &ThisDatabase, const Variant &OptionCategory, const Variant &OptionItem,
                               const Variant &OptionDefault)
{
    clearError();
    auto rs = std::make_shared<Recordset>();
    // Without a connection the default is answered and the connection's error stays.
    if (!openRecordset(rs, cstr(ThisDatabase),
                       odbc::sql("SELECT * FROM {Options} WHERE {Category} = ? AND {Item} = ?"),
                       adUseClient, adOpenForwardOnly, adLockReadOnly,
                       {Variant(cstr(OptionCategory)), Variant(cstr(OptionItem))}))
        return OptionDefault;
    Variant result;
    if (!tryStep([&] { rs->moveFirst(); })) {
        result = OptionDefault;
        SetDBoption(ThisDatabase, OptionCategory, OptionItem, OptionDefault);
    } else {
        clearError();
        const Variant stored = rs->value(QStringLiteral("Value"));
        // A Null value reads as an empty text; the row is left as it is.
        result = stored.isNull() ? Variant(QString()) : Variant(cstr(stored));
        clearError();
    }
    tryStep([&] { rs->close(); });
    return result;
}

void DataRules::SetDBoption(const Variant &ThisDatabase, const Variant &OptionCategory, const Variant &OptionItem,
                            const Variant &OptionValue)
{
    const QString database = cstr(ThisDatabase);
    auto rs = std::make_shared<Recordset>();
    if (!openRecordset(rs, database,
                       odbc::sql("SELECT * FROM {Options} WHERE {Category} = ? AND {Item} = ?"),
                       adUseServer, adOpenKeyset, adLockOptimistic,
                       {Variant(cstr(OptionCategory)), Variant(cstr(OptionItem))}))
        return;
    qint32 count = 0;
    tryStep([&] { count = rs->recordCount(); });
    // An existing option keeps its OptionID: the administration program finds
    // option rows by it. Only a new row draws one.
    if (count > 0) {
        tryStep([&] { rs->moveFirst(); });
    } else {
        tryStep([&] { rs->addNew(); });
        const qint32 id = GetUniqueID(database, QStringLiteral("OptionID"));
        if (id == 0) {
            tryStep([&] { rs->cancelUpdate(); }); // no row under the key 0
            return;
        }
        tryStep([&] { rs->setValue(QStringLiteral("OptionID"), Variant(id)); });
    }
    tryStep([&] { rs->setValue(QStringLiteral("Category"), Variant(cstr(OptionCategory))); });
    tryStep([&] { rs->setValue(QStringLiteral("Item"), Variant(cstr(OptionItem))); });
    tryStep([&] {
        rs->setValue(QStringLiteral("Value"), OptionValue.isNull() ? OptionValue : Variant(cstr(OptionValue)));
    });
    tryStep([&] { rs->update(); });
    tryStep([&] { rs->close(); });
}

} // namespace hv::data
