/*
 * Moves a file or folder into a freedesktop-style trash root. put resolves the absolute path,
 * makes files/ and info/, and refuses any item that is, holds or lies inside the trash. It
 * reserves a free name by creating info/<name>.trashinfo exclusively, writes the original path and
 * the date into it, then moves the item to files/<name>. Each failure after the reservation
 * removes the info file again. An empty returned text means success.
 */
#include "platform/shellfs/trash.h"

#include "platform/shellfs/fileentry.h"
#include "platform/shellfs/fileoperations.h"
#include "platform/shellfs/nativepath.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <climits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hv::shellfs {

namespace {

const QString TrashInfo = QStringLiteral(".trashinfo");

// Paths reach the system by their own bytes, whatever the text shows.
QString canonicalOf(const QString &path)
{
    // realpath with a null buffer returns a malloc'd string, so the unique_ptr frees it with
    // std::free; a path that does not resolve gives an empty text.
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(encodePath(path).constData(), nullptr), &std::free);
    return real ? decodePath(real.get()) : QString();
}

// "stem n.suffix"; the first try (n 1) is the plain name.
QString numbered(const QString &stem, int n, const QString &suffix)
{
    // For example stem "a", n 3 and suffix "tar.gz" give "a 3.tar.gz"; an empty suffix adds no
    // dot, so a folder "docs" becomes "docs 2".
    const QString counted = n <= 1 ? stem : QStringLiteral("%1 %2").arg(stem).arg(n);
    return suffix.isEmpty() ? counted : counted + u'.' + suffix;
}

} // namespace

// An empty root picks the Trash folder under the generic data location; nothing is made on disk
// until put.
Trash::Trash(const QString &root)
    : m_root(root.isEmpty()
                 ? QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(QStringLiteral("Trash"))
                 : root)
{
}

QString Trash::put(const QString &path, QString *trashedPath) const
{
    const QString source = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    struct stat st;
    // lstat, not stat, so a symbolic link is trashed itself and not what it points at.
    if (::lstat(encodePath(source).constData(), &st) != 0)
        return QStringLiteral("Cannot find '%1'.").arg(source);
    const bool isLink = S_ISLNK(st.st_mode);
    const QString files = QDir(m_root).filePath(QStringLiteral("files"));
    const QString info = QDir(m_root).filePath(QStringLiteral("info"));
    if (!QDir().mkpath(files) || !QDir().mkpath(info))
        return QStringLiteral("The trash folder '%1' cannot be made.").arg(m_root);
    // Only the owner may read, write or enter the trash root.
    QFile::setPermissions(m_root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString canonicalFiles = canonicalOf(files);
    // A link is compared by its own path, since canonicalOf would resolve it to its target.
    const QString canonicalSource = isLink ? source : canonicalOf(source);
    // Refuses the files folder itself, any folder that contains it, anything already inside it,
    // and "/". For example, with source /home/u/.local and files at
    // /home/u/.local/share/Trash/files, the second test matches.
    if (canonicalFiles == canonicalSource || canonicalFiles.startsWith(canonicalSource + u'/')
        || canonicalSource.startsWith(canonicalFiles + u'/') || source == QStringLiteral("/"))
        return QStringLiteral("'%1' cannot be moved to the trash.").arg(source);

    // The info file is made first and exclusively: it reserves the name.
    const QFileInfo fi(source); // names only
    const QString base = fi.fileName();
    // A folder keeps its whole name as stem; for a file "a.tar.gz", completeSuffix is "tar.gz" and
    // the stem is "a".
    QString suffix = S_ISDIR(st.st_mode) ? QString() : fi.completeSuffix();
    QString stem = suffix.isEmpty() ? base : base.left(base.size() - suffix.size() - 1);
    QString name = base;
    QString infoPath;
    int infoFd = -1;
    // n is the number the next try will use; the first pass tries the plain name.
    for (int n = 2;; ++n) {
        // The info file's name, the longer of the two, must fit the file system's name length.
        while (encodePath(name + TrashInfo).size() > NAME_MAX && !(stem.isEmpty() && suffix.isEmpty())) {
            // The stem is cut first and the suffix only once the stem is empty. A trailing low
            // surrogate is dropped together with its high one, so no half character remains.
            QString &cut = stem.isEmpty() ? suffix : stem;
            cut.chop(cut.size() > 1 && cut.back().isLowSurrogate() ? 2 : 1);
            // n - 1 is the number of the name this pass tries, so a shortened name keeps its
            // count.
            name = numbered(stem, n - 1, suffix);
        }
        infoPath = QDir(info).filePath(name + TrashInfo);
        struct stat taken;
        // A name is free only if files/ has no entry of that name and the exclusive open creates a
        // new info file; with O_EXCL, a concurrent put of the same name fails here and moves on.
        if (::lstat(encodePath(QDir(files).filePath(name)).constData(), &taken) != 0) {
            infoFd = ::open(encodePath(infoPath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (infoFd >= 0)
                break;
        }
        if (n > 10000)
            return QStringLiteral("No free name in the trash for '%1'.").arg(source);
        name = numbered(stem, n, suffix);
    }
    // The path's own bytes, percent-encoded, so that a restore finds the name it had.
    const QByteArray text = "[Trash Info]\nPath=" + encodePath(source).toPercentEncoding("/") + "\nDeletionDate="
                            + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")).toUtf8() + "\n";
    // A short write counts as failure; the descriptor is closed either way.
    const bool written = ::write(infoFd, text.constData(), size_t(text.size())) == text.size();
    if (::close(infoFd) != 0 || !written) {
        ::unlink(encodePath(infoPath).constData());
        return QStringLiteral("'%1' cannot be moved to the trash.").arg(source);
    }

    const QString target = QDir(files).filePath(name);
    // The target must be a direct child of files/: nothing in the name may lead elsewhere.
    if (parentPath(target) != QDir::cleanPath(files)) {
        ::unlink(encodePath(infoPath).constData());
        return QStringLiteral("'%1' cannot be moved to the trash.").arg(source);
    }
    // RENAME_NOREPLACE makes the move fail rather than overwrite an entry that appeared under the
    // name since the check.
    if (::renameat2(AT_FDCWD, encodePath(source).constData(), AT_FDCWD, encodePath(target).constData(),
                    RENAME_NOREPLACE)
        != 0) {
        const int err = errno;
        QString failure;
        // EINVAL or ENOSYS mean the file system or kernel does not take this flag, so
        // renameNoReplace from fileoperations is used instead.
        if (err == EINVAL || err == ENOSYS) {
            failure = renameNoReplace(source, target);
        } else if (err == EXDEV) {
            // Another file system: copy into the trash, then remove the original.
            failure = copyEntry(source, target);
            // The original is removed only after the copy succeeds.
            if (failure.isEmpty())
                failure = removeEntry(source);
        } else {
            failure = QStringLiteral("'%1' cannot be moved to the trash: %2").arg(source, QString::fromLocal8Bit(strerror(err)));
        }
        // Any failure removes the info file, which frees the reserved name.
        if (!failure.isEmpty()) {
            ::unlink(encodePath(infoPath).constData());
            return failure;
        }
    }
    if (trashedPath)
        *trashedPath = target;
    return {};
}

} // namespace hv::shellfs
