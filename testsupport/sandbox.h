#pragma once

#include <QString>

namespace hv::test {

// The process's temporary world: ODBC ini files, settings and data folders.
// Made once, before the first ODBC call, and removed when the process ends.
class Sandbox
{
public:
    static void install();
    static QString root();
    static QString odbcSystemFolder(); // ODBCSYSINI: odbcinst.ini and the system odbc.ini
    static QString userOdbcIni();      // ODBCINI
    static QString setupLibrary();     // our ConfigDSN library
    static QString sqliteDriverPath();
    static QString postgresDriverPath();
    // A fresh empty folder below the root.
    static QString newFolder(const QString &prefix);
};

} // namespace hv::test
