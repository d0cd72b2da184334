#pragma once

#include "platform/values/variant.h"

#include <QString>

namespace hv::utility {

// What the desktop and set-up programs call on "HVutility.MyComputer": made
// by ProgID through component creation, so that no program links the utility
// library or the ODBC installer.
class Computer : public VariantObject
{
public:
    static constexpr const char *progId = "HVutility.MyComputer";

    virtual QString Version() = 0;
    virtual QString ComputerName() = 0;
    // The folder of the system's libraries, ending with "/".
    virtual QString WindowsSystemDir() = 0;

    // False when the file is missing or the ODBC installer refuses.
    virtual bool CreateAccessDSN(const QString &DSNname, const QString &DatabasePath,
                                 const Variant &Description = Variant::missing()) = 0;

    // Empty results mean none, or a step that failed.
    virtual QString MTSfindPackage(const QString &PackageName) = 0;
    // The password is the run-as account's; it is neither stored nor logged.
    virtual QString MTSaddNewPackage(const QString &PackageName, const QString &Username, const QString &Password,
                                     const Variant &Description = Variant::missing()) = 0;
    virtual QString MTSfindComponent(const QString &PackageKey, const QString &Filename) = 0;
    virtual QString MTSaddNewComponent(const QString &PackageKey, const QString &Filename) = 0;

    // Whether a user or system data source of that name exists; False when
    // the ODBC configuration cannot be read.
    virtual bool DataSourceExists(const QString &DSNname) = 0;
};

} // namespace hv::utility
