#include "platform/shellfs/fileentry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSaveFile>

#include <sys/stat.h>
#include <sys/statfs.h>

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
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

qint64 sizeBelow(const QString &path, dev_t device, const std::function<bool()> &tick, bool &stopped)
{
    qint64 total = 0;
    QDir dir(path);
    const auto entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo &fi : entries) {
        if (stopped)
            break;
        if (tick && !tick()) {
            stopped = true;
            break;
        }
        if (fi.isSymLink())
            continue; // a link adds nothing of its own, and is never followed
        if (fi.isDir()) {
            struct stat st;
            if (!lstatOf(fi.absoluteFilePath(), st))
                continue;
            if (st.st_dev != device && isPseudoFolder(fi.absoluteFilePath()))
                continue;
            total += sizeBelow(fi.absoluteFilePath(), st.st_dev, tick, stopped);
        } else if (fi.isFile()) {
            total += fi.size();
        }
    }
    return total;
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

QStringList hiddenList(const QString &folder)
{
    QFile f(joinPath(folder, QStringLiteral(".hidden")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList names;
    // A hidden list is a few names; a huge file is not one.
    const QByteArray data = f.read(1 << 20);
    for (const QByteArray &line : data.split('\n')) {
        const QString name = QString::fromUtf8(line).trimmed();
        if (!name.isEmpty())
            names << name;
    }
    return names;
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
        ::stat(QFile::encodeName(path).constData(), &target);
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
    QFileInfo fi(clean);
    if (!fi.exists() && !fi.isSymLink())
        return QStringLiteral("'%1' does not exist.").arg(clean);
    const int now = attributesOf(clean);
    if ((now & attr::ReadOnly) != (attributes & attr::ReadOnly)) {
        QFile::Permissions p = QFile::permissions(clean);
        if (attributes & attr::ReadOnly)
            p &= ~(QFile::WriteOwner | QFile::WriteUser);
        else
            p |= QFile::WriteOwner | QFile::WriteUser;
        if (!QFile::setPermissions(clean, p))
            return QStringLiteral("The read-only attribute of '%1' cannot be changed.").arg(clean);
    }
    if ((now & attr::Hidden) != (attributes & attr::Hidden)) {
        const QString name = fi.fileName();
        const QString parent = parentPath(clean);
        if (name.isEmpty() || parent.isEmpty())
            return QStringLiteral("'%1' cannot be hidden.").arg(clean);
        if (!(attributes & attr::Hidden) && name.startsWith(u'.'))
            return QStringLiteral("'%1' is hidden by its name and cannot be shown.").arg(clean);
        QStringList names = hiddenList(parent);
        if (attributes & attr::Hidden)
            names << name;
        else
            names.removeAll(name);
        QSaveFile out(joinPath(parent, QStringLiteral(".hidden")));
        if (!out.open(QIODevice::WriteOnly))
            return QStringLiteral("The hidden attribute of '%1' cannot be changed.").arg(clean);
        for (const QString &n : names)
            out.write(n.toUtf8() + '\n');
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
    const QFileInfo fi(e.path);
    e.exists = fi.exists() || fi.isSymLink();
    if (!e.exists)
        return e;
    e.isFolder = fi.isDir() && !fi.isSymLink();
    e.isFile = !e.isFolder && !fi.isDir();
    e.size = e.isFile ? fi.size() : 0;
    e.modified = fi.lastModified();
    e.created = fi.birthTime().isValid() ? fi.birthTime() : fi.metadataChangeTime();
    e.accessed = fi.lastRead();
    e.attributes = attributesOf(e.path);
    return e;
}

QString typeName(const QString &path)
{
    const QFileInfo fi(path);
    if (fi.isDir())
        return QStringLiteral("File Folder");
    static const QMimeDatabase db;
    const QMimeType type = db.mimeTypeForFile(fi);
    return type.isValid() ? type.comment() : QString();
}

bool isRealFolder(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo fi(path);
    return fi.isDir() && !fi.isSymLink();
}

bool isPseudoFolder(const QString &path)
{
    struct statfs fs;
    if (::statfs(QFile::encodeName(path).constData(), &fs) != 0)
        return true;
    return isPseudoType(long(fs.f_type));
}

qint64 folderSize(const QString &path, const std::function<bool()> &tick)
{
    struct stat st;
    if (!isRealFolder(path) || !lstatOf(path, st) || isPseudoFolder(path))
        return 0;
    bool stopped = false;
    return sizeBelow(path, st.st_dev, tick, stopped);
}

FolderCounts folderCounts(const QString &path)
{
    FolderCounts c;
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QFileInfo fi = it.fileInfo();
        if (fi.isDir() && !fi.isSymLink())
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
