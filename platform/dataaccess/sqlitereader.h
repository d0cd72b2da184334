#pragma once

#include "platform/recordset/recordsetdatabase.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace hv {

// Reads a statement's rows from a SQLite database file with the sqlite3 API,
// typed and valued as the SQLite ODBC driver hands them to the recordset: the
// same field types (from the declared column types) and the same values,
// without the driver's round trip through text. Each thread keeps its
// connections to a few files open, as the ODBC pool does.
class SqliteReader
{
public:
    enum class Outcome { Read, NotHere };

    // Reads source into out. NotHere (out untouched) when the read is one this
    // reader does not do exactly as the driver would: a statement that writes
    // or does not prepare, a parameter of a type it does not bind alike, or a
    // value it does not read alike; the caller then reads through ODBC.
    static Outcome read(const QByteArray &file, const QString &source, const QList<Variant> &parameters,
                        RecordsetRead &out);
    // The same read handed over batchRows rows at a time (out receives the
    // fields only). NotHere after a batch was handed over calls startOver().
    static Outcome readInBatches(const QByteArray &file, const QString &source, const QList<Variant> &parameters,
                                 int batchRows, RowBatches &batches, RecordsetRead &out);
    // Closes this thread's kept connections.
    static void closeAll();
};

} // namespace hv
