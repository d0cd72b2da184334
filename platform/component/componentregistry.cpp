/*
 * Maps ProgIDs to factories that make VariantObjects, and fills the map as component libraries
 * register themselves while loading. createObject first checks that the server is this machine,
 * then uses a factory already registered, and otherwise looks the ProgID up in the INI registry
 * file, dlopens the library recorded there and looks the factory up again. The factory map and the
 * list of loaded classes live in one mutex-guarded, process-wide Registry; the registry file is
 * read and written only through QSettings, one group per ProgID.
 */
#include "platform/component/componentregistry.h"

#include "platform/values/error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSettings>
#include <QSysInfo>

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netdb.h>
#include <unistd.h>

namespace hv {

namespace {

// Shared by every thread, and every access locks mutex. factories is keyed by the lower-cased
// ProgID; loaded keeps one entry per ProgID, in the order each was first registered.
struct Registry
{
    QMutex mutex;
    QHash<QString, ComponentRegistry::Factory> factories;
    QList<ComponentRegistration> loaded; // for HVregister
};

Registry &registry()
{
    // Built on first use, so a library that registers from its static initialisers during dlopen
    // always finds it constructed.
    static Registry r;
    return r;
}

ComponentRegistry::Factory findFactory(const QString &progId)
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    return r.factories.value(progId.toLower());
}

const QString kRegistryEnvironment = QStringLiteral("HV_COMPONENT_REGISTRY");
const QString kRegistryName = QStringLiteral("hvcomponents.ini");

// Loads one library by path; the loader's reason when it cannot.
bool loadLibrary(const QString &path, QString *reason)
{
    // Clears any earlier loader error so that the text read after a failure belongs to this
    // dlopen.
    dlerror();
    // RTLD_NOW resolves every symbol now, so an unresolved one fails here with the loader's
    // reason. The handle is not kept, so the library stays loaded and its factories stay callable.
    if (dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_GLOBAL))
        return true;
    if (reason) {
        const char *text = dlerror();
        *reason = text ? QString::fromLocal8Bit(text) : QStringLiteral("%1 cannot be loaded").arg(path);
    }
    return false;
}

QString fullHostName()
{
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return {};
    addrinfo hints{};
    hints.ai_flags = AI_CANONNAME;
    addrinfo *info = nullptr;
    QString full = QString::fromLocal8Bit(name);
    // The resolver's canonical name, e.g. host.example.org for host, replaces the short one when
    // there is one; on failure the short name is returned, and info is freed only when it was
    // obtained.
    if (getaddrinfo(name, nullptr, &hints, &info) == 0 && info) {
        if (info->ai_canonname)
            full = QString::fromLocal8Bit(info->ai_canonname);
        freeaddrinfo(info);
    }
    return full;
}

} // namespace

bool ComponentRegistry::registerClass(const QString &progId, Factory factory)
{
    // The library that registers is the one whose code called here: loading
    // one component loads the components it uses, and each keeps its own.
    QString library;
    Dl_info info{};
    // dladdr on the return address finds the shared object that holds the calling code. Its path
    // is made canonical so symlinks compare alike, and it stays empty when the loader cannot tell.
    if (dladdr(__builtin_return_address(0), &info) && info.dli_fname)
        library = QFileInfo(QFile::decodeName(info.dli_fname)).canonicalFilePath();
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    // Only the first registration of a ProgID, in any letter case, enters loaded; later ones only
    // replace the factory. The class name is everything after the first dot: HVProbe.Probe gives
    // Probe, and A.B.C gives B.C.
    if (!r.factories.contains(progId.toLower()))
        r.loaded.append({progId, progId.section(u'.', 1), library});
    r.factories.insert(progId.toLower(), std::move(factory));
    // Always true, so a library can register from the initialiser of a namespace-scope constant.
    return true;
}

QList<ComponentRegistration> ComponentRegistry::loadedClasses()
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    return r.loaded;
}

QString ComponentRegistry::registryFile()
{
    const QString fromEnvironment = qEnvironmentVariable(qPrintable(kRegistryEnvironment));
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    // Without an application object there is no program folder, and the empty name makes
    // readRegistry find nothing.
    if (!QCoreApplication::instance())
        return {};
    // E.g. a program in /opt/hv/bin gives /opt/hv/lib/hvcomponents.ini.
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../lib/") + kRegistryName));
}

