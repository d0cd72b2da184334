#pragma once

#include <QString>

namespace hv::utility {

struct LibraryVersion
{
    int major = 0;
    int minor = 0;
    int revision = 0;
};

// The library's own version (3.0.20), not the project's.
LibraryVersion libraryVersion();

// "major.minor.revision" without leading zeros.
QString versionText(const LibraryVersion &version);

// The version rule that MyComputer, Manage and Logon share: parts 0 to 2 of
// the required version are each judged against their own number only (not an
// ordering of versions); a greater part answers false at once, parts after the
// third are not read. A missing part that the comparison reaches raises 9, a
// part that is not a number raises 13.
bool versionCheck(const QString &requiredVersion, const LibraryVersion &version);
bool versionCheck(const QString &requiredVersion);

} // namespace hv::utility
