/*
 * Keeps one ODBC environment handle, made on the first call to handle() through a function-local
 * static and set to ODBC 3 in the constructor.
 */
#include "platform/odbc/odbcenvironment.h"

#include "platform/odbc/odbcerror.h"

#include <sqlext.h>

namespace hv::odbc {

OdbcEnvironment::OdbcEnvironment()
{
    // No handle exists yet to read diagnostics from, so the error carries none.
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env)))
        throw OdbcError(QStringLiteral("SQLAllocHandle(ENV)"), {});
    OdbcError::check(SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0),
                     SQL_HANDLE_ENV, m_env, QStringLiteral("SQLSetEnvAttr"));
}

OdbcEnvironment::~OdbcEnvironment()
{
    if (m_env)
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
}

SQLHENV OdbcEnvironment::handle()
{
    static OdbcEnvironment env;
    return env.m_env;
}

} // namespace hv::odbc
