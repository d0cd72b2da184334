#include "platform/shellfs/fileoperations.h"

#include "platform/shellfs/fileentry.h"
#include "platform/shellfs/trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hv::shellfs {

namespace {

QString absolute(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool existsEntry(const QString &path)
{
    const QFileInfo fi(path);
    return fi.exists() || fi.isSymLink();
}

// The folder itself or anything below it.
bool isSameOrBelow(const QString &folder, const QString &path)
{
    const QString a = QFileInfo(folder).canonicalFilePath();
    const QString b = QFileInfo(path).canonicalFilePath();
    if (a.isEmpty() || b.isEmpty())
        return false;
    return b == a || b.startsWith(a == QStringLiteral("/") ? a : a + u'/');
}

enum class Mode { Copy, Move };

QString transfer(Mode mode, const QStringList &sources, const QString &destinationFolder, QStringList *made,
                 const Progress &progress)
{
    const QString dest = absolute(destinationFolder);
    if (destinationFolder.isEmpty() || !QDir::isAbsolutePath(destinationFolder) || !isRealFolder(dest))
        return QStringLiteral("The destination '%1' is not a folder.").arg(destinationFolder);
    for (const QString &raw : sources) {
        if (raw.isEmpty())
            continue;
        if (progress && !progress())
            return Cancelled;
        const QString source = absolute(raw);
        if (!existsEntry(source))
            return QStringLiteral("Cannot find '%1'.").arg(source);
        const QFileInfo fi(source);
        if (fi.isDir() && !fi.isSymLink() && isSameOrBelow(source, dest))
            return QStringLiteral("Cannot %1 '%2': the destination folder is inside the source folder.")
                .arg(mode == Mode::Copy ? QStringLiteral("copy") : QStringLiteral("move"), source);
        if (mode == Mode::Move && parentPath(source) == dest)
            continue; // already there
        const QString target = joinPath(dest, freeCopyName(dest, fi.fileName()));
        QString failure;
        if (mode == Mode::Copy) {
            failure = copyEntry(source, target, progress);
        } else if (::renameat2(AT_FDCWD, QFile::encodeName(source).constData(), AT_FDCWD, QFile::encodeName(target).constData(),
                               RENAME_NOREPLACE)
                   != 0) {
            const int err = errno;
            if (err == EXDEV) {
                failure = copyEntry(source, target, progress);
                // Once the copy is whole, the move finishes: no stop half way through the source.
                if (failure.isEmpty())
                    failure = removeEntry(source);
            } else if (err == EINVAL || err == ENOSYS) {
                failure = renameNoReplace(source, target);
            } else {
                failure = QStringLiteral("Cannot move '%1': %2").arg(source, QString::fromLocal8Bit(strerror(err)));
            }
        }
        if (!failure.isEmpty())
            return failure;
        if (made)
            made->append(target);
    }
    return {};
}

} // namespace

QString freeCopyName(const QString &folder, const QString &name)
{
    if (!existsEntry(joinPath(folder, name)))
        return name;
    for (int n = 1;; ++n) {
        const QString candidate = n == 1 ? QStringLiteral("Copy of %1").arg(name)
                                         : QStringLiteral("Copy (%1) of %2").arg(n).arg(name);
        if (!existsEntry(joinPath(folder, candidate)))
            return candidate;
    }
}

static QString copyTree(const QString &source, const QString &target, const Progress &progress);

QString copyEntry(const QString &source, const QString &target, const Progress &progress)
{
    const bool existed = existsEntry(target);
    const QString failure = copyTree(source, target, progress);
    // A copy stopped half way is taken back: the person sees only whole copies.
    if (failure == Cancelled && !existed)
        removeEntry(target);
    return failure;
}

static QString copyTree(const QString &source, const QString &target, const Progress &progress)
{
    if (progress && !progress())
        return Cancelled;
    const QFileInfo fi(source);
    if (existsEntry(target))
        return QStringLiteral("'%1' exists already.").arg(target);
    if (fi.isSymLink()) {
        char buffer[4096];
        const ssize_t n = ::readlink(QFile::encodeName(source).constData(), buffer, sizeof buffer - 1);
        if (n < 0 || ::symlink(QByteArray(buffer, int(n)).constData(), QFile::encodeName(target).constData()) != 0)
            return QStringLiteral("Cannot copy the link '%1'.").arg(source);
        return {};
    }
    if (fi.isDir()) {
        if (!QDir().mkdir(target))
            return QStringLiteral("Cannot make the folder '%1'.").arg(target);
        const auto entries = QDir(source).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo &child : entries) {
            const QString failure = copyTree(child.absoluteFilePath(), joinPath(target, child.fileName()), progress);
            if (!failure.isEmpty())
                return failure;
        }
        QFile::setPermissions(target, QFile::permissions(source));
        return {};
    }
    if (!fi.isFile())
        return QStringLiteral("'%1' is not a file or folder and cannot be copied.").arg(source);
    if (!QFile::copy(source, target))
        return QStringLiteral("Cannot copy '%1' to '%2'.").arg(source, target);
    return {};
}

