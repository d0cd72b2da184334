#include "utility/generalutility.h"

#include "platform/values/conversion.h"
#include "platform/values/error.h"

#include <QStringList>

namespace hv::utility {

LibraryVersion libraryVersion()
{
    // The library's own release, which callers written for it ask for in
    // VersionCheck; it does not move with the project's version.
    return {3, 0, 20};
}

QString versionText(const LibraryVersion &version)
{
    return QStringLiteral("%1.%2.%3").arg(version.major).arg(version.minor).arg(version.revision);
}

bool versionCheck(const QString &requiredVersion, const LibraryVersion &version)
{
    // An empty text has no parts at all.
    const QStringList parts = requiredVersion.isEmpty() ? QStringList() : requiredVersion.split(u'.');
    const int numbers[] = {version.major, version.minor, version.revision};
    for (int i = 0; i < 3; ++i) {
        if (i >= parts.size())
            raiseError(errnum::SubscriptOutOfRange);
        if (cdbl(Variant(parts.at(i))) > numbers[i])
            return false;
    }
    return true;
}

bool versionCheck(const QString &requiredVersion)
{
    return versionCheck(requiredVersion, libraryVersion());
}

} // namespace hv::utility
