/*
 * Tests the service helpers in two layers. The first runs the service:: functions and code-text
 * tables over a MemoryServiceManager. The second runs SystemdServiceManager over a sandbox unit
 * folder, with a shell script given as its systemctl program. The script appends each argument
 * list to calls.log, one line per call with '|' after every argument, and prints show.txt for a
 * show call. The tests can therefore assert both the exact command lines and how property output
 * maps to ServiceState.
 */
#include "utility/computer/services.h"
#include "utility/computer/systemdservicemanager.h"
#include "utility/computer/tests/memoryservicemanager.h"

#include "testsupport/sandbox.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace hv;
using namespace hv::utility;

namespace {

// An unreadable or missing file gives an empty array, so comparisons with it simply fail.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Guards against the description losing the exact words, order or separators of its keys.
TEST(ServiceInfo, GivesTheExampleLineExactly)
{
    // The state is inserted directly rather than installed, so every field of the expected line is
    // chosen by the test.
    MemoryServiceManager manager;
    ServiceState state;
    state.currentState = servicecode::Stopped;
    // Two codes are or-ed together; the expected type text is "Interactive/Own Proc".
    state.config.serviceType = servicecode::OwnProcess | servicecode::Interactive;
    state.config.startType = servicecode::DemandStart;
    state.config.errorControl = servicecode::ErrorNormal;
    state.config.binaryPath = QStringLiteral("C:\\svc\\mysvc.exe");
    state.config.startName = QStringLiteral("LocalSystem");
    state.config.displayName = QStringLiteral("My service");
    manager.services.insert(QStringLiteral("MySvc"), state);

    // The keys must appear in this order, separated by commas with no spaces. LoadOrderGroup and
    // Dependencies are empty, and TagId is 0.
    EXPECT_EQ(service::info(manager, QStringLiteral("MySvc")),
              QStringLiteral("ServiceName=MySvc,ServiceStatus=Stopped,ServiceType=Interactive/Own Proc,"
                             "StartType=Manual,ErrorControl=Normal Error Trapping,"
                             "BinaryPathName=C:\\svc\\mysvc.exe,LoadOrderGroup=,TagId=0,Dependencies=,"
                             "ServiceStartName=LocalSystem,DisplayName=My service"));
    // An unknown service gives an empty string.
    EXPECT_EQ(service::info(manager, QStringLiteral("NoSuchSvc")), QString());
}

// Guards against a code table losing a row or a text.
TEST(ServiceInfo, CodeTables)
{
    // Codes 1 to 7 have texts; both 0 and 8 must read Unknown, 8 being one past the table.
    const char *states[] = {"Unknown", "Stopped", "Start Pending", "Stop Pending", "Started",
                            "Continue Pending", "Pause Pending", "Paused", "Unknown"};
    for (int i = 0; i <= 8; ++i)
        EXPECT_EQ(serviceStateText(i), QString::fromUtf8(states[i])) << i;
    // Codes 0 to 4 have texts and 5, one past them, must read Unknown. The error table below works
    // the same way with 0 to 3 and 4.
    const char *starts[] = {"Boot Start", "System Start", "Automatic", "Manual", "Disabled", "Unknown"};
    for (int i = 0; i <= 5; ++i)
        EXPECT_EQ(startTypeText(i), QString::fromUtf8(starts[i])) << i;
    const char *errors[] = {"Ignore Errors", "Normal Error Trapping", "Servere Error Trapping",
                            "Critical Error Trapping", "Unknown"};
    for (int i = 0; i <= 4; ++i)
        EXPECT_EQ(errorControlText(i), QString::fromUtf8(errors[i])) << i;
    // Plain codes 1, 2, 16 and 32 have texts and 64 reads Unknown. Rows from 0x101 on add 0x100 to
    // a plain code and expect "Interactive/" in front, with shortened texts for the process types.
    const struct
    {
        quint32 type;
        const char *text;
    } types[] = {{1, "NT Device Drive"},          {2, "NT File System"},
                 {16, "Own Process"},             {32, "Shared Process"},
                 {64, "Unknown"},                 {0x101, "Interactive/NT Device Drive"},
                 {0x102, "Interactive/NT File System"}, {0x110, "Interactive/Own Proc"},
                 {0x120, "Interactive/Shared"},   {0x140, "Interactive/Unknown"}};
    for (const auto &t : types)
        EXPECT_EQ(serviceTypeText(t.type), QString::fromUtf8(t.text)) << t.type;
}

// Guards against descriptions carrying over between calls or listing more than the first dependency.
TEST(ServiceInfo, EachCallDescribesItsOwnServiceAndFirstDependencyOnly)
{
    MemoryServiceManager manager;
    ASSERT_TRUE(
        service::install(manager, QStringLiteral("one"), QStringLiteral("One"), QStringLiteral("/usr/bin/one")));
    ASSERT_TRUE(
        service::install(manager, QStringLiteral("two"), QStringLiteral("Two"), QStringLiteral("/usr/bin/two")));
    // Dependencies are set straight on the stored config, since install takes none.
    manager.services[QStringLiteral("two")].config.dependencies = {QStringLiteral("network.target"),
                                                                    QStringLiteral("postgresql.service")};
    const QString one = service::info(manager, QStringLiteral("one"));
    const QString two = service::info(manager, QStringLiteral("two"));
    EXPECT_TRUE(one.startsWith(QStringLiteral("ServiceName=one,")));
    // One's text must not mention "two", which catches text carried over from another call.
    EXPECT_FALSE(one.contains(QStringLiteral("two")));
    EXPECT_TRUE(two.startsWith(QStringLiteral("ServiceName=two,")));
    // Only network.target, the first of the two dependencies, may appear.
    EXPECT_TRUE(two.contains(QStringLiteral(",Dependencies=network.target,ServiceStartName=")));
    EXPECT_FALSE(two.contains(QStringLiteral("postgresql")));
}

// Guards against an action text reaching the wrong control, or letter case mattering.
TEST(ServiceControl, MapsEveryAction)
{
    // Case is ignored, and both "Restart" and an empty action map to Start. On systemd, Pause and
    // Continue map to freeze and thaw and Interrogate maps to is-active. Each argument list puts
    // "--" before the unit so a name cannot be read as an option, and ".service" is appended to
    // the name.
    const struct
    {
        const char *action;
        ServiceAction expected;
        const char *verb;
    } cases[] = {{"Start", ServiceAction::Start, "start"},
                 {"Stop", ServiceAction::Stop, "stop"},
                 {"stop", ServiceAction::Stop, "stop"},
                 {"Pause", ServiceAction::Pause, "freeze"},
                 {"Continue", ServiceAction::Continue, "thaw"},
                 {"Interrogate", ServiceAction::Interrogate, "is-active"},
                 {"Shutdown", ServiceAction::Shutdown, "stop"},
                 {"Restart", ServiceAction::Start, "start"},
                 {"", ServiceAction::Start, "start"}};
    for (const auto &c : cases) {
        const ServiceAction action = serviceActionFor(QString::fromUtf8(c.action));
        EXPECT_EQ(action, c.expected) << c.action;
        EXPECT_EQ(SystemdServiceManager::controlArguments(QStringLiteral("mysvc"), action),
                  (QStringList{QStringLiteral("--no-ask-password"), QString::fromUtf8(c.verb), QStringLiteral("--"),
                               QStringLiteral("mysvc.service")}))
            << c.action;
    }

    MemoryServiceManager manager;
    ASSERT_TRUE(service::install(manager, QStringLiteral("svc"), QStringLiteral("S"), QStringLiteral("/usr/bin/s")));
    // A new install is stopped, so Interrogate must answer false.
    EXPECT_FALSE(service::control(manager, QStringLiteral("svc"), QStringLiteral("Interrogate")));
    // Restart maps to Start, which succeeds from Stopped; the interrogate that follows then
    // answers true.
    EXPECT_TRUE(service::control(manager, QStringLiteral("svc"), QStringLiteral("Restart")));
    EXPECT_TRUE(service::control(manager, QStringLiteral("svc"), QStringLiteral("interrogate")));
    EXPECT_TRUE(service::control(manager, QStringLiteral("svc"), QStringLiteral("PAUSE")));
    EXPECT_TRUE(service::info(manager, QStringLiteral("svc")).contains(QStringLiteral("ServiceStatus=Paused")));
    EXPECT_TRUE(service::control(manager, QStringLiteral("svc"), QStringLiteral("Continue")));
    EXPECT_TRUE(service::control(manager, QStringLiteral("svc"), QStringLiteral("stop")));
    EXPECT_TRUE(service::info(manager, QStringLiteral("svc")).contains(QStringLiteral("ServiceStatus=Stopped")));
    // A control on an unknown service fails.
    EXPECT_FALSE(service::control(manager, QStringLiteral("gone"), QStringLiteral("Start")));
}

// Guards against install not creating on demand, not honouring AutoStart, or changing type and error control.
TEST(ServiceInstall, CreatesAndChanges)
{
    MemoryServiceManager manager;
    // Installing without the fifth argument gives DemandStart. True gives AutoStart, while the
    // text "no" gives DemandStart.
    ASSERT_TRUE(service::install(manager, QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("/usr/bin/a")));
    EXPECT_EQ(manager.services.value(QStringLiteral("a")).config.startType, servicecode::DemandStart);
    ASSERT_TRUE(service::install(manager, QStringLiteral("b"), QStringLiteral("B"), QStringLiteral("/usr/bin/b"),
                                 Variant(true)));
    EXPECT_EQ(manager.services.value(QStringLiteral("b")).config.startType, servicecode::AutoStart);
    ASSERT_TRUE(service::install(manager, QStringLiteral("c"), QStringLiteral("C"), QStringLiteral("/usr/bin/c"),
                                 Variant(QStringLiteral("no"))));
    EXPECT_EQ(manager.services.value(QStringLiteral("c")).config.startType, servicecode::DemandStart);

    // The error control is changed before a reinstall to show that install leaves it alone.
    manager.services[QStringLiteral("a")].config.errorControl = 2;
    ASSERT_TRUE(service::install(manager, QStringLiteral("a"), QStringLiteral("A2"), QStringLiteral("/opt/a2"),
                                 Variant(true)));
    const ServiceConfig a = manager.services.value(QStringLiteral("a")).config;
    EXPECT_EQ(a.binaryPath, QStringLiteral("/opt/a2"));
    EXPECT_EQ(a.displayName, QStringLiteral("A2"));
    EXPECT_EQ(a.startType, servicecode::AutoStart);
    EXPECT_EQ(a.errorControl, 2);
    // The service type stays the memory manager's own-process default.
    EXPECT_EQ(a.serviceType, servicecode::OwnProcess);

    // Changing the program must leave the display name from the reinstall.
    EXPECT_TRUE(service::setFilename(manager, QStringLiteral("a"), QStringLiteral("/opt/a3")));
    EXPECT_EQ(manager.services.value(QStringLiteral("a")).config.displayName, QStringLiteral("A2"));
    EXPECT_TRUE(service::exists(manager, QStringLiteral("a")));
    EXPECT_TRUE(service::remove(manager, QStringLiteral("a")));
    EXPECT_FALSE(service::exists(manager, QStringLiteral("a")));
    // A second remove of the same name fails.
    EXPECT_FALSE(service::remove(manager, QStringLiteral("a")));
}

// Guards against names, programs or display names that could reach a path, an option or another unit line.
TEST(ServiceInstall, UnsafeInputIsRefused)
{
    MemoryServiceManager manager;
    // Refused names include empty, blank, semicolon, path parts, a leading dash, a newline, a
    // dollar sign and non-ASCII.
    for (const char *name : {"", "a b", "a;b", "../etc/x", "a/b", "-x", "a\nb", "a$b", "é"})
        EXPECT_FALSE(service::install(manager, QString::fromUtf8(name), QStringLiteral("D"), QStringLiteral("/bin/x")))
            << name;
    // Refused programs include a relative path, an empty path, a path carrying a newline and a
    // section header, and a drive-letter path, which is not absolute here.
    for (const char *program : {"relative/x", "", "/bin/x\n[Service]", "C:\\svc\\x.exe"})
        EXPECT_FALSE(service::install(manager, QStringLiteral("ok"), QStringLiteral("D"), QString::fromUtf8(program)))
            << program;
    // A newline in the display name could add a line to the unit, so install refuses it.
    EXPECT_FALSE(
        service::install(manager, QStringLiteral("ok"), QStringLiteral("D\nUser=root"), QStringLiteral("/bin/x")));
    // A trailing backslash would continue the unit line onto the next, so install refuses it.
    EXPECT_FALSE(service::install(manager, QStringLiteral("ok"), QStringLiteral("ends\\"), QStringLiteral("/bin/x")));
    // None of the refused installs may leave an entry behind.
    EXPECT_TRUE(manager.services.isEmpty());
    // Dashes, underscores, an @ instance, dots and colons are accepted.
    for (const char *name : {"my-svc", "my_svc@1", "a.b:c"})
        EXPECT_TRUE(isSafeServiceName(QString::fromUtf8(name))) << name;
}

// Guards against names that are no service unit: only dots, a template without its instance, an instance of none.
TEST(ServiceInstall, NamesThatAreNoServiceUnitAreRefused)
{
    MemoryServiceManager manager;
    // Every service function must refuse these names without touching the manager, not only
    // install.
    for (const char *name : {".", "..", "...", "foo@", "foo@.service", "@foo", ".service", "a@b@c"}) {
        const QString n = QString::fromUtf8(name);
        EXPECT_FALSE(isSafeServiceName(n)) << name;
        EXPECT_FALSE(service::install(manager, n, QStringLiteral("D"), QStringLiteral("/bin/x"))) << name;
        EXPECT_FALSE(service::exists(manager, n)) << name;
        EXPECT_FALSE(service::control(manager, n, QStringLiteral("Start"))) << name;
        EXPECT_EQ(service::info(manager, n), QString()) << name;
    }
    EXPECT_TRUE(manager.services.isEmpty());
    // Accepted forms include a template with its instance, with or without the suffix, a dotted
    // name, a leading dot followed by text, and a name already ending in .service.
    for (const char *name : {"foo@bar", "foo@bar.service", "a.b", ".hidden", "x.service"})
        EXPECT_TRUE(isSafeServiceName(QString::fromUtf8(name))) << name;
}

namespace {

// The systemd implementation over a unit folder of its own and a systemctl
// stand-in that logs its arguments and answers "show" from a file.
class Systemd : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = test::Sandbox::newFolder(QStringLiteral("systemd"));
        units = folder + QStringLiteral("/units");
        QDir().mkpath(units);
        log = folder + QStringLiteral("/calls.log");
        showFile = folder + QStringLiteral("/show.txt");
        const QString script = folder + QStringLiteral("/systemctl");
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The script prints each argument followed by '|' and then a newline, cats the show file
        // only for "show", hides a missing file's error and always exits 0. QString::arg replaces
        // only the numbered markers, so '%s|' reaches printf as written.
        file.write(QStringLiteral("#!/bin/sh\nprintf '%s|' \"$@\" >> '%1'\necho >> '%1'\n"
                                  "case \"$1\" in show) cat '%2' 2>/dev/null ;; esac\nexit 0\n")
                       .arg(log, showFile)
                       .toUtf8());
        file.close();
        // The owner's execute bit lets QProcess run the script as the systemctl program.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The options give the unit folder, the systemctl program and the account services run as.
        manager = std::make_unique<SystemdServiceManager>(
            SystemdServiceManager::Options{units, script, QStringLiteral("halvenor")});
    }

