/*
 * Checks that createObject finds a factory registered in this process under any letter case of its
 * ProgID and under any local server name, and that it refuses remote servers and unregistered
 * ProgIDs.
 */
#include "platform/component/componentregistry.h"
#include "platform/values/error.h"

#include <QSysInfo>

#include <gtest/gtest.h>

using namespace hv;

namespace {

class Probe : public VariantObject
{
public:
    QString typeName() const override { return QStringLiteral("Probe"); }
};

// Clears the current error, runs the creation inside tryStep so that the raised error is caught,
// and returns its number.
qint32 creationError(const QString &progId, const QString &server)
{
    clearError();
    tryStep([&] { createObject(progId, server); });
    return currentError().number;
}

} // namespace

TEST(ComponentRegistry, CreatesOnThisMachineByAnyLetterCase)
{
    ComponentRegistry::registerClass("HVProbe.Probe", [] { return std::make_shared<Probe>(); });
    const QString host = QSysInfo::machineHostName();
    for (const QString &server : {QString(), QStringLiteral("localhost"), QStringLiteral("LOCALHOST"),
                                  QStringLiteral("127.0.0.1"), QStringLiteral("127.1.2.3"), QStringLiteral("::1"),
                                  host, host.toUpper()}) {
        SCOPED_TRACE(server.toStdString());
        auto object = createObject("hvprobe.PROBE", server);
        ASSERT_TRUE(object);
        EXPECT_EQ(object->typeName(), "Probe");
    }
    // Each call runs the factory again, so two creations give distinct objects.
    EXPECT_NE(createObject("HVProbe.Probe"), createObject("HVProbe.Probe")) << "a new object each time";
}

// Until objects can be served from elsewhere, another machine fails plainly.
TEST(ComponentRegistry, OtherMachinesAndUnknownClassesFail)
{
    ComponentRegistry::registerClass("HVProbe.Probe", [] { return std::make_shared<Probe>(); });
    // A registered class on a remote name still fails, because the server check comes before the
    // factory lookup.
    EXPECT_EQ(creationError("HVProbe.Probe", "dbserver.example.org"), errnum::RemoteServerUnavailable);
    EXPECT_EQ(creationError("HVProbe.Probe", "10.0.0.5"), errnum::RemoteServerUnavailable);
    EXPECT_EQ(currentError().description, "The remote server machine does not exist or is unavailable");
    EXPECT_EQ(creationError("HVNoSuch.Thing", ""), errnum::CannotCreateObject);
    // A name shaped like a path is just an unregistered ProgID and fails the same way.
    EXPECT_EQ(creationError("../../etc/passwd.x", ""), errnum::CannotCreateObject);
}
