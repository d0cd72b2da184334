#pragma once

#include "platform/recordset/recordsetdatabase.h"

namespace hv {

// Recordsets read and written over ODBC, through the process's pooled
// connections.
class OdbcRecordsetDatabase : public RecordsetDatabase
{
public:
    // Native reads on: a read-only recordset of a SQLite database is read with
    // the sqlite3 API wherever it reads alike; off: everything through ODBC.
    explicit OdbcRecordsetDatabase(bool nativeReads = true) : m_nativeReads(nativeReads) {}

    RecordsetRead read(const QString &source, const QString &connectionString, LockType lockType,
                       const QList<Variant> &parameters) override;
    void readInBatches(const QString &source, const QString &connectionString, const QList<Variant> &parameters,
                       int batchRows, RowBatches &batches) override;
    int write(const QString &connectionString, const QList<TableChanges> &changes) override;

    // Makes it the process's recordset database. The data tier calls it when
    // it is loaded, so every component reads and writes here.
    static void install();

private:
    // Without batches the rows stay in out; with them out keeps the fields only.
    void readRows(const QString &source, const QString &connectionString, LockType lockType,
                  const QList<Variant> &parameters, int batchRows, RowBatches *batches, RecordsetRead &out);

    bool m_nativeReads = true;
};

} // namespace hv
