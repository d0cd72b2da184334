#pragma once

#include "utility/computer/services.h"

#include <QHash>

namespace hv::utility {

// Services as systemd units: a unit file of our own per service in the unit
// folder, and systemctl (started with an argument list) for the rest. Only
// units that this class wrote are changed or removed; every service runs as
// the configured account, never as root.
class SystemdServiceManager : public ServiceManager
{
public:
    struct Options
    {
        QString unitFolder = QStringLiteral("/etc/systemd/system");
        QString systemctl = QStringLiteral("systemctl");
        QString account;
    };

    explicit SystemdServiceManager(Options options);

    // The account from the settings (HVutility, Services, Account), "halvenor" by default.
    static QString configuredAccount();
    // A plain user name that is not root.
    static bool isServiceAccount(const QString &account);

    // The unit file text; values escaped as systemd reads them. A program
    // whose name holds a quote or a backslash is refused (systemd would not run it).
    static QString unitText(const QString &displayName, const QString &program, const QString &account);
    static QString unitName(const QString &name);
    // systemctl's arguments for an action on a unit.
    static QStringList controlArguments(const QString &name, ServiceAction action);
    // A service state from the properties systemctl show gives.
    static std::optional<ServiceState> stateFromProperties(const QHash<QString, QString> &properties);

    bool exists(const QString &name) override;
    std::optional<ServiceState> query(const QString &name) override;
    bool install(const QString &name, const QString &displayName, const QString &program, bool autoStart) override;
    bool setProgram(const QString &name, const QString &program) override;
    bool remove(const QString &name) override;
    bool control(const QString &name, ServiceAction action) override;

private:
    QString unitPath(const QString &name) const;
    bool isOurs(const QString &name) const;
    bool writeUnit(const QString &name, const QString &displayName, const QString &program) const;
    bool systemctl(const QStringList &arguments, QByteArray *output = nullptr) const;
    QHash<QString, QString> show(const QString &name) const;

    Options m_options;
};

} // namespace hv::utility
