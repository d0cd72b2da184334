#pragma once

#include <QString>

namespace hv::utility {

// Facts about the computer as the system reports them, in the codes the
// answers are given from. A provider fills them; the tables below turn codes
// into the answers' texts.
struct OsVersionFacts
{
    bool ok = false;
    int platformId = -1;
    int major = 0;
    int minor = 0;
    int build = 0;
    QString systemName; // the kernel's own name, for the POSIX platform
};

struct MemoryFacts
{
    double totalPhysical = 0;
    double availablePhysical = 0;
    double totalVirtual = 0;
    double availableVirtual = 0;
};

namespace platform {
inline constexpr int Win32s = 0;
inline constexpr int Windows = 1;
inline constexpr int WindowsNT = 2;
// Not one of the three above: named by the system's own name.
inline constexpr int Posix = 1000;
} // namespace platform

namespace processor {
inline constexpr int Intel386 = 386;
inline constexpr int Intel486 = 486;
inline constexpr int IntelPentium = 586;
inline constexpr int MipsR4000 = 4000;
inline constexpr int Alpha21064 = 21064;
inline constexpr int Amd64 = 8664;
inline constexpr int Other = 0;
} // namespace processor

// Code-to-text tables.
QString opSystemText(const OsVersionFacts &os);
QString opSystemVersionText(const OsVersionFacts &os);
QString cpuText(int processorType);
// Share in use, 0 to 1; 0 when the total is 0 or less.
float usedShare(double total, double available);
// A folder with exactly one "/" at its end; "/" when unknown.
QString folderWithSeparator(const QString &folder);

// The Linux provider.
namespace linuxinfo {
// A processor type code from the machine name uname gives (x86_64, i686, ...).
int processorTypeOf(const QString &machine);
// "6.1.0-18-amd64" → 6, 1, 0; false when it starts with no number.
bool parseKernelRelease(const QString &release, int &major, int &minor, int &build);
// From /proc/meminfo-style text: MemTotal and MemAvailable in bytes.
bool parseMemInfo(const QByteArray &text, double &total, double &available);
} // namespace linuxinfo

// The answers for this computer (each MyComputer member of the same name).
namespace computer {
QString computerName();
// The user the process runs as (its real user id), not $USER.
QString username();
QString opSystem();
QString opSystemVersion();
QString cpu();
qint32 numProcessors();
double memory();
float memoryUsed();
double virtualMemory();
float virtualMemoryUsed();
// The install prefix and the folder of the installed component libraries.
QString windowsDir();
QString windowsSystemDir();
} // namespace computer

} // namespace hv::utility
