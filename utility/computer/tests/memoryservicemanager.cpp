/*
 * Keeps services in the public services map so tests can install, change, query, remove and
 * control them with no real service system. install creates an entry or updates an existing one.
 * control appends each call on a known service to controls before it checks the state. Each action
 * moves currentState only from the states a service control manager would accept; any other call
 * returns false and leaves the state as it was.
 */
#include "utility/computer/tests/memoryservicemanager.h"

namespace hv::utility {

bool MemoryServiceManager::exists(const QString &name)
{
    return services.contains(name);
}

std::optional<ServiceState> MemoryServiceManager::query(const QString &name)
{
    // An unknown name gives nullopt, so callers can tell a missing service from a stopped one.
    if (!services.contains(name))
        return std::nullopt;
    return services.value(name);
}

bool MemoryServiceManager::install(const QString &name, const QString &displayName, const QString &program,
                                   bool autoStart)
{
    // operator[] returns the existing entry on a reinstall, so its state, service type and error
    // control survive while path, display name and start type are overwritten.
    ServiceState &state = services[name]; // a new one starts stopped, own process, normal errors
    state.config.binaryPath = program;
    state.config.displayName = displayName;
    state.config.startType = autoStart ? servicecode::AutoStart : servicecode::DemandStart;
    // The account is filled in only when empty, so a reinstall keeps an account set earlier.
    if (state.config.startName.isEmpty())
        state.config.startName = QStringLiteral("halvenor");
    return true;
}

bool MemoryServiceManager::setProgram(const QString &name, const QString &program)
{
    // Unlike install, this never creates an entry.
    if (!services.contains(name))
        return false;
    services[name].config.binaryPath = program;
    return true;
}

bool MemoryServiceManager::remove(const QString &name)
{
    // QMap::remove returns how many entries it removed, so an unknown name gives false.
    return services.remove(name) > 0;
}

bool MemoryServiceManager::control(const QString &name, ServiceAction action)
{
    if (!services.contains(name))
        return false;
    // The call is logged before the transition is checked, so refused actions also appear in
    // controls.
    controls.append({name, action});
    int &state = services[name].currentState;
    switch (action) {
    case ServiceAction::Start:
        if (state != servicecode::Stopped)
            return false;
        state = servicecode::Running;
        return true;
    case ServiceAction::Stop:
    // Shutdown acts as Stop: it succeeds from any state but Stopped.
    case ServiceAction::Shutdown:
        if (state == servicecode::Stopped)
            return false;
        state = servicecode::Stopped;
        return true;
    case ServiceAction::Pause:
        if (state != servicecode::Running)
            return false;
        state = servicecode::Paused;
        return true;
    case ServiceAction::Continue:
        if (state != servicecode::Paused)
            return false;
        state = servicecode::Running;
        return true;
    case ServiceAction::Interrogate:
        // Interrogate changes nothing; it only reports whether the service is in any state other
        // than Stopped.
        return state != servicecode::Stopped;
    }
    return false;
}

} // namespace hv::utility
