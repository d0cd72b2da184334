#pragma once

#include "utility/computer/services.h"

#include <QList>
#include <QMap>

namespace hv::utility {

// Services kept in memory, for tests: creating, changing, starting and
// stopping behave as a service control manager does, and every control call
// is recorded.
class MemoryServiceManager : public ServiceManager
{
public:
    QMap<QString, ServiceState> services;
    QList<QPair<QString, ServiceAction>> controls;

    bool exists(const QString &name) override;
    std::optional<ServiceState> query(const QString &name) override;
    bool install(const QString &name, const QString &displayName, const QString &program, bool autoStart) override;
    bool setProgram(const QString &name, const QString &program) override;
    bool remove(const QString &name) override;
    bool control(const QString &name, ServiceAction action) override;
};

} // namespace hv::utility
