#pragma once

#include "platform/values/variant.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace hv::utility {

// Codes of a service's state and configuration, as the descriptions are
// written from (service control manager numbering).
namespace servicecode {
inline constexpr int Stopped = 1;
inline constexpr int StartPending = 2;
inline constexpr int StopPending = 3;
inline constexpr int Running = 4;
inline constexpr int ContinuePending = 5;
inline constexpr int PausePending = 6;
inline constexpr int Paused = 7;

inline constexpr int AutoStart = 2;
inline constexpr int DemandStart = 3;
inline constexpr int Disabled = 4;

inline constexpr int ErrorNormal = 1;

inline constexpr quint32 OwnProcess = 0x10;
inline constexpr quint32 Interactive = 0x100;
} // namespace servicecode

struct ServiceConfig
{
    quint32 serviceType = servicecode::OwnProcess;
    int startType = servicecode::DemandStart;
    int errorControl = servicecode::ErrorNormal;
    QString binaryPath;
    QString loadOrderGroup;
    quint32 tagId = 0;
    QStringList dependencies;
    QString startName;
    QString displayName;
};

struct ServiceState
{
    int currentState = servicecode::Stopped;
    ServiceConfig config;
};

enum class ServiceAction { Start, Stop, Pause, Continue, Interrogate, Shutdown };

// The action an action text names (letter case ignored); any other text starts.
ServiceAction serviceActionFor(const QString &action);

// The services of this computer. Names, programs and display names reach an
// implementation already checked.
class ServiceManager
{
public:
    virtual ~ServiceManager();
    virtual bool exists(const QString &name) = 0;
    virtual std::optional<ServiceState> query(const QString &name) = 0;
    // Creates the service, or changes program, start type and display name of one that exists.
    virtual bool install(const QString &name, const QString &displayName, const QString &program, bool autoStart) = 0;
    virtual bool setProgram(const QString &name, const QString &program) = 0;
    virtual bool remove(const QString &name) = 0;
    virtual bool control(const QString &name, ServiceAction action) = 0;
};

// Code-to-text tables of a service description.
QString serviceStateText(int state);
QString serviceTypeText(quint32 type);
QString startTypeText(int startType);
QString errorControlText(int errorControl);
// "ServiceName=...,ServiceStatus=...,...": values neither quoted nor escaped.
QString serviceDescription(const QString &name, const ServiceState &state);

// Letters, digits and ":_.@-", not starting with "-"; not only dots, and not
// a template unit ("foo@") or an instance of none ("@foo").
bool isSafeServiceName(const QString &name);
// Absolute, and free of control characters.
bool isSafeProgramPath(const QString &path);
bool isSafeDisplayName(const QString &text);

// The members over a service manager: false or an empty text on any failure.
namespace service {
bool install(ServiceManager &manager, const QString &name, const QString &displayName, const QString &filename,
             const Variant &autoStart = Variant::missing());
bool remove(ServiceManager &manager, const QString &name);
bool exists(ServiceManager &manager, const QString &name);
bool setFilename(ServiceManager &manager, const QString &name, const QString &filename);
bool control(ServiceManager &manager, const QString &name, const QString &action);
QString info(ServiceManager &manager, const QString &name);
} // namespace service

} // namespace hv::utility