    QStringList calls() const
    {
        // SkipEmptyParts drops the empty piece after the last newline, so the list holds exactly
        // one entry per call.
        return QString::fromUtf8(readFile(log)).split(u'\n', Qt::SkipEmptyParts);
    }

    QString folder, units, log, showFile;
    std::unique_ptr<SystemdServiceManager> manager;
};

} // namespace

// Guards against the unit file or the systemctl argument lists being wrong.
TEST_F(Systemd, InstallWritesAUnitAndCallsSystemctlWithArguments)
{
    // The display name holds a percent sign and quotes, which are expected in the unit as "%%"
    // with the quotes kept.
    ASSERT_TRUE(service::install(*manager, QStringLiteral("hv-probe"), QStringLiteral("Probe 100% \"ok\""),
                                 QStringLiteral("/usr/bin/sleep"), Variant(true)));
    const QString unit = QString::fromUtf8(readFile(units + QStringLiteral("/hv-probe.service")));
    EXPECT_TRUE(unit.contains(QStringLiteral("\nDescription=Probe 100%% \"ok\"\n")));
    // The program path is expected in double quotes, and User comes from the manager's account.
    EXPECT_TRUE(unit.contains(QStringLiteral("\nExecStart=\"/usr/bin/sleep\"\n")));
    EXPECT_TRUE(unit.contains(QStringLiteral("\nUser=halvenor\n")));
    // Install must query with show first, then daemon-reload. It then calls enable because
    // AutoStart is true, each time with --no-ask-password.
    EXPECT_EQ(calls().join(u'\n'),
              QStringLiteral("show|--property=LoadState,ActiveState,FreezerState,UnitFileState,ExecStart,Requires,User,"
                             "Description|--|hv-probe.service|\n"
                             "--no-ask-password|daemon-reload|\n"
                             "--no-ask-password|enable|--|hv-probe.service|"));

    // In the rewritten path the percent sign is doubled while "$dir" is kept unchanged inside the
    // quotes.
    ASSERT_TRUE(service::setFilename(*manager, QStringLiteral("hv-probe"), QStringLiteral("/opt/my $dir/100%d")));
    const QString changed = QString::fromUtf8(readFile(units + QStringLiteral("/hv-probe.service")));
    EXPECT_TRUE(changed.contains(QStringLiteral("\nExecStart=\"/opt/my $dir/100%%d\"\n"))) << qPrintable(changed);
    EXPECT_TRUE(changed.contains(QStringLiteral("\nDescription=Probe 100%% \"ok\"\n")));
    // Names systemd will not run are refused and leave the unit as it was.
    for (const char *program : {"/opt/a\"b", "/opt/a'b", "/opt/a\\b"})
        EXPECT_FALSE(service::setFilename(*manager, QStringLiteral("hv-probe"), QString::fromUtf8(program))) << program;
    // The three refused programs must leave the unit byte for byte as the last successful change
    // wrote it.
    EXPECT_EQ(QString::fromUtf8(readFile(units + QStringLiteral("/hv-probe.service"))), changed);

    // Lower-case "pause" must reach systemctl as freeze on the unit.
    ASSERT_TRUE(service::control(*manager, QStringLiteral("hv-probe"), QStringLiteral("pause")));
    EXPECT_EQ(calls().constLast(), QStringLiteral("--no-ask-password|freeze|--|hv-probe.service|"));

    ASSERT_TRUE(service::remove(*manager, QStringLiteral("hv-probe")));
    EXPECT_FALSE(QFile::exists(units + QStringLiteral("/hv-probe.service")));
}

