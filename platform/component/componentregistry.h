#pragma once

#include "platform/values/variant.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace hv {

// One line of the registry file: which library serves a ProgID.
struct ComponentRegistration
{
    QString progId;
    QString className;
    QString library; // absolute path of the shared library
};

// Makes the objects that callers create by ProgID ("Library.Class", letter
// case ignored), in place of COM creation. Only this machine serves objects
// for now: any other server name fails with 462.
//
// A class not yet loaded is found through the registry file (written by
// HVregister, by the build for the build tree and by the install) and only
// there: a ProgID with no registration fails, wherever its library lies.
class ComponentRegistry
{
public:
    using Factory = std::function<std::shared_ptr<VariantObject>()>;

    // Called by each component library when it is loaded.
    static bool registerClass(const QString &progId, Factory factory);
    // Every class registered in this process so far: its ProgID as registered
    // and the library whose code registered it.
    static QList<ComponentRegistration> loadedClasses();

    // Raises 462 for a server that is not this machine, 429 for an unknown
    // ProgID or a library that is missing or does not load (with the loader's reason).
    static std::shared_ptr<VariantObject> createObject(const QString &progId, const QString &server = {});

    // $HV_COMPONENT_REGISTRY, else hvcomponents.ini in the lib folder beside
    // the program's bin folder (the build tree's build/lib, an install's lib).
    static QString registryFile();
    static QList<ComponentRegistration> readRegistry(const QString &file = registryFile());
    // The registration of a ProgID (letter case ignored); nothing when it has none.
    static std::optional<ComponentRegistration> registration(const QString &progId,
                                                             const QString &file = registryFile());
    // Adds or replaces entries; removes every entry of a library. False when
    // the file cannot be written.
    static bool writeRegistrations(const QList<ComponentRegistration> &entries, const QString &file = registryFile());
    static int removeRegistrationsOf(const QString &library, const QString &file = registryFile());

    // Empty, "localhost", a loopback address or this machine's name (short or full, any case).
    static bool isThisMachine(const QString &server);
};

// CreateObject(progID, server) as the callers write it.
inline std::shared_ptr<VariantObject> createObject(const QString &progId, const QString &server = {})
{
    return ComponentRegistry::createObject(progId, server);
}

} // namespace hv
