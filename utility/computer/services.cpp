/*
 * Turns service codes into description texts, vets service names, program paths and display names,
 * and wraps a ServiceManager so that each member checks its arguments first. Every wrapper in
 * service short-circuits, answering false or an empty text when a check fails, so the manager is
 * not called with a refused argument. The code-to-text functions meet in serviceDescription, which
 * info applies to the state that the manager's query returns.
 */
#include "utility/computer/services.h"

#include "platform/values/error.h"
#include "platform/values/operators.h"
#include "platform/values/strings.h"

namespace hv::utility {

ServiceManager::~ServiceManager() = default;

// A linear search with letter case ignored, so "stop" and "STOP" both give Stop. An unknown or
// empty text falls through to Start.
ServiceAction serviceActionFor(const QString &action)
{
    static const QList<QPair<QString, ServiceAction>> actions = {
        {QStringLiteral("Start"), ServiceAction::Start},
        {QStringLiteral("Stop"), ServiceAction::Stop},
        {QStringLiteral("Pause"), ServiceAction::Pause},
        {QStringLiteral("Continue"), ServiceAction::Continue},
        {QStringLiteral("Interrogate"), ServiceAction::Interrogate},
        {QStringLiteral("Shutdown"), ServiceAction::Shutdown},
    };
    for (const auto &a : actions)
        if (a.first.compare(action, Qt::CaseInsensitive) == 0)
            return a.second;
    return ServiceAction::Start;
}

QString serviceStateText(int state)
{
    switch (state) {
    case servicecode::Stopped:
        return QStringLiteral("Stopped");
    case servicecode::StartPending:
        return QStringLiteral("Start Pending");
    case servicecode::StopPending:
        return QStringLiteral("Stop Pending");
    case servicecode::Running:
        return QStringLiteral("Started");
    case servicecode::ContinuePending:
        return QStringLiteral("Continue Pending");
    case servicecode::PausePending:
        return QStringLiteral("Pause Pending");
    case servicecode::Paused:
        return QStringLiteral("Paused");
    default:
        return QStringLiteral("Unknown");
    }
}

QString serviceTypeText(quint32 type)
{
    // The interactive bit is read on its own and masked off before the switch. Example: 0x110 is
    // interactive with base 16, giving "Interactive/Own Proc".
    const bool interactive = type & servicecode::Interactive;
    switch (type & ~servicecode::Interactive) {
    case 1:
        return interactive ? QStringLiteral("Interactive/NT Device Drive") : QStringLiteral("NT Device Drive");
    case 2:
        return interactive ? QStringLiteral("Interactive/NT File System") : QStringLiteral("NT File System");
    case 16:
        return interactive ? QStringLiteral("Interactive/Own Proc") : QStringLiteral("Own Process");
    case 32:
        return interactive ? QStringLiteral("Interactive/Shared") : QStringLiteral("Shared Process");
    default:
        return interactive ? QStringLiteral("Interactive/Unknown") : QStringLiteral("Unknown");
    }
}

QString startTypeText(int startType)
{
    switch (startType) {
    case 0:
        return QStringLiteral("Boot Start");
    case 1:
        return QStringLiteral("System Start");
    case 2:
        return QStringLiteral("Automatic");
    case 3:
        return QStringLiteral("Manual");
    case 4:
        return QStringLiteral("Disabled");
    default:
        return QStringLiteral("Unknown");
    }
}

QString errorControlText(int errorControl)
{
    switch (errorControl) {
    case 0:
        return QStringLiteral("Ignore Errors");
    case 1:
        return QStringLiteral("Normal Error Trapping");
    case 2:
        return QStringLiteral("Servere Error Trapping");
    case 3:
        return QStringLiteral("Critical Error Trapping");
    default:
        return QStringLiteral("Unknown");
    }
}

QString serviceDescription(const QString &name, const ServiceState &state)
{
    QString text;
    // Puts a comma before every pair but the first, so the text never starts with one.
    const auto add = [&text](const char *key, const QString &value) {
        if (!text.isEmpty())
            text += u',';
        text += QLatin1String(key) + u'=' + value;
    };
    const ServiceConfig &c = state.config;
    add("ServiceName", name);
    add("ServiceStatus", serviceStateText(state.currentState));
    add("ServiceType", serviceTypeText(c.serviceType));
    add("StartType", startTypeText(c.startType));
    add("ErrorControl", errorControlText(c.errorControl));
    add("BinaryPathName", c.binaryPath);
    add("LoadOrderGroup", c.loadOrderGroup);
    add("TagId", QString::number(c.tagId));
    // Only the first dependency is shown; an empty list gives an empty value.
    add("Dependencies", c.dependencies.value(0));
    add("ServiceStartName", c.startName);
    add("DisplayName", c.displayName);
    return text;
}

bool isSafeServiceName(const QString &name)
{
    // Besides the empty case, a name longer than 200 characters or starting with a dash is refused
    // before any character is looked at.
    if (name.isEmpty() || name.size() > 200 || name.startsWith(u'-'))
        return false;
    for (QChar c : name)
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u':'
              || c == u'_' || c == u'.' || c == u'@' || c == u'-'))
            return false;
    // The name of the unit without its type: not only dots (".", ".."), and
    // no template ("foo@", an "@" with no instance after it) or empty prefix.
    const QString stem = name.endsWith(QStringLiteral(".service")) ? name.chopped(8) : name;
    // Refuses ".", "..", and also an empty stem, as for the name ".service" itself, since zero
    // dots equals zero length.
    if (stem.count(u'.') == stem.size())
        return false;
    const qsizetype at = stem.indexOf(u'@');
    return at < 0 || (at > 0 && at == stem.lastIndexOf(u'@') && at < stem.size() - 1);
}