QString removeEntry(const QString &path, const Progress &progress)
{
    if (progress && !progress())
        return Cancelled;
    const QFileInfo fi(path);
    if (fi.isDir() && !fi.isSymLink()) {
        if (!progress) {
            if (!QDir(path).removeRecursively())
                return QStringLiteral("Cannot delete the folder '%1'.").arg(path);
            return {};
        }
        // Entry by entry, so that a stop leaves the rest as it was.
        const auto children = QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo &child : children) {
            const QString failure = removeEntry(child.absoluteFilePath(), progress);
            if (!failure.isEmpty())
                return failure;
        }
        if (::rmdir(QFile::encodeName(path).constData()) != 0)
            return QStringLiteral("Cannot delete the folder '%1'.").arg(path);
        return {};
    }
    if (::unlink(QFile::encodeName(path).constData()) != 0)
        return QStringLiteral("Cannot delete '%1': %2").arg(path, QString::fromLocal8Bit(strerror(errno)));
    return {};
}

QString copyFiles(const QStringList &sources, const QString &destinationFolder, QStringList *made, const Progress &progress)
{
    return transfer(Mode::Copy, sources, destinationFolder, made, progress);
}

QString moveFiles(const QStringList &sources, const QString &destinationFolder, QStringList *made, const Progress &progress)
{
    return transfer(Mode::Move, sources, destinationFolder, made, progress);
}

QString deleteFiles(const QStringList &paths, bool permanent, const QString &trashRoot, const Progress &progress)
{
    const Trash trash(trashRoot);
    for (const QString &raw : paths) {
        if (raw.isEmpty())
            continue;
        if (progress && !progress())
            return Cancelled;
        const QString path = absolute(raw);
        if (!existsEntry(path))
            return QStringLiteral("Cannot find '%1'.").arg(path);
        if (path == QStringLiteral("/"))
            return QStringLiteral("'/' cannot be deleted.");
        const QString failure = permanent ? removeEntry(path, progress) : trash.put(path);
        if (!failure.isEmpty())
            return failure;
    }
    return {};
}

QString renameEntry(const QString &path, const QString &newName)
{
    const QString refused = checkNewName(newName);
    if (!refused.isEmpty())
        return refused;
    const QString source = absolute(path);
    if (!existsEntry(source))
        return QStringLiteral("Cannot find '%1'.").arg(source);
    const QString target = joinPath(parentPath(source), newName);
    if (target == source)
        return {};
    // A case-only change on a case-blind file system finds "itself" there.
    if (existsEntry(target))
        return QStringLiteral("Cannot rename '%1': '%2' exists already.").arg(QFileInfo(source).fileName(), newName);
    const QString failure = renameNoReplace(source, target);
    if (!failure.isEmpty())
        return QStringLiteral("Cannot rename '%1': %2").arg(QFileInfo(source).fileName(), failure);
    return {};
}

QString renameNoReplace(const QString &source, const QString &target)
{
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return {};
    int err = errno;
    if (err == EINVAL || err == ENOSYS) {
        // A file system without the flag: a hard link claims the name just as atomically.
        struct stat st;
        if (::lstat(from.constData(), &st) == 0 && !S_ISDIR(st.st_mode)) {
            if (::link(from.constData(), to.constData()) == 0) {
                ::unlink(from.constData());
                return {};
            }
            err = errno;
        }
    }
    return QString::fromLocal8Bit(strerror(err));
}

QString makeFolder(const QString &path)
{
    const QString target = absolute(path);
    if (existsEntry(target))
        return QStringLiteral("'%1' exists already.").arg(target);
    const QString refused = checkNewName(QFileInfo(target).fileName());
    if (!refused.isEmpty())
        return refused;
    if (::mkdir(QFile::encodeName(target).constData(), 0777) != 0)
        return QStringLiteral("Cannot make the folder '%1': %2").arg(target, QString::fromLocal8Bit(strerror(errno)));
    return {};
}

} // namespace hv::shellfs
