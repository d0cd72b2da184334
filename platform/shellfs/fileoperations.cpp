#include "platform/shellfs/fileoperations.h"

#include "platform/shellfs/fileentry.h"
#include "platform/shellfs/trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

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

QString transfer(Mode mode, const QStringList &sources, const QString &destinationFolder, QStringList *made)
{
    const QString dest = absolute(destinationFolder);
    if (destinationFolder.isEmpty() || !QDir::isAbsolutePath(destinationFolder) || !isRealFolder(dest))
        return QStringLiteral("The destination '%1' is not a folder.").arg(destinationFolder);
    for (const QString &raw : sources) {
        if (raw.isEmpty())
            continue;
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
            failure = copyEntry(source, target);
        } else if (std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) != 0) {
            const int err = errno;
            if (err == EXDEV) {
                failure = copyEntry(source, target);
                if (failure.isEmpty())
                    failure = removeEntry(source);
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

QString copyEntry(const QString &source, const QString &target)
{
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
            const QString failure = copyEntry(child.absoluteFilePath(), joinPath(target, child.fileName()));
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

QString removeEntry(const QString &path)
{
    const QFileInfo fi(path);
    if (fi.isDir() && !fi.isSymLink()) {
        if (!QDir(path).removeRecursively())
            return QStringLiteral("Cannot delete the folder '%1'.").arg(path);
        return {};
    }
    if (::unlink(QFile::encodeName(path).constData()) != 0)
        return QStringLiteral("Cannot delete '%1': %2").arg(path, QString::fromLocal8Bit(strerror(errno)));
    return {};
}

QString copyFiles(const QStringList &sources, const QString &destinationFolder, QStringList *made)
{
    return transfer(Mode::Copy, sources, destinationFolder, made);
}

QString moveFiles(const QStringList &sources, const QString &destinationFolder, QStringList *made)
{
    return transfer(Mode::Move, sources, destinationFolder, made);
}

QString deleteFiles(const QStringList &paths, bool permanent, const QString &trashRoot)
{
    const Trash trash(trashRoot);
    for (const QString &raw : paths) {
        if (raw.isEmpty())
            continue;
        const QString path = absolute(raw);
        if (!existsEntry(path))
            return QStringLiteral("Cannot find '%1'.").arg(path);
        if (path == QStringLiteral("/"))
            return QStringLiteral("'/' cannot be deleted.");
        const QString failure = permanent ? removeEntry(path) : trash.put(path);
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
    if (std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) != 0)
        return QStringLiteral("Cannot rename '%1': %2").arg(QFileInfo(source).fileName(), QString::fromLocal8Bit(strerror(errno)));
    return {};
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
