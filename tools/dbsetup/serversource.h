#pragma once

#include <QString>

namespace hv::dbsetup {

// The system data source through which a desktop reaches the shared
// PostgreSQL database: driver, server, port, database and SSL mode, and
// never a user name or password (this user's protected settings hold those).
class ServerSource
{
public:
    static QString driverName() { return QStringLiteral("PostgreSQL Unicode"); }
    static QString defaultPort() { return QStringLiteral("5432"); }
    // TLS whenever the server offers it; "require" and the verifying modes refuse a server without it.
    static QString defaultSslMode() { return QStringLiteral("prefer"); }

    QString name;
    QString host;
    QString port = defaultPort();
    QString database;
    QString sslMode = defaultSslMode();

    // Why the values cannot make a data source, or "" when they can.
    QString problem() const;

    enum class Outcome { Added, Changed, AlreadyPresent };
    // Writes the system data source through the driver's set-up routine. One
    // with the same values is left alone; one of another driver is refused
    // (std::runtime_error), as is one the installer cannot write.
    Outcome apply() const;
};

} // namespace hv::dbsetup
