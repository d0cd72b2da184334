/*
 * Finds icons and type names for files, drives and folders, and writes sizes in kilobytes.
 * loadShellIcon tests a path as a file first, then as a volume root, then as a folder, choosing
 * theme icons by name with a QFileIconProvider fallback; driveTypeName supplies the drive's type
 * names.
 */
#include "controls/shell/fileicon.h"

#include "platform/shellfs/fileentry.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QLocale>
#include <QMimeDatabase>

namespace hv::controls::shell {

namespace {

QIcon themed(const QStringList &names, QFileIconProvider::IconType fallback)
{
    // The first non-empty name the current theme has wins, so the order of names sets the
    // preference.
    for (const QString &name : names)
        if (!name.isEmpty() && QIcon::hasThemeIcon(name))
            return QIcon::fromTheme(name);
    // The fallback provider is built once and shared by every call.
    static const QFileIconProvider provider;
    return provider.icon(fallback);
}

QIcon driveIcon(const shellfs::Volume &v)
{
    switch (v.kind) {
    case shellfs::DriveKind::Removable:
        return themed({"drive-removable-media", "media-removable"}, QFileIconProvider::Drive);
    case shellfs::DriveKind::Network:
        return themed({"folder-remote", "network-server"}, QFileIconProvider::Network);
    case shellfs::DriveKind::CdRom:
        return themed({"media-optical", "drive-optical"}, QFileIconProvider::Drive);
    default:
        return themed({"drive-harddisk"}, QFileIconProvider::Drive);
    }
}

} // namespace

QString extensionOf(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const int dot = name.lastIndexOf(u'.');
    // Only the text after the last dot of the name: "a.tar.gz" gives "gz", ".bashrc" gives
    // "bashrc", and no dot gives an empty string.
    return dot < 0 ? QString() : name.mid(dot + 1);
}

bool loadShellIcon(const QString &path, bool large, QPixmap &icon, QString &typeName, bool openIcon)
{
    const QFileInfo fi(path);
    QIcon found;
    shellfs::Volume volume;
    // Anything that exists and is not a folder counts as a file; the volume test comes before the
    // folder test so that mount points get drive icons.
    if (!path.isEmpty() && (fi.isFile() || (fi.exists() && !fi.isDir()))) {
        typeName = extensionOf(path);
        static const QMimeDatabase db;
        const QMimeType type = db.mimeTypeForFile(fi);
        // The type's own icon, then its generic icon, then plain text, then the provider's file
        // icon.
        found = themed({type.iconName(), type.genericIconName(), QStringLiteral("text-x-generic")}, QFileIconProvider::File);
    } else if (!path.isEmpty() && shellfs::Volumes::find(path, &volume)) {
        typeName = driveTypeName(volume);
        found = driveIcon(volume);
    } else if (!path.isEmpty() && fi.isDir()) {
        typeName = shellfs::typeName(path);
        found = themed({openIcon ? QStringLiteral("folder-open") : QStringLiteral("folder")}, QFileIconProvider::Folder);
    } else {
        typeName.clear();
        return false;
    }
    const int side = large ? 32 : 16;
    // typeName has already been set even when no icon comes back.
    if (found.isNull())
        return false;
    icon = found.pixmap(side, side);
    return !icon.isNull();
}

qint64 sizeInKB(qint64 bytes)
{
    if (bytes <= 0)
        return 0;
    if (bytes < 1024)
        return 1;
    // Rounds up: 1025 bytes gives 2 KB, any size from 1 to 1024 bytes gives 1 KB, and zero or
    // negative gives 0.
    return (bytes + 1023) / 1024;
}

QString sizeText(qint64 bytes)
{
    // The number is grouped by the default locale, for example "1,234 KB".
    return QLocale().toString(sizeInKB(bytes)) + QStringLiteral(" KB");
}

QString driveTypeName(const shellfs::Volume &volume)
{
    switch (volume.kind) {
    case shellfs::DriveKind::Removable:
        return QStringLiteral("Removable Disk");
    case shellfs::DriveKind::Fixed:
        return QStringLiteral("Local Disk");
    case shellfs::DriveKind::Network:
        // Every mount point stands where a drive letter would.
        return volume.ready ? QStringLiteral("Network Disk") : QStringLiteral("Drive Unavailable");
    case shellfs::DriveKind::CdRom:
        return QStringLiteral("Compact Disk");
    case shellfs::DriveKind::RamDisk:
        return QStringLiteral("RAM Disk");
    default:
        return QStringLiteral("Unknown Disk");
    }
}

} // namespace hv::controls::shell
