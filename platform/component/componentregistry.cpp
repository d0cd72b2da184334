#include "platform/component/componentregistry.h"

#include "platform/values/error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QSysInfo>

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netdb.h>
#include <unistd.h>

namespace hv {

namespace {

struct Registry
{
    QMutex mutex;
    QHash<QString, ComponentRegistry::Factory> factories;
};

Registry &registry()
{
    static Registry r;
    return r;
}

ComponentRegistry::Factory findFactory(const QString &progId)
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    return r.factories.value(progId.toLower());
}

// A component library is lib<Library>.so, beside the program's libraries or on
// the loader's path; loading it registers its classes.
void loadLibraryOf(const QString &progId)
{
    const QString library = progId.section(u'.', 0, 0);
    if (library.isEmpty() || library.contains(u'/'))
        return;
    const QString file = QStringLiteral("lib%1.so").arg(library);
    QStringList candidates;
    if (QCoreApplication::instance()) {
        const QDir app(QCoreApplication::applicationDirPath());
        candidates << app.filePath(QStringLiteral("../lib/") + file) << app.filePath(file);
    }
    candidates << file;
    for (const QString &candidate : candidates)
        if (dlopen(QFile::encodeName(candidate).constData(), RTLD_NOW | RTLD_GLOBAL))
            return;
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
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    r.factories.insert(progId.toLower(), std::move(factory));
    return true;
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
    return name == full || name == shortName || name == QSysInfo::machineHostName().toLower();
}

std::shared_ptr<VariantObject> ComponentRegistry::createObject(const QString &progId, const QString &server)
{
    if (!isThisMachine(server))
        raiseError(errnum::RemoteServerUnavailable);
    Factory factory = findFactory(progId);
    if (!factory) {
        loadLibraryOf(progId);
        factory = findFactory(progId);
    }
    if (!factory)
        raiseError(errnum::CannotCreateObject);
    return factory();
}

} // namespace hv
