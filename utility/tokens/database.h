#pragma once

#include "platform/values/variant.h"

#include <QString>

namespace hv::utility {

// "HVutility.Database": the data object the token dialogs create on the
// server they are given, doing the token store's work on that machine. Made
// through component creation, so a server other than this machine fails as
// every component's creation does.
class Database : public VariantObject
{
public:
    static constexpr const char *progId = "HVutility.Database";

    Database();
    QString typeName() const override;

    // A recordset of all rows of the table (only Tokens is served); raises
    // nothing: a failure gives a recordset that is not open.
    Variant GetRecords(QString &DataSourceName, QString &TableName);
    // Writes the recordset's pending changes. 0 on success; on failure a
    // negative error number, with the error also left as the thread's
    // current error for its description.
    Variant UpdateRecords(QString &DataSourceName, Variant &Records);
};

} // namespace hv::utility
