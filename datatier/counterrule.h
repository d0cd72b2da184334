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
class CounterRule
{
public:
    // Draws on a connection inside a transaction the caller holds; count > 1
    // draws a block of that many values and returns the first. 0 when the
    // counter would pass its range (count < 1 too); a refusal of the database
    // throws its OdbcError.
    static qint32 draw(odbc::OdbcConnection &connection, const QString &uniqueName, qint32 count = 1);
    // The same on a connection of its own made from a connection string, in a
    // transaction of its own; 0 when the database cannot be reached or refuses.
    static qint32 draw(const QString &connectionString, const QString &uniqueName, qint32 count = 1);
};

} // namespace hv
