/*
 * Classifies a file path by whether it exists, its size, and the type of file system that holds
 * it.
 */
#include "app/reports/documentstatus.h"

#include <QFileInfo>
#include <QStorageInfo>
#include <QStringList>

namespace hv::reports {

qint32 documentFileStatus(const QString &fileName)
{
    const QFileInfo info(fileName);
    // A directory also counts as missing, since isFile is false for it.
    if (!info.isFile())
        return 1;
    if (info.size() == 0)
        return 2;
    // Any file system type not in the list, including an empty one, counts as local.
    const QString type = QString::fromLatin1(QStorageInfo(info.absolutePath()).fileSystemType());
    static const QStringList network = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "sshfs", "fuse.sshfs"};
    return network.contains(type) ? 4 : 3;
}

} // namespace hv::reports