// Guards against rewriting a unit that another package installed, or a service running as root.
TEST_F(Systemd, LeavesForeignUnitsAndRootAlone)
{
    // The unit file is written by hand, without the content install writes. Install, setFilename
    // and remove must each refuse it and leave its bytes unchanged.
    const QString foreign = units + QStringLiteral("/sshd.service");
    QFile file(foreign);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Service]\nExecStart=/usr/sbin/sshd\n");
    file.close();
    EXPECT_FALSE(service::install(*manager, QStringLiteral("sshd"), QStringLiteral("x"), QStringLiteral("/bin/true")));
    EXPECT_FALSE(service::setFilename(*manager, QStringLiteral("sshd"), QStringLiteral("/bin/true")));
    EXPECT_FALSE(service::remove(*manager, QStringLiteral("sshd")));
    EXPECT_EQ(readFile(foreign), QByteArray("[Service]\nExecStart=/usr/sbin/sshd\n"));

    // This manager runs /bin/true as systemctl and uses root as its account. Install must refuse
    // and write no unit.
    SystemdServiceManager asRoot({units, QStringLiteral("/bin/true"), QStringLiteral("root")});
    EXPECT_FALSE(service::install(asRoot, QStringLiteral("hv-root"), QStringLiteral("x"), QStringLiteral("/bin/true")));
    EXPECT_FALSE(QFile::exists(units + QStringLiteral("/hv-root.service")));
    // An empty account or one with a blank is not accepted; halvenor is.
    EXPECT_FALSE(SystemdServiceManager::isServiceAccount(QString()));
    EXPECT_FALSE(SystemdServiceManager::isServiceAccount(QStringLiteral("a b")));
    EXPECT_TRUE(SystemdServiceManager::isServiceAccount(QStringLiteral("halvenor")));
}

