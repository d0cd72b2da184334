// A component library for the registry tests: its file name is not the one
// its ProgID would be looked for under, so only a registration finds it.
#include "platform/component/componentregistry.h"

namespace {

class Probe : public hv::VariantObject
{
public:
    QString typeName() const override { return QStringLiteral("ProbeComponent"); }
};

const bool registered = hv::ComponentRegistry::registerClass(QStringLiteral("HVProbeComponent.Probe"),
                                                             [] { return std::make_shared<Probe>(); });

} // namespace
