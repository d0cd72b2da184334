#pragma once

#include "platform/values/variant.h"

#include <QString>

#include <functional>
#include <memory>

namespace hv {

// Makes the objects that callers create by ProgID ("Library.Class", letter
// case ignored), in place of COM creation. Only this machine serves objects
// for now: any other server name fails with 462.
class ComponentRegistry
{
public:
    using Factory = std::function<std::shared_ptr<VariantObject>()>;

    // Called by each component library when it is loaded.
    static bool registerClass(const QString &progId, Factory factory);

    // Raises 462 for a server that is not this machine, 429 for an unknown ProgID.
    static std::shared_ptr<VariantObject> createObject(const QString &progId, const QString &server = {});

    // Empty, "localhost", a loopback address or this machine's name (short or full, any case).
    static bool isThisMachine(const QString &server);
};

// CreateObject(progID, server) as the callers write it.
inline std::shared_ptr<VariantObject> createObject(const QString &progId, const QString &server = {})
{
    return ComponentRegistry::createObject(progId, server);
}

} // namespace hv
