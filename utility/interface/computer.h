#pragma once

#include "platform/values/variant.h"

#include <QString>

namespace hv::utility {

// What the desktop programs call on "HVutility.MyComputer": made by ProgID
// through component creation, so that no window links the utility library or
// the ODBC installer.
class Computer : public VariantObject
{
public:
    static constexpr const char *progId = "HVutility.MyComputer";

    // Whether a user or system data source of that name exists; False when
    // the ODBC configuration cannot be read.
    virtual bool DataSourceExists(const QString &DSNname) = 0;
};

} // namespace hv::utility
