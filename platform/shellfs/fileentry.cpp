#include "platform/shellfs/fileentry.h"

#include "platform/binaryfile/binaryfile.h"
#include "platform/shellfs/nativepath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QMimeDatabase>
#include <QSaveFile>
#include <QSet>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <time.h>
#include <unistd.h>

#include <memory>

namespace hv::shellfs {

namespace {

// Magic numbers of the kernel's pseudo file systems (linux/magic.h).
bool isPseudoType(long type)
{
    switch (static_cast<unsigned long>(type)) {
    case 0x9fa0UL:     // proc
    case 0x62656572UL: // sysfs
    case 0x1cd1UL:     // devpts
    case 0x27e0ebUL:   // cgroup
    case 0x63677270UL: // cgroup2
    case 0x64626720UL: // debugfs
    case 0x74726163UL: // tracefs
    case 0x73636673UL: // securityfs
    case 0xcafe4a11UL: // bpf
    case 0x62656570UL: // configfs
    case 0x6165676cUL: // pstore
    case 0x19800202UL: // mqueue
    case 0x65735543UL: // fusectl
    case 0x42494e4dUL: // binfmt_misc
    case 0x958458f6UL: // hugetlbfs
    case 0xf97cff8cUL: // selinuxfs
    case 0x0187UL:     // autofs
        return true;
    default:
        return false;
    }
}

bool lstatOf(const QString &path, struct stat &st)
{
    return ::lstat(encodePath(path).constData(), &st) == 0;
}

struct DirCloser
{
    void operator()(DIR *d) const { ::closedir(d); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

bool isDotOrDotDot(const char *name)
{
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

// Opens a folder for reading without following a link in its last part.
DirHandle openFolder(int at, const char *path)
{
    const int fd = ::openat(at, path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return {};
    DIR *d = ::fdopendir(fd);
    if (!d)
        ::close(fd);
    return DirHandle(d);
}

qint64 sizeBelow(DIR *dir, const QByteArray &path, dev_t device, const std::function<bool()> &tick, bool &stopped)
{
    qint64 total = 0;
    const int fd = ::dirfd(dir);
    while (const dirent *d = ::readdir(dir)) {
        if (isDotOrDotDot(d->d_name))
            continue;
        if (tick && !tick()) {
            stopped = true;
            break;
        }
        struct stat st;
        if (::fstatat(fd, d->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISREG(st.st_mode)) {
            total += st.st_size;
        } else if (S_ISDIR(st.st_mode)) {
            // A link adds nothing of its own and is never followed; neither is a pseudo file system.
            const QByteArray child = path.endsWith('/') ? path + d->d_name : path + '/' + d->d_name;
            if (st.st_dev != device && isPseudoFolder(decodePath(child)))
                continue;
            const DirHandle sub = openFolder(fd, d->d_name);
            if (sub)
                total += sizeBelow(sub.get(), child, st.st_dev, tick, stopped);
            if (stopped)
                break;
        }
    }
    return total;
}

// A time as the local clock showed it then. The C library gives the offset
// from the zone it has read; a local QDateTime asks the zone file anew for
// every time, a status call each.
QDateTime timeOf(const struct statx_timestamp &t)
{
    const qint64 ms = qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
    const time_t seconds = time_t(t.tv_sec);
    struct tm local;
    if (!::localtime_r(&seconds, &local))
        return QDateTime::fromMSecsSinceEpoch(ms);
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::OffsetFromUTC, int(local.tm_gmtoff));
}

// An entry from its own status (not a link's target), as FileEntry::of reads it.
void fillFromStatus(FileEntry &e, const struct statx &sx, bool hiddenByList)
{
    e.exists = true;
    e.isFolder = S_ISDIR(sx.stx_mode);
    e.isFile = S_ISREG(sx.stx_mode) || (!e.isFolder && !S_ISDIR(sx.stx_mode));
    e.size = S_ISREG(sx.stx_mode) ? qint64(sx.stx_size) : 0;
    e.modified = timeOf(sx.stx_mtime);
    e.created = (sx.stx_mask & STATX_BTIME) ? timeOf(sx.stx_btime) : timeOf(sx.stx_ctime);
    e.accessed = timeOf(sx.stx_atime);
    int a = 0;
    if (!(sx.stx_mode & S_IWUSR))
        a |= attr::ReadOnly;
    if ((e.name.startsWith(u'.') && e.name != QStringLiteral(".") && e.name != QStringLiteral("..")) || hiddenByList)
        a |= attr::Hidden;
    if (!S_ISREG(sx.stx_mode) && !S_ISDIR(sx.stx_mode))
        a |= attr::System;
    if (S_ISDIR(sx.stx_mode))
        a |= attr::Directory;
    e.attributes = a;
}

} // namespace

QString joinPath(const QString &folder, const QString &name)
{
    if (folder.isEmpty())
        return name;
    if (name.isEmpty())
        return folder;
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

QString parentPath(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    if (clean.isEmpty() || clean == QStringLiteral("/"))
        return {};
    const int slash = clean.lastIndexOf(u'/');
    if (slash < 0)
        return {};
    return slash == 0 ? QStringLiteral("/") : clean.left(slash);
}

namespace {

// A folder's hidden list: a few names; a huge file is not one (only its
// start is taken), and a FIFO or a device named so is no list at all.
// `whole` says whether what is there was read whole (or nothing is there).
QStringList readHiddenList(const QString &folder, bool *whole = nullptr)
{
    const binaryfile::BoundedRead file =
        binaryfile::readRegularNativeFile(encodePath(joinPath(folder, QStringLiteral(".hidden"))), 1 << 20);
    if (whole)
        *whole = file.status == binaryfile::BoundedRead::Status::Missing || (file.ok() && !file.truncated);
    if (!file.ok())
        return {};
    QStringList names;
    for (const QByteArray &line : file.data.split('\n')) {
        const QString name = decodePath(line).trimmed();
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

} // namespace

QStringList hiddenList(const QString &folder)
{
    return readHiddenList(folder);
}

bool isHidden(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    const QString name = QFileInfo(clean).fileName();
    if (name.startsWith(u'.') && name != QStringLiteral(".") && name != QStringLiteral(".."))
        return true;
    const QString parent = parentPath(clean);
    return !parent.isEmpty() && !name.isEmpty() && hiddenList(parent).contains(name);
}

int attributesOf(const QString &path)
{
    struct stat st;
    if (!lstatOf(path, st))
        return 0;
    int a = 0;
    struct stat target = st;
    if (S_ISLNK(st.st_mode))
        ::stat(encodePath(path).constData(), &target);
    if (!(target.st_mode & S_IWUSR))
        a |= attr::ReadOnly;
    if (isHidden(path))
        a |= attr::Hidden;
    if (!S_ISREG(target.st_mode) && !S_ISDIR(target.st_mode))
        a |= attr::System;
    if (S_ISDIR(st.st_mode))
        a |= attr::Directory;
    return a;
}

QString setAttributes(const QString &path, int attributes)
{
    const QString clean = QDir::cleanPath(path);
    struct stat st;
    if (!lstatOf(clean, st))
        return QStringLiteral("'%1' does not exist.").arg(clean);
    const int now = attributesOf(clean);
    if ((now & attr::ReadOnly) != (attributes & attr::ReadOnly)) {
        // The mode of what a link points at, as reading it shows.
        const QByteArray native = encodePath(clean);
        struct stat target{};
        const bool known = ::stat(native.constData(), &target) == 0;
        const mode_t mode = known && (attributes & attr::ReadOnly) ? (target.st_mode & 07777) & ~mode_t(S_IWUSR)
                                                                 : (target.st_mode & 07777) | S_IWUSR;
        if (!known || ::chmod(native.constData(), mode) != 0)
            return QStringLiteral("The read-only attribute of '%1' cannot be changed.").arg(clean);
    }
    if ((now & attr::Hidden) != (attributes & attr::Hidden)) {
        const QString name = QFileInfo(clean).fileName();
        const QString parent = parentPath(clean);
        if (name.isEmpty() || parent.isEmpty())
            return QStringLiteral("'%1' cannot be hidden.").arg(clean);
        if (!(attributes & attr::Hidden) && name.startsWith(u'.'))
            return QStringLiteral("'%1' is hidden by its name and cannot be shown.").arg(clean);
        // A list that cannot be read whole is not written over with a part of it.
        bool whole = false;
        QStringList names = readHiddenList(parent, &whole);
        if (!whole)
            return QStringLiteral("The hidden attribute of '%1' cannot be changed.").arg(clean);
        if (attributes & attr::Hidden)
            names << name;
        else
            names.removeAll(name);
        QSaveFile out(joinPath(parent, QStringLiteral(".hidden")));
        if (!out.open(QIODevice::WriteOnly))
            return QStringLiteral("The hidden attribute of '%1' cannot be changed.").arg(clean);
        for (const QString &n : names)
            out.write(encodePath(n) + '\n');
        if (!out.commit())
            return QStringLiteral("The hidden attribute of '%1' cannot be changed.").arg(clean);
    }
    return {};
}

FileEntry FileEntry::of(const QString &path)
{
    FileEntry e;
    e.path = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    e.name = e.path == QStringLiteral("/") ? QString() : QFileInfo(e.path).fileName();
    e.parent = parentPath(e.path);
    struct statx sx;
    if (::statx(AT_FDCWD, encodePath(e.path).constData(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
                STATX_BASIC_STATS | STATX_BTIME, &sx)
        != 0)
        return e;
    if (S_ISLNK(sx.stx_mode) && isPlainPath(e.path)) {
        // A link is described by what it points at, as QFileInfo describes it.
        const QFileInfo fi(e.path);
        e.exists = true;
        e.isLink = true;
        e.isFolder = false;
        e.isFile = !fi.isDir();
        e.size = e.isFile ? fi.size() : 0;
        e.modified = fi.lastModified();
        e.created = fi.birthTime().isValid() ? fi.birthTime() : fi.metadataChangeTime();
        e.accessed = fi.lastRead();
        e.attributes = attributesOf(e.path);
        return e;
    }
    // A link whose name the text cannot carry for Qt keeps its own status, as a listing shows it.
    fillFromStatus(e, sx, !e.parent.isEmpty() && hiddenList(e.parent).contains(e.name));
    e.isLink = S_ISLNK(sx.stx_mode);
    return e;
}

namespace {

// A type's description, looked up once per type and language: the type
// itself searches its languages anew on every call.
QString described(const QMimeType &type)
{
    if (!type.isValid())
        return {};
    thread_local QHash<QString, QString> descriptions;
    thread_local QString language;
    const QString now = QLocale().name();
    if (now != language) {
        descriptions.clear();
        language = now;
    }
    auto it = descriptions.constFind(type.name());
    if (it == descriptions.constEnd())
        it = descriptions.insert(type.name(), type.comment());
    return *it;
}

} // namespace

QString typeName(const QString &path)
{
    const QFileInfo fi(path);
    if (fi.isDir())
        return FolderType;
    static const QMimeDatabase db;
    return described(db.mimeTypeForFile(fi));
}

QString typeName(const FileEntry &entry)
{
    if (entry.isFolder)
        return FolderType;
    if (entry.isLink || !entry.exists || (entry.attributes & attr::System))
        return typeName(entry.path);
    // What the path form does for a regular file, without its two status calls;
    // the content is reached by the name's own bytes.
    static const QMimeDatabase db;
    // A name that tells one type is enough, as it is for the path form: no
    // file is opened for it, which in a listing is one open per file.
    if (const QList<QMimeType> byName = db.mimeTypesForFileName(entry.path); byName.size() == 1)
        return described(byName.first());
    const int fd = ::open(encodePath(entry.path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    QFile file;
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        return described(db.mimeTypeForFile(entry.path, QMimeDatabase::MatchExtension));
    }
    return described(db.mimeTypeForFileNameAndData(entry.path, &file));
}

bool isRealFolder(const QString &path)
{
    struct stat st;
    return !path.isEmpty() && lstatOf(path, st) && S_ISDIR(st.st_mode);
}

bool reachesFile(const QString &path)
{
    struct stat st;
    return !path.isEmpty() && ::stat(encodePath(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool reachesFolder(const QString &path)
{
    struct stat st;
    return !path.isEmpty() && ::stat(encodePath(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isPseudoFolder(const QString &path)
{
    struct statfs fs;
    if (::statfs(encodePath(path).constData(), &fs) != 0)
        return true;
    return isPseudoType(long(fs.f_type));
}

qint64 folderSize(const QString &path, const std::function<bool()> &tick)
{
    struct stat st;
    if (!isRealFolder(path) || !lstatOf(path, st) || isPseudoFolder(path))
        return 0;
    const QByteArray native = encodePath(path);
    const DirHandle dir = openFolder(AT_FDCWD, native.constData());
    if (!dir)
        return 0;
    bool stopped = false;
    return sizeBelow(dir.get(), native, st.st_dev, tick, stopped);
}

qint64 folderSize(const QString &path, const QList<FileEntry> &entries, const std::function<bool()> &tick)
{
    if (!isRealFolder(path) || isPseudoFolder(path))
        return 0;
    qint64 total = 0;
    for (const FileEntry &e : entries) {
        if (e.isLink)
            continue; // a link adds nothing of its own
        if (e.isFolder) {
            bool stopped = false;
            total += folderSize(e.path, [&] { return !(stopped = tick && !tick()); });
            if (stopped)
                break;
        } else if (e.attributes & attr::System) {
            continue;
        } else {
            total += e.size;
        }
    }
    return total;
}

QList<FileEntry> folderEntries(const QString &folder, const std::function<bool()> &tick)
{
    QList<FileEntry> entries;
    const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const DirHandle dir = openFolder(AT_FDCWD, encodePath(clean).constData());
    if (!dir)
        return entries;
    const QStringList hiddenNames = hiddenList(clean);
    const QSet<QString> hidden(hiddenNames.begin(), hiddenNames.end());
    const int fd = ::dirfd(dir.get());
    while (const dirent *d = ::readdir(dir.get())) {
        if (isDotOrDotDot(d->d_name))
            continue;
        if (tick && !tick())
            break;
        FileEntry e;
        e.name = decodePath(d->d_name);
        e.path = joinPath(clean, e.name);
        e.parent = clean;
        struct statx sx;
        if (::statx(fd, d->d_name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0)
            continue; // gone meanwhile
        if (S_ISLNK(sx.stx_mode)) {
            e.isLink = true;
            // A link is described as QFileInfo describes it; a name Qt cannot reach keeps its own status.
            if (isPlainPath(e.path)) {
                e = FileEntry::of(e.path);
                e.isLink = true;
                if (!e.exists)
                    continue;
                entries.append(e);
                continue;
            }
        }
        fillFromStatus(e, sx, hidden.contains(e.name));
        entries.append(e);
    }
    return entries;
}

FolderCounts folderCounts(const QString &path)
{
    FolderCounts c;
    // The folder itself may be reached through a link, as a listing of it would be.
    const int top = ::open(encodePath(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (top < 0)
        return c;
    const DirHandle dir(::fdopendir(top));
    if (!dir) {
        ::close(top);
        return c;
    }
    const int fd = ::dirfd(dir.get());
    while (const dirent *d = ::readdir(dir.get())) {
        if (isDotOrDotDot(d->d_name))
            continue;
        struct stat st;
        if (::fstatat(fd, d->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue; // gone meanwhile
        if (S_ISDIR(st.st_mode))
            ++c.folders;
        else
            ++c.files;
    }
    return c;
}

QString checkNewName(const QString &name)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("A name cannot be empty.");
    if (name == QStringLiteral(".") || name == QStringLiteral(".."))
        return QStringLiteral("A name cannot be '%1'.").arg(name);
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    for (const QChar c : name)
        if (c.unicode() == 0 || refused.contains(c))
            return QStringLiteral("A name cannot contain the character '%1'.").arg(c.unicode() ? QString(c) : QStringLiteral("NUL"));
    return {};
}

} // namespace hv::shellfs
