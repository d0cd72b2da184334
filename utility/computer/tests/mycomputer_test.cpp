/*
 * Tests MyComputer both as a component made by ProgID and as an object built directly. The tests
 * cover version reporting and checking, service members routed to a MemoryServiceManager passed to
 * the constructor, and a package catalogue written under a root. That root comes either from
 * HV_SYSCONF_DIR at default construction or from the constructor's options.
 */
#include "utility/computer/mycomputer.h"
#include "utility/logon/logon.h"
#include "utility/tokens/manage.h"

#include "platform/component/componentregistry.h"
#include "platform/values/error.h"
#include "utility/computer/tests/memoryservicemanager.h"
#include "testsupport/sandbox.h"
#include "hvversion.h"

#include <QFile>

#include <functional>

#include <gtest/gtest.h>

using namespace hv;
using namespace hv::utility;

// Guards against the class not being creatable by its ProgID the way components are made.
TEST(MyComputer, IsCreatedByProgId)
{
    // This lower-case ProgID and the mixed-case "HVutility.MyComputer" used below must both create
    // the class.
    const auto object = createObject(QStringLiteral("hvutility.mycomputer"));
    const auto computer = std::dynamic_pointer_cast<MyComputer>(object);
    ASSERT_NE(computer, nullptr);
    EXPECT_EQ(computer->typeName(), QStringLiteral("MyComputer"));
    EXPECT_EQ(computer->Version(), QStringLiteral("3.0.20"));
    EXPECT_TRUE(computer->VersionCheck(computer->Version()));
    EXPECT_EQ(computer->Ping(QStringLiteral("abc")), QStringLiteral("abc"));
    // An empty string must come back as an empty string, not as null or a default text.
    EXPECT_EQ(computer->Ping(QString()), QString());
    // A trailing slash is expected, so callers can append a file name directly.
    EXPECT_TRUE(computer->WindowsSystemDir().endsWith(u'/'));
    EXPECT_FALSE(computer->ComputerName().isEmpty());
}

// Guards against VersionCheck's failures being swallowed into False by the member.
TEST(MyComputer, VersionCheckPassesItsErrorOn)
{
    MyComputer computer;
    try {
        // Of the two one-part inputs, "3" must raise SubscriptOutOfRange while "4" must return
        // False without raising.
        computer.VersionCheck(QStringLiteral("3"));
        ADD_FAILURE() << "no error";
    } catch (const RaisedError &e) {
        EXPECT_EQ(e.number(), errnum::SubscriptOutOfRange);
    }
    // Clears the error left by the raise before the next call.
    clearError();
    EXPECT_FALSE(computer.VersionCheck(QStringLiteral("4")));
}

// Guards against a class of the library reporting the project's version: a caller written for
// this release, asking for 3.0.20, must not be told the library is too old.
TEST(MyComputer, TheThreeClassesReportTheReleaseTheirCallersAskFor)
{
    // Each row pairs a requested version with the answer all three classes must give: 3.0.20 and
    // 3.0.19 pass, while 3.0.21 and 4.0.0 fail.
    const struct
    {
        const char *required;
        bool expected;
    } checks[] = {{"3.0.20", true}, {"3.0.19", true}, {"1.0.20", true}, {"3.0.21", false}, {"4.0.0", false},
                  {"2.5.0", false}};
    for (const char *progId : {"HVutility.MyComputer", "HVutility.Manage", "HVutility.Logon"}) {
        SCOPED_TRACE(progId);
        const auto object = createObject(QString::fromLatin1(progId));
        QString version;
        // A std::function lets one loop check whichever of the three types the cast found. It
        // stays empty when no cast matched, which the assertion below reports as "not made".
        std::function<bool(const QString &)> check;
        if (auto c = std::dynamic_pointer_cast<MyComputer>(object)) {
            version = c->Version();
            check = [c](const QString &v) { return c->VersionCheck(v); };
        } else if (auto m = std::dynamic_pointer_cast<Manage>(object)) {
            version = m->Version();
            check = [m](const QString &v) { return m->VersionCheck(v); };
        } else if (auto l = std::dynamic_pointer_cast<Logon>(object)) {
            version = l->Version();
            check = [l](const QString &v) { return l->VersionCheck(v); };
        }
        ASSERT_TRUE(check) << "not made";
        EXPECT_EQ(version, QStringLiteral("3.0.20"));
        for (const auto &c : checks)
            EXPECT_EQ(check(QString::fromLatin1(c.required)), c.expected) << c.required;
    }
}

// Guards against the service members reaching anything but the manager they were given.
TEST(MyComputer, ServiceMembersUseTheGivenManager)
{
    auto services = std::make_shared<MemoryServiceManager>();
    // The constructor takes a root folder and the service manager; the service members must reach
    // only this manager.
    MyComputer computer({test::Sandbox::newFolder(QStringLiteral("mycomputer")), services});
    EXPECT_FALSE(computer.ServiceExists(QStringLiteral("hv-a")));
    ASSERT_TRUE(computer.ServiceInstall(QStringLiteral("hv-a"), QStringLiteral("A"), QStringLiteral("/usr/bin/a")));
    EXPECT_TRUE(computer.ServiceExists(QStringLiteral("hv-a")));
    EXPECT_TRUE(computer.ServiceFilename(QStringLiteral("hv-a"), QStringLiteral("/usr/bin/b")));
    EXPECT_TRUE(computer.ServiceControl(QStringLiteral("hv-a"), QStringLiteral("Start")));
    // Started comes from the Start control, Manual from installing without AutoStart, /usr/bin/b
    // from ServiceFilename and halvenor from the memory manager's default account.
    EXPECT_EQ(computer.ServiceInfo(QStringLiteral("hv-a")),
              QStringLiteral("ServiceName=hv-a,ServiceStatus=Started,ServiceType=Own Process,StartType=Manual,"
                             "ErrorControl=Normal Error Trapping,BinaryPathName=/usr/bin/b,LoadOrderGroup=,TagId=0,"
                             "Dependencies=,ServiceStartName=halvenor,DisplayName=A"));
    EXPECT_TRUE(computer.ServiceRemove(QStringLiteral("hv-a")));
    // Once the service is removed, ServiceInfo gives an empty string rather than raising.
    EXPECT_EQ(computer.ServiceInfo(QStringLiteral("hv-a")), QString());
}

// Guards against the catalogue being written anywhere but the configured root.
TEST(MyComputer, CatalogueLivesUnderTheConfiguredRoot)
{
    const QString root = test::Sandbox::newFolder(QStringLiteral("sysconf"));
    // The variable is set only around the default construction and the package call. It is unset
    // before the assertions, so a failure cannot leave it set for later tests.
    qputenv("HV_SYSCONF_DIR", root.toUtf8());
    MyComputer computer;
    const QString key = computer.MTSaddNewPackage(QStringLiteral("Halvenor"), QStringLiteral("u"), QStringLiteral("p"));
    qunsetenv("HV_SYSCONF_DIR");
    EXPECT_FALSE(key.isEmpty());
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/component-host.json")));
    // A second object, given the root directly and no service manager, must find the same key;
    // this shows the catalogue was kept in the file and not in memory.
    EXPECT_EQ(MyComputer({root, {}}).MTSfindPackage(QStringLiteral("Halvenor")), key);
}