// Guards against systemd's states mapping to the wrong codes of the description.
TEST_F(Systemd, InfoMapsSystemdStates)
{
    QFile show(showFile);
    ASSERT_TRUE(show.open(QIODevice::WriteOnly));
    // ExecStart is given in systemd's structured form, from which only the path may appear in the
    // description. Requires lists two units, of which only system.slice may appear.
    show.write("LoadState=loaded\nActiveState=active\nFreezerState=running\nUnitFileState=enabled\n"
               "ExecStart={ path=/usr/bin/sleep ; argv[]=/usr/bin/sleep 10 ; ignore_errors=no ; start_time=[n/a] }\n"
               "Requires=system.slice sysinit.target\nUser=halvenor\nDescription=Probe service\n");
    show.close();
    EXPECT_EQ(service::info(*manager, QStringLiteral("hv-probe")),
              QStringLiteral("ServiceName=hv-probe,ServiceStatus=Started,ServiceType=Own Process,StartType=Automatic,"
                             "ErrorControl=Normal Error Trapping,BinaryPathName=/usr/bin/sleep,LoadOrderGroup=,TagId=0,"
                             "Dependencies=system.slice,ServiceStartName=halvenor,DisplayName=Probe service"));
    // Info issues a single show call asking for exactly these properties.
    EXPECT_EQ(calls().constLast(),
              QStringLiteral("show|--property=LoadState,ActiveState,FreezerState,UnitFileState,ExecStart,Requires,User,"
                             "Description|--|hv-probe.service|"));

    // Each row maps ActiveState and FreezerState to a state code and UnitFileState to a start
    // type. For example "active" with "frozen" gives Paused, and "masked" gives Disabled.
    const struct
    {
        const char *active, *freezer, *enablement;
        int state, start;
    } cases[] = {{"inactive", "running", "disabled", servicecode::Stopped, servicecode::DemandStart},
                 {"failed", "running", "static", servicecode::Stopped, servicecode::DemandStart},
                 {"activating", "running", "enabled-runtime", servicecode::StartPending, servicecode::AutoStart},
                 {"deactivating", "running", "masked", servicecode::StopPending, servicecode::Disabled},
                 {"active", "frozen", "enabled", servicecode::Paused, servicecode::AutoStart},
                 {"active", "freezing", "enabled", servicecode::PausePending, servicecode::AutoStart},
                 {"active", "thawing", "enabled", servicecode::ContinuePending, servicecode::AutoStart}};
    for (const auto &c : cases) {
        const auto state = SystemdServiceManager::stateFromProperties(
            {{QStringLiteral("LoadState"), QStringLiteral("loaded")},
             {QStringLiteral("ActiveState"), QString::fromUtf8(c.active)},
             {QStringLiteral("FreezerState"), QString::fromUtf8(c.freezer)},
             {QStringLiteral("UnitFileState"), QString::fromUtf8(c.enablement)}});
        ASSERT_TRUE(state.has_value());
        EXPECT_EQ(state->currentState, c.state) << c.active << c.freezer;
        EXPECT_EQ(state->config.startType, c.start) << c.enablement;
        // With no User property the account reads as root.
        EXPECT_EQ(state->config.startName, QStringLiteral("root"));
    }
    // A unit that is not found gives no state at all.
    EXPECT_FALSE(
        SystemdServiceManager::stateFromProperties({{QStringLiteral("LoadState"), QStringLiteral("not-found")}}));

    // Exists reads the loaded show output written above, whichever name is asked for. The file is
    // then rewritten with not-found for the next two checks.
    EXPECT_TRUE(service::exists(*manager, QStringLiteral("hv-probe")));
    ASSERT_TRUE(show.open(QIODevice::WriteOnly | QIODevice::Truncate));
    show.write("LoadState=not-found\nActiveState=inactive\n");
    show.close();
    EXPECT_FALSE(service::exists(*manager, QStringLiteral("hv-other")));
    EXPECT_EQ(service::info(*manager, QStringLiteral("hv-other")), QString());
}

