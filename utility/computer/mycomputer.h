#pragma once

#include "platform/values/variant.h"
#include "utility/interface/computer.h"

#include <QString>

#include <memory>

namespace hv::utility {

class ServiceManager;

// "HVutility.MyComputer": computer facts, ODBC system data sources, the
// component-host registry, services and files, for installers and set-up
// tools that call it by member name. A thin front: every member hands its
// arguments to its module and returns the module's answer unchanged. Failures
// come back as False or an empty text; only VersionCheck and FormatInMB raise.
class MyComputer : public Computer
{
public:
    // Where the component-host registry lives and which services it manages.
    struct Hosts
    {
        QString catalogueRoot;                    // empty: the system's configuration folder
        std::shared_ptr<ServiceManager> services; // null: systemd, with the configured account
    };

    MyComputer();
    explicit MyComputer(Hosts hosts);
    ~MyComputer() override;
    QString typeName() const override;

    QString Version() override;
    bool VersionCheck(const QString &RequiredVersion);
    QString Ping(const QString &MyText);

    QString ComputerName() override;
    QString Username();
    QString OpSystem();
    QString OpSystemVersion();
    QString CPU();
    qint32 NumProcessors();
    double Memory();
    float MemoryUsed();
    double VirtualMemory();
    float VirtualMemoryUsed();
    QString WindowsDir();
    QString WindowsSystemDir() override;

    Variant ConvertToNetworkPath(const QString &Filename);
    Variant ViewFile(const Variant &Filename, const Variant &HWND, const Variant &PrintIt = Variant::missing());
    QString FormatInMB(const Variant &Value, const Variant &ThisScale = Variant::missing(),
                       const Variant &DecimalPlaces = Variant::missing());

    bool CreateSQLServerDSN(const QString &DSNname, const QString &ServerName, const QString &Database,
                            const Variant &Description = Variant::missing());
    bool CreateAccessDSN(const QString &DSNname, const QString &DatabasePath,
                         const Variant &Description = Variant::missing()) override;
    bool CreateDSN(const QString &Driver, const QString &Attributes);
    bool DataSourceExists(const QString &DSNname) override;

    QString MTSfindPackage(const QString &PackageName) override;
    QString MTSaddNewPackage(const QString &PackageName, const QString &Username, const QString &Password,
                             const Variant &Description = Variant::missing()) override;
    QString MTSfindComponent(const QString &PackageKey, const QString &Filename) override;
    QString MTSaddNewComponent(const QString &PackageKey, const QString &Filename) override;

    bool ServiceControl(const QString &ServiceName, const QString &Action);
    bool ServiceExists(const QString &ServiceName);
    bool ServiceFilename(const QString &ServiceName, const QString &Filename);
    QString ServiceInfo(const QString &ServiceName);
    bool ServiceInstall(const QString &ServiceName, const QString &DisplayName, const QString &Filename,
                        const Variant &AutoStart = Variant::missing());
    bool ServiceRemove(const QString &ServiceName);

private:
    ServiceManager &services();

    Hosts m_hosts;
};

} // namespace hv::utility