// One group per ProgID: Class= and Library=.
QList<ComponentRegistration> ComponentRegistry::readRegistry(const QString &file)
{
    QList<ComponentRegistration> entries;
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return entries;
    QSettings settings(file, QSettings::IniFormat);
    for (const QString &group : settings.childGroups()) {
        settings.beginGroup(group);
        ComponentRegistration entry;
        entry.progId = group;
        entry.className = settings.value(QStringLiteral("Class")).toString();
        entry.library = settings.value(QStringLiteral("Library")).toString();
        settings.endGroup();
        // A group without a Library value is dropped, so registration can never find it.
        if (!entry.library.isEmpty())
            entries.append(entry);
    }
    return entries;
}

bool ComponentRegistry::writeRegistrations(const QList<ComponentRegistration> &entries, const QString &file)
{
    if (file.isEmpty() || !QDir().mkpath(QFileInfo(file).absolutePath()))
        return false;
    QSettings settings(file, QSettings::IniFormat);
    for (const ComponentRegistration &entry : entries) {
        // One entry per ProgID whatever its letter case.
        for (const QString &group : settings.childGroups())
            if (group.compare(entry.progId, Qt::CaseInsensitive) == 0)
                settings.remove(group);
        // Any group matching this ProgID in another letter case has already been removed, so
        // registering again under a new case leaves a single group.
        settings.beginGroup(entry.progId);
        settings.setValue(QStringLiteral("Class"), entry.className);
        settings.setValue(QStringLiteral("Library"), entry.library);
        settings.endGroup();
    }
    settings.sync();
    return settings.status() == QSettings::NoError;
}

std::optional<ComponentRegistration> ComponentRegistry::registration(const QString &progId, const QString &file)
{
    for (const ComponentRegistration &entry : readRegistry(file))
        if (entry.progId.compare(progId, Qt::CaseInsensitive) == 0)
            return entry;
    return std::nullopt;
}

int ComponentRegistry::removeRegistrationsOf(const QString &library, const QString &file)
{
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return 0;
    // Paths are compared as absolute but not canonical paths, so a library named through a symlink
    // does not match its target.
    const QString path = QFileInfo(library).absoluteFilePath();
    QSettings settings(file, QSettings::IniFormat);
    int removed = 0;
    for (const QString &group : settings.childGroups()) {
        if (QFileInfo(settings.value(group + QStringLiteral("/Library")).toString()).absoluteFilePath() == path) {
            settings.remove(group);
            ++removed;
        }
    }
    settings.sync();
    return removed;
}

bool ComponentRegistry::isThisMachine(const QString &server)
{
    const QString name = server.trimmed().toLower();
    if (name.isEmpty() || name == u"localhost" || name == u"localhost.localdomain" || name == u"::1")
        return true;
    in_addr v4{};
    if (inet_pton(AF_INET, name.toLatin1().constData(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    const QString full = fullHostName().toLower();
    const QString shortName = QSysInfo::machineHostName().toLower().section(u'.', 0, 0);
    // Any other name must match the resolver's full name, the machine name up to its first dot, or
    // the whole machine name.
    return name == full || name == shortName || name == QSysInfo::machineHostName().toLower();
}

std::shared_ptr<VariantObject> ComponentRegistry::createObject(const QString &progId, const QString &server)
{
    // Checked first, so a remote server fails with RemoteServerUnavailable even for a registered
    // class.
    if (!isThisMachine(server))
        raiseError(errnum::RemoteServerUnavailable);
    Factory factory = findFactory(progId);
    if (factory)
        return factory();

    const QString standard = errorDescription(errnum::CannotCreateObject);
    const QString file = registryFile();
    // Only the registry file is consulted; the code never searches for a library by its ProgID.
    const std::optional<ComponentRegistration> entry = registration(progId, file);
    if (!entry)
        raiseError(errnum::CannotCreateObject,
                   QStringLiteral("%1: %2 is not registered in %3").arg(standard, progId, file));
    if (!QFileInfo(entry->library).isFile())
        raiseError(errnum::CannotCreateObject, QStringLiteral("%1: the library %2 registered for %3 does not exist")
                                                   .arg(standard, entry->library, progId));
    QString reason;
    if (!loadLibrary(entry->library, &reason))
        raiseError(errnum::CannotCreateObject, QStringLiteral("%1: the library %2 registered for %3 does not load: %4")
                                                   .arg(standard, entry->library, progId, reason));
    // The library's static initialisers ran during dlopen; if none of them registered this ProgID,
    // the lookup still fails.
    factory = findFactory(progId);
    if (!factory)
        raiseError(errnum::CannotCreateObject,
                   QStringLiteral("%1: the library %2 does not provide %3").arg(standard, entry->library, progId));
    return factory();
}

} // namespace hv
