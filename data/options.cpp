#include "data/datarules.h"

#include "data/datarules_p.h"
#include "platform/values/conversion.h"
#include "platform/values/error.h"
#include "platform/odbc/dialect.h"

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
    writeOption(cstr(ThisDatabase), OptionCategory, OptionItem, OptionValue);
}

} // namespace hv::data
