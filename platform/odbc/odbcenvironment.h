#pragma once

#include <sql.h>

namespace hv::odbc {

// The process's one ODBC 3 environment handle, made on first use.
// unixODBC reads ODBCSYSINI and ODBCINI at that moment, so set them before.
class OdbcEnvironment
{
public:
    static SQLHENV handle();

private:
    OdbcEnvironment();
    ~OdbcEnvironment();
    SQLHENV m_env = SQL_NULL_HENV;
};

} // namespace hv::odbc
