#pragma once

#include "platform/odbc/odbcstatement.h"
#include "platform/values/variant.h"

namespace hv::odbc {

// How values cross between the database and Variants: one fixed C type per
// SQL type, and the NULL indicator checked on every read.
class OdbcValue
{
public:
    // The Variant type a column of that SQL type holds.
    static VarType varTypeFor(SQLSMALLINT sqlType);
    // Reads a column of the current row as a Variant of that type (Null for NULL).
    static Variant read(OdbcStatement &statement, SQLUSMALLINT column, VarType type);
    // A Variant as a bound parameter; Empty and Null become NULL of sqlType.
    static Parameter parameter(const Variant &value, SQLSMALLINT sqlType = SQL_VARCHAR);
};

} // namespace hv::odbc
