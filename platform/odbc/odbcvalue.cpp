/*
 * Maps ODBC column types and Variant values onto each other. varTypeFor picks a VarType from a
 * column's SQL type. read then calls the OdbcStatement getter that matches that VarType for the
 * current row, and parameter turns a Variant into a bound Parameter. Narrow Variant types are
 * widened to qint64 or double on the way out and cast back down on the way in.
 */
#include "platform/odbc/odbcvalue.h"

#include "platform/values/conversion.h"

#include <limits>

namespace hv::odbc {

VarType OdbcValue::varTypeFor(SQLSMALLINT sqlType)
{
    switch (sqlType) {
    case SQL_BIT:
        return VarType::Boolean;
    case SQL_TINYINT:
    case SQL_SMALLINT:
        return VarType::Integer;
    case SQL_INTEGER:
        return VarType::Long;
    case SQL_REAL:
        return VarType::Single;
    // NUMERIC and DECIMAL are read as floating point, so exact decimal values arrive as doubles.
    case SQL_BIGINT: // counts and sums: beyond a Long's range
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_NUMERIC:
    case SQL_DECIMAL:
        return VarType::Double;
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIMESTAMP:
    case SQL_DATETIME:
    case SQL_TIMESTAMP:
        return VarType::Date;
    // Any type not listed, such as character or binary columns, is read as text.
    default:
        return VarType::String;
    }
}

Variant OdbcValue::read(OdbcStatement &statement, SQLUSMALLINT column, VarType type)
{
    switch (type) {
    case VarType::Boolean: {
        const auto v = statement.integer(column);
        // Any non-zero integer reads as true.
        return v ? Variant(*v != 0) : Variant::null();
    }
    case VarType::Integer: {
        const auto v = statement.integer(column);
        // The cast keeps the low 16 bits, so an out-of-range value wraps; for example, 70000
        // becomes 4464.
        return v ? Variant(static_cast<qint16>(*v)) : Variant::null();
    }
    case VarType::Long: {
        const auto v = statement.integer(column);
        return v ? Variant(static_cast<qint32>(*v)) : Variant::null();
    }
    case VarType::Single: {
        const auto v = statement.real(column);
        return v ? Variant(static_cast<float>(*v)) : Variant::null();
    }
    case VarType::Double: {
        const auto v = statement.real(column);
        return v ? Variant(*v) : Variant::null();
    }
    case VarType::Date: {
        // From the parts: a QDateTime would consult the time zone for every value.
        const auto v = statement.timestampParts(column);
        // The fraction of a second is not passed to Date.
        return v ? Variant(Date::fromParts(v->year, v->month, v->day, v->hour, v->minute, v->second))
                 : Variant::null();
    }
    default: {
        const auto v = statement.text(column);
        return v ? Variant(*v) : Variant::null();
    }
    }
}

Parameter OdbcValue::parameter(const Variant &value, SQLSMALLINT sqlType)
{
    switch (value.type()) {
    // Empty and Null both bind as NULL of the caller's SQL type.
    case VarType::Empty:
    case VarType::Null:
        return Parameter::null(sqlType);
    case VarType::Boolean:
        // A Boolean binds as the integer 1 or 0.
        return {qint64(*value.valueIf<bool>() ? 1 : 0)};
    case VarType::Integer:
        return {qint64(*value.valueIf<qint16>())};
    case VarType::Long:
        return {qint64(*value.valueIf<qint32>())};
    case VarType::Single:
        return {double(*value.valueIf<float>())};
    case VarType::Double:
        return {*value.valueIf<double>()};
    case VarType::Date:
        return {value.valueIf<Date>()->toDateTime()};
    default:
        // Every remaining type is converted to text by cstr and bound as a string.
        return {cstr(value)};
    }
}

} // namespace hv::odbc
