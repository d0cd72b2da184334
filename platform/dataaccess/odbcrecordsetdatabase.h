#pragma once

#include "platform/recordset/recordsetdatabase.h"

namespace hv {

// Recordsets read and written over ODBC, through the process's pooled
// connections.
class OdbcRecordsetDatabase : public RecordsetDatabase
{
public:

    RecordsetRead read(const QString &source, const QString &connectionString, LockType lockType,
                       const QList<Variant> &parameters) override;
    int write(const QString &connectionString, const QList<TableChanges> &changes) override;

    // Makes it the process's recordset database. The data tier calls it when
    // it is loaded, so every component reads and writes here.
    static void install();
};

} // namespace hv
