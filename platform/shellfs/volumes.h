#pragma once

#include <QList>
#include <QString>

namespace hv::shellfs {

// The kinds of a drive, numbered as the controls name them.
enum class DriveKind { Unknown = 0, Removable = 1, Fixed = 2, Network = 3, CdRom = 4, RamDisk = 5 };

// A "drive": the mount point of a real file system.
struct Volume
{
    QString rootPath;  // the mount point
    QString label;     // the volume name; may be empty
    QString device;    // what is mounted ("/dev/sda1", "//server/share", "host:/export")
    QString fsType;
    DriveKind kind = DriveKind::Fixed;
    bool ready = true;
    // The share of a network volume ("//server/share" or "server:/export"); empty otherwise.
    QString shareName() const { return kind == DriveKind::Network ? device : QString(); }
};

class VolumeSource
{
public:
    virtual ~VolumeSource();
    virtual QList<Volume> volumes() const = 0;
};

// The mounted volumes of real file systems, from the system (QStorageInfo),
// or from a source a test installs.
class Volumes
{
public:
    static QList<Volume> list();
    // Installs a source (not owned); nullptr puts the system's back.
    static void setSource(const VolumeSource *source);
    // The volume whose mount point is exactly this path.
    static bool find(const QString &path, Volume *volume = nullptr);
    // Whether a file-system type is one of the kernel's pseudo file systems.
    static bool isPseudoType(const QString &fsType);
    // The volumes of a mount table, as the system source reads them.
    static QList<Volume> systemVolumes();

    // While one lives, this thread reads the volumes once: a listing reads
    // the mount table once, not once per item. Nested ones share the first.
    class Snapshot
    {
    public:
        Snapshot();
        ~Snapshot();
        Snapshot(const Snapshot &) = delete;
        Snapshot &operator=(const Snapshot &) = delete;

    private:
        bool m_owner = false;
    };
};

} // namespace hv::shellfs
