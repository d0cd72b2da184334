/*
 * Tests the computer information helpers in two parts. Table cases feed fixed inputs to the
 * operating-system, processor, kernel-release and memory helpers. One live test calls the computer
 * members on the machine running it. It expects Linux, a user name taken from the password entry,
 * and the library in the folder that windowsSystemDir reports.
 */
#include "utility/computer/computerinfo.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

using namespace hv::utility;

// Guards against the operating-system table losing a row or its texts.
TEST(ComputerInfoTables, OperatingSystem)
{
    // Each case pairs facts with the expected name and version. A false first flag gives Unknown
    // for both texts, even with numbers that otherwise name a system, and the unlisted platform 3
    // gives an empty name but still a version.
    const struct
    {
        OsVersionFacts facts;
        const char *name;
        const char *version;
    } cases[] = {
        {{false, platform::WindowsNT, 5, 1, 2600, {}}, "Unknown", "Unknown"},
        {{true, platform::Win32s, 3, 10, 0, {}}, "Windows 32s", "3.10.0"},
        {{true, platform::Windows, 4, 10, 1998, {}}, "Windows 95", "4.10.1998"},
        {{true, platform::WindowsNT, 4, 0, 1381, {}}, "Windows NT", "4.0.1381"},
        {{true, platform::WindowsNT, 5, 1, 2600, {}}, "Windows 2000", "5.1.2600"},
        {{true, 3, 5, 0, 0, {}}, "", "5.0.0"},
        {{true, platform::Posix, 6, 1, 0, QStringLiteral("Linux")}, "Linux", "6.1.0"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(opSystemText(c.facts), QString::fromUtf8(c.name)) << c.name;
        EXPECT_EQ(opSystemVersionText(c.facts), QString::fromUtf8(c.version)) << c.name;
    }
}

// Guards against the processor table, or the machine names mapped into it, going wrong.
TEST(ComputerInfoTables, Processor)
{
    const struct
    {
        int type;
        const char *text;
    } table[] = {{386, "Intel 386"},     {486, "Intel 486"},         {586, "Intel Pentium"},
                 {4000, "MIPS R4000"},   {21064, "DEC Alpha 21064"}, {8664, "Unknown"},
                 {0, "Unknown"}};
    // 8664 has no row of its own in the processor table, so it reads as Unknown, like 0.
    for (const auto &row : table)
        EXPECT_EQ(cpuText(row.type), QString::fromUtf8(row.text)) << row.type;

    // i686 folds into 586 and x86_64 into 8664, while aarch64 has no mapping and gives 0.
    const struct
    {
        const char *machine;
        int type;
    } machines[] = {{"i386", 386},  {"i486", 486},     {"i586", 586},        {"i686", 586},
                    {"x86_64", 8664}, {"alpha", 21064}, {"mips64", 4000},     {"aarch64", 0}};
    for (const auto &m : machines)
        EXPECT_EQ(linuxinfo::processorTypeOf(QString::fromUtf8(m.machine)), m.type) << m.machine;
}

// Guards against kernel releases and memory figures read wrongly.
TEST(ComputerInfoTables, KernelReleaseAndMemory)
{
    int major = -1, minor = -1, build = -1;
    // Only the first three numbers count; the "-18-amd64" suffix is dropped.
    ASSERT_TRUE(linuxinfo::parseKernelRelease(QStringLiteral("6.1.0-18-amd64"), major, minor, build));
    EXPECT_EQ(QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(build), QStringLiteral("6.1.0"));
    // A two-part release is accepted with build 0, while a non-numeric one is refused.
    ASSERT_TRUE(linuxinfo::parseKernelRelease(QStringLiteral("5.15"), major, minor, build));
    EXPECT_EQ(build, 0);
    EXPECT_FALSE(linuxinfo::parseKernelRelease(QStringLiteral("custom"), major, minor, build));

    double total = 0, available = 0;
    // Figures are given in kB and come back in bytes. MemAvailable is required, so a text with
    // only MemFree fails.
    ASSERT_TRUE(linuxinfo::parseMemInfo("MemTotal:       16000 kB\nMemFree:  100 kB\nMemAvailable:    4000 kB\n",
                                        total, available));
    EXPECT_EQ(total, 16000.0 * 1024);
    EXPECT_EQ(available, 4000.0 * 1024);
    EXPECT_FALSE(linuxinfo::parseMemInfo("MemFree: 1 kB\n", total, available));

    // The used share is (total - available) / total, so (16000 - 4000) / 16000 = 0.75. A total of
    // zero or less gives 0.
    EXPECT_FLOAT_EQ(usedShare(16000, 4000), 0.75f);
    EXPECT_EQ(usedShare(0, 10), 0.0f);
    EXPECT_EQ(usedShare(-5, 10), 0.0f);
    // The separator is added only when it is missing.
    EXPECT_EQ(folderWithSeparator(QStringLiteral("/usr/lib")), QStringLiteral("/usr/lib/"));
    EXPECT_EQ(folderWithSeparator(QStringLiteral("/usr/lib/")), QStringLiteral("/usr/lib/"));
}

// Guards against the answers of this computer coming from the environment or out of range.
TEST(ComputerInfoLive, AnswersComeFromTheSystem)
{
    const passwd *me = getpwuid(getuid());
    ASSERT_NE(me, nullptr);
    // USER is pointed elsewhere to show that the name comes from the password entry of the real
    // user id; it is restored right after.
    const QByteArray oldUser = qgetenv("USER");
    qputenv("USER", "someone-else");
    EXPECT_EQ(computer::username(), QString::fromLocal8Bit(me->pw_name));
    qputenv("USER", oldUser);

    EXPECT_FALSE(computer::computerName().isEmpty());
    EXPECT_EQ(computer::opSystem(), QStringLiteral("Linux"));
    EXPECT_TRUE(computer::opSystemVersion().contains(u'.'));
    EXPECT_GE(computer::numProcessors(), 1);
    EXPECT_GT(computer::memory(), 0);
    EXPECT_GE(computer::memoryUsed(), 0.0f);
    EXPECT_LE(computer::memoryUsed(), 1.0f);
    EXPECT_GT(computer::virtualMemory(), 0);
    EXPECT_GE(computer::virtualMemoryUsed(), 0.0f);
    EXPECT_LE(computer::virtualMemoryUsed(), 1.0f);

    const QString libraries = computer::windowsSystemDir();
    // Both folders must end in "/", the system folder must hold libHVutility.so, and it must lie
    // under the other folder.
    EXPECT_TRUE(libraries.endsWith(u'/'));
    EXPECT_TRUE(QFileInfo::exists(libraries + QStringLiteral("libHVutility.so"))) << qPrintable(libraries);
    const QString prefix = computer::windowsDir();
    EXPECT_TRUE(prefix.endsWith(u'/'));
    EXPECT_TRUE(libraries.startsWith(prefix));
}