// Guards against a written unit that systemd itself would reject.
TEST_F(Systemd, WrittenUnitPassesSystemdVerify)
{
    // Verification needs the real systemd-analyze, so the test is skipped where it is not
    // installed.
    const QString analyze = QStandardPaths::findExecutable(QStringLiteral("systemd-analyze"));
    if (analyze.isEmpty())
        GTEST_SKIP() << "systemd-analyze is not installed";
    ASSERT_TRUE(service::install(*manager, QStringLiteral("hv-verify"), QStringLiteral("Verify 100% of \"this\""),
                                 QStringLiteral("/usr/bin/sleep")));
    // A path with blanks, a specifier and a variable must still name the program systemd finds.
    const QString odd = folder + QStringLiteral("/bin dir %h $HOME ;*?|&(x)");
    QDir().mkpath(odd);
    const QString program = odd + QStringLiteral("/run probe");
    ASSERT_TRUE(QFile::copy(QStringLiteral("/usr/bin/sleep"), program));
    ASSERT_TRUE(service::install(*manager, QStringLiteral("hv-verify-odd"), QStringLiteral("Odd"), program));
    for (const char *unit : {"/hv-verify.service", "/hv-verify-odd.service"}) {
        QProcess process;
        // Merged channels put systemd-analyze's messages into readAll, which is shown when a unit
        // fails.
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(analyze, {QStringLiteral("verify"), units + QString::fromUtf8(unit)});
        ASSERT_TRUE(process.waitForFinished());
        EXPECT_EQ(process.exitCode(), 0) << unit << process.readAll().constData();
    }

    // A unit whose program is not where it says fails, so the check above has teeth.
    QFile bad(units + QStringLiteral("/hv-verify-bad.service"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // unitText builds the unit directly, naming a program that was never copied.
    bad.write(SystemdServiceManager::unitText(QStringLiteral("Bad"), odd + QStringLiteral("/missing"),
                                              QStringLiteral("halvenor"))
                  .toUtf8());
    bad.close();
    QProcess process;
    process.start(analyze, {QStringLiteral("verify"), bad.fileName()});
    ASSERT_TRUE(process.waitForFinished());
    // Verify must fail for this unit, which shows that the exit codes checked above can fail.
    EXPECT_NE(process.exitCode(), 0);
}
