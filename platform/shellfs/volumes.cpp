/*
 * Lists the mounted volumes of real file systems and looks one up by its exact mount point. list
 * takes, in order, this thread's snapshot, an installed source, or the system's mount table read
 * through QStorageInfo. systemVolumes drops pseudo and system tmpfs mounts and gives each volume a
 * kind through kindOf. A Snapshot copies list once for its thread, so repeated find calls during
 * one listing share a single read.
 */
#include "platform/shellfs/volumes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

namespace hv::shellfs {

namespace {

// Shared by all threads and not owned; only setSource changes it.
const VolumeSource *g_source = nullptr;
// Per thread, so a snapshot on one thread never changes what another reads; freed by the Snapshot
// that made it.
thread_local const QList<Volume> *t_snapshot = nullptr;

// The file system type decides first, then the mount point, then the block device's removable flag
// in sysfs; anything else is Fixed.
DriveKind kindOf(const QStorageInfo &info)
{
    const QString type = QString::fromLatin1(info.fileSystemType()).toLower();
    static const QStringList network = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs", "sshfs", "9p", "afs", "ceph", "glusterfs"};
    if (network.contains(type))
        return DriveKind::Network;
    if (type == QStringLiteral("iso9660") || type == QStringLiteral("udf"))
        return DriveKind::CdRom;
    if (type == QStringLiteral("tmpfs") || type == QStringLiteral("ramfs"))
        return DriveKind::RamDisk;
    const QString root = info.rootPath();
    if (root.startsWith(QStringLiteral("/media/")) || root.startsWith(QStringLiteral("/run/media/")))
        return DriveKind::Removable;
    const QString device = QString::fromLocal8Bit(info.device());
    if (device.startsWith(QStringLiteral("/dev/"))) {
        QString block = device.mid(5);
        // A partition's trailing digits are cut until a /sys/block entry exists, so /dev/sdb1
        // becomes sdb, whose removable file is read; a name ending in no digit is kept as it is.
        while (!block.isEmpty() && block.back().isDigit() && !QFile::exists(QStringLiteral("/sys/block/%1").arg(block)))
            block.chop(1);
        QFile removable(QStringLiteral("/sys/block/%1/removable").arg(block));
        if (removable.open(QIODevice::ReadOnly) && removable.readAll().trimmed() == "1")
            return DriveKind::Removable;
    }
    return DriveKind::Fixed;
}

} // namespace

VolumeSource::~VolumeSource() = default;

bool Volumes::isPseudoType(const QString &fsType)
{
    static const QStringList pseudo = {"proc", "sysfs", "devpts", "devtmpfs", "cgroup", "cgroup2", "debugfs",
                                       "tracefs", "securityfs", "bpf", "configfs", "pstore", "mqueue",
                                       "fusectl", "binfmt_misc", "hugetlbfs", "selinuxfs", "autofs", "rpc_pipefs",
                                       "nsfs", "efivarfs", "fuse.gvfsd-fuse", "fuse.portal"};
    // Matching ignores case, so "SYSFS" counts as pseudo.
    return pseudo.contains(fsType.toLower());
}

QList<Volume> Volumes::systemVolumes()
{
    QList<Volume> result;
    for (const QStorageInfo &info : QStorageInfo::mountedVolumes()) {
        const QString type = QString::fromLatin1(info.fileSystemType());
        const QString root = info.rootPath();
        // Bind-mounted files (a container's /etc/hosts) are no drive.
        if (isPseudoType(type) || !QFileInfo(root).isDir())
            continue;
        // The system's own memory folders are no drive of the user.
        if (type == QStringLiteral("tmpfs")
            && (root.startsWith(QStringLiteral("/run")) || root.startsWith(QStringLiteral("/dev"))
                || root.startsWith(QStringLiteral("/sys")) || root.startsWith(QStringLiteral("/proc"))))
            continue;
        Volume v;
        v.rootPath = root;
        v.label = info.name();
        v.device = QString::fromLocal8Bit(info.device());
        v.fsType = type;
        v.kind = kindOf(info);
        v.ready = info.isValid() && info.isReady();
        result << v;
    }
    return result;
}

QList<Volume> Volumes::list()
{
    // A live snapshot on this thread wins over any source, so a setSource call made while one
    // lives is not seen here until it ends.
    if (t_snapshot)
        return *t_snapshot;
    return g_source ? g_source->volumes() : systemVolumes();
}

Volumes::Snapshot::Snapshot()
{
    // A nested snapshot neither replaces nor owns the first, so only the outer one frees it.
    if (t_snapshot)
        return;
    // list() runs before t_snapshot is set, so it reads the source or the system.
    t_snapshot = new QList<Volume>(list());
    m_owner = true;
}

Volumes::Snapshot::~Snapshot()
{
    if (!m_owner)
        return;
    delete t_snapshot;
    t_snapshot = nullptr;
}

void Volumes::setSource(const VolumeSource *source)
{
    g_source = source;
}

bool Volumes::find(const QString &path, Volume *volume)
{
    if (path.isEmpty())
        return false;
    // Both sides go through cleanPath, so "/mnt/share/" matches a mount at "/mnt/share".
    const QString clean = QDir::cleanPath(path);
    // A single call to list, so a search reads the volumes once even without a snapshot.
    const QList<Volume> all = list();
    for (const Volume &v : all) {
        if (QDir::cleanPath(v.rootPath) == clean) {
            if (volume)
                *volume = v;
            return true;
        }
    }
    return false;
}

} // namespace hv::shellfs
