#pragma once

#include "platform/recordset/recordset.h"
#include "platform/recordset/rowstore.h"

#include <QList>
#include <QString>

namespace hv {

// What a read hands the recordset: its field descriptions, its rows, and the
// one table its changes go to (empty when none).
struct RecordsetRead
{
    QList<FieldInfo> fields;
    RowStore store;
    QString table;
};

// Where a read handed over in batches goes, on the reading thread.
class RowBatches
{
public:
    virtual ~RowBatches() = default;
    // The next rows, in the statement's order: rows holds only them, and only
    // for the call. The first batch comes as soon as it is read (or when the
    // statement has no more rows; it may then hold none). False stops the read.
    virtual bool take(const QList<FieldInfo> &fields, const RowStore &rows) = 0;
    // The rows handed so far are void: the read starts again from its first row.
    virtual void startOver() = 0;
};

// One changed row: adRecNew, adRecModified or adRecDeleted, its values as read
// and as they are now.
struct RowChange
{
    int status = adRecOK;
    QList<Variant> asRead;
    QList<Variant> values;
};

// The changed rows of one recordset, for its table.
struct TableChanges
{
    QString table;
    QList<FieldInfo> fields;
    QList<RowChange> rows;
};

// The database behind every recordset of the process: it runs the statement a
// recordset opens with and writes its changed rows. The recordset itself knows
// no database, so that a window can hold, edit and hand back the recordsets a
// component read without linking a database library; the library that reads
// and writes installs itself here when it is loaded.
class RecordsetDatabase
{
public:
    virtual ~RecordsetDatabase() = default;

    // Runs source with every parameter bound to its "?" mark and reads all its
    // rows. A read-only read need not know where its columns come from.
    // Failures raise rserr::DatabaseError.
    virtual RecordsetRead read(const QString &source, const QString &connectionString, LockType lockType,
                               const QList<Variant> &parameters) = 0;

    // The same read for rows that are only looked at, handed over batchRows at
    // a time as they are read, so that a long result is never held whole here.
    // This form reads everything first and hands it over as one batch.
    virtual void readInBatches(const QString &source, const QString &connectionString,
                               const QList<Variant> &parameters, int batchRows, RowBatches &batches);

    // Writes every change in one transaction, committed only when no row was
    // refused (gone, or changed since it was read); returns the number of
    // refused rows. Failures raise rserr::DatabaseError and write nothing.
    virtual int write(const QString &connectionString, const QList<TableChanges> &changes) = 0;

    // The process's database; the last one installed wins. nullptr uninstalls.
    static void install(RecordsetDatabase *database);
    // Raises rserr::NotSupported when no database library is loaded.
    static RecordsetDatabase &installed();
};

} // namespace hv
