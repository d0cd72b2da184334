#pragma once

#include <QString>

namespace hv::odbc {
class OdbcConnection;
}

namespace hv {

// The ID counter rule every data component shares: the first request for a
// name stores and returns 1, every later one adds 1. The value is drawn in
// one statement that the database serialises, so concurrent callers queue on
// the counter row for the length of that statement and each gets a value of
// its own, without reading the row first and retrying.
//
// A draw outside any transaction is committed at once: the counter row is
// never held while the write that wanted the value goes on, so fifty writers
// do not queue behind one another's commits. A value drawn for a write that
// then fails is simply not used; a gap in the keys harms nothing.
class CounterRule
{
public:
    // Draws on a connection; count > 1 draws a block of that many values and
    // returns the first. Outside a transaction the draw commits by itself (one
    // autocommitted statement on a server, a short write transaction of its
    // own on SQLite); inside a transaction the caller holds it stands or falls
    // with that transaction. 0 when the counter would pass its range (count <
    // 1 too); a refusal of the database throws its OdbcError.
    static qint32 draw(odbc::OdbcConnection &connection, const QString &uniqueName, qint32 count = 1);
    // The same, committed at once, on a connection of this thread's pool made
    // from a connection string; 0 when the database cannot be reached or refuses.
    static qint32 draw(const QString &connectionString, const QString &uniqueName, qint32 count = 1);
};

} // namespace hv
