#pragma once

#include <QString>

namespace hv::db {

// Where the embedded default database lives, apart from the code that makes
// it, so that programs which only name it need no database library.
struct DefaultLocation
{
    static QString dataSourceName();
    static QString driverName();
    static QString path();
};

} // namespace hv::db
