#pragma once

#include "platform/shellfs/volumes.h"

#include <QPixmap>
#include <QString>

namespace hv::controls::shell {

// A file's, folder's or drive's icon from the desktop's icon theme (by MIME
// type for files), 32 pixels when `large`, else 16. `typeName` becomes the
// file's extension (no dot), the drive's type name or the folder's type
// text; a path that names nothing leaves `icon` alone, empties `typeName`
// and returns false.
bool loadShellIcon(const QString &path, bool large, QPixmap &icon, QString &typeName, bool openIcon = false);

// Sizes as whole kilobytes, rounded up ("2 KB" for 1025 bytes).
qint64 sizeInKB(qint64 bytes);
QString sizeText(qint64 bytes);

// "Local Disk", "Removable Disk", "Network Disk", "Drive Unavailable", ...
QString driveTypeName(const shellfs::Volume &volume);

// The extension of a path as the image keys use it: after the last dot of
// the name, empty when there is none.
QString extensionOf(const QString &path);

} // namespace hv::controls::shell
