#pragma once

#include "platform/values/variant.h"

#include <QList>
#include <QPair>
#include <QString>

namespace hv::utility::dsn {

// The drivers the callers name, the unixODBC drivers that stand in for them,
// and how their attribute keywords read there.
struct DriverMapping
{
    QString requested;
    QString driver;
    QList<QPair<QString, QString>> keywords; // requested keyword → driver's keyword
};
const QList<DriverMapping> &driverMappings();

inline constexpr const char *AccessDriver = "Microsoft Access Driver (*.mdb)";
inline constexpr const char *SqlServerDriver = "SQL Server";

// "key=value" items, each ended by a NUL, as the installer takes them.
QString attributeList(const QList<QPair<QString, QString>> &items);

// A value that could change what an ini file or a connection string says:
// NUL, control characters, ";", "{", "}" or "=".
bool isSafeValue(const QString &value);

// Adds a system data source; false when refused (never raises).
bool createDSN(const QString &driver, const QString &attributes);
bool createSQLServerDSN(const QString &name, const QString &serverName, const QString &database,
                        const Variant &description = Variant::missing());
// Whether a user or system data source of that name exists (never raises).
bool dataSourceExists(const QString &name);
// False at once when no file exists at the path.
bool createAccessDSN(const QString &name, const QString &databasePath,
                     const Variant &description = Variant::missing());

} // namespace hv::utility::dsn