bool isSafeProgramPath(const QString &path)
{
    // Requires an absolute path with no control character.
    return path.startsWith(u'/') && !hasControlCharacter(path);
}

bool isSafeDisplayName(const QString &text)
{
    // A unit file line that ends with a backslash would run on into the next.
    return !hasControlCharacter(text) && !text.endsWith(u'\\');
}

namespace service {

bool install(ServiceManager &manager, const QString &name, const QString &displayName, const QString &filename,
             const Variant &autoStart)
{
    // Any failed check returns false before autoStart is even read.
    if (!isSafeServiceName(name) || !isSafeProgramPath(filename) || !isSafeDisplayName(displayName))
        return false;
    bool automatic = false;
    // Comparing a value that cannot be compared with true raises. That error is cleared and the
    // service is installed for manual start.
    try {
        automatic = !autoStart.isMissing() && isTrue(eq(autoStart, Variant(true)));
    } catch (const RaisedError &) {
        clearError();
    }
    return manager.install(name, displayName, filename, automatic);
}

bool remove(ServiceManager &manager, const QString &name)
{
    return isSafeServiceName(name) && manager.remove(name);
}

bool exists(ServiceManager &manager, const QString &name)
{
    return isSafeServiceName(name) && manager.exists(name);
}

bool setFilename(ServiceManager &manager, const QString &name, const QString &filename)
{
    return isSafeServiceName(name) && isSafeProgramPath(filename) && manager.setProgram(name, filename);
}

bool control(ServiceManager &manager, const QString &name, const QString &action)
{
    // Any action text gets through, since unknown texts map to Start.
    return isSafeServiceName(name) && manager.control(name, serviceActionFor(action));
}

QString info(ServiceManager &manager, const QString &name)
{
    if (!isSafeServiceName(name))
        return {};
    // An empty optional gives an empty text rather than a description.
    const auto state = manager.query(name);
    return state ? serviceDescription(name, *state) : QString();
}

} // namespace service

} // namespace hv::utility
