#include "platform/shellfs/trash.h"

#include "platform/shellfs/fileentry.h"
#include "platform/shellfs/fileoperations.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>
#include <cstdio>

#include <climits>

#include <fcntl.h>

namespace hv::shellfs {

namespace {

const QString TrashInfo = QStringLiteral(".trashinfo");

// "stem n.suffix"; the first try (n 1) is the plain name.
QString numbered(const QString &stem, int n, const QString &suffix)
{
    const QString counted = n <= 1 ? stem : QStringLiteral("%1 %2").arg(stem).arg(n);
    return suffix.isEmpty() ? counted : counted + u'.' + suffix;
}

} // namespace

Trash::Trash(const QString &root)
    : m_root(root.isEmpty()
                 ? QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(QStringLiteral("Trash"))
                 : root)
{
}

QString Trash::put(const QString &path, QString *trashedPath) const
{
    const QString source = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QFileInfo fi(source);
    if (!fi.exists() && !fi.isSymLink())
        return QStringLiteral("Cannot find '%1'.").arg(source);
    const QString files = QDir(m_root).filePath(QStringLiteral("files"));
    const QString info = QDir(m_root).filePath(QStringLiteral("info"));
    if (!QDir().mkpath(files) || !QDir().mkpath(info))
        return QStringLiteral("The trash folder '%1' cannot be made.").arg(m_root);
    QFile::setPermissions(m_root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString canonicalFiles = QFileInfo(files).canonicalFilePath();
    const QString canonicalSource = fi.isSymLink() ? source : fi.canonicalFilePath();
    if (canonicalFiles == canonicalSource || canonicalFiles.startsWith(canonicalSource + u'/')
        || canonicalSource.startsWith(canonicalFiles + u'/') || source == QStringLiteral("/"))
        return QStringLiteral("'%1' cannot be moved to the trash.").arg(source);

    // The info file is made first and exclusively: it reserves the name.
    const QString base = fi.fileName();
    QString suffix = fi.isDir() ? QString() : fi.completeSuffix();
    QString stem = suffix.isEmpty() ? base : base.left(base.size() - suffix.size() - 1);
    QString name = base;
    QFile infoFile;
    for (int n = 2;; ++n) {
        // The info file's name, the longer of the two, must fit the file system's name length.
        while (QFile::encodeName(name + TrashInfo).size() > NAME_MAX && !(stem.isEmpty() && suffix.isEmpty())) {
            QString &cut = stem.isEmpty() ? suffix : stem;
            cut.chop(cut.size() > 1 && cut.back().isLowSurrogate() ? 2 : 1);
            name = numbered(stem, n - 1, suffix);
        }
        infoFile.setFileName(QDir(info).filePath(name + TrashInfo));
        if (!QFileInfo::exists(QDir(files).filePath(name)) && infoFile.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            break;
        if (n > 10000)
            return QStringLiteral("No free name in the trash for '%1'.").arg(source);
        name = numbered(stem, n, suffix);
    }
    const QByteArray encoded = QUrl::toPercentEncoding(source, "/");
    infoFile.write("[Trash Info]\nPath=" + encoded + "\nDeletionDate="
                   + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")).toUtf8() + "\n");
    infoFile.close();

    const QString target = QDir(files).filePath(name);
    // The target must be a direct child of files/: nothing in the name may lead elsewhere.
    if (parentPath(target) != QDir::cleanPath(files)) {
        QFile::remove(infoFile.fileName());
        return QStringLiteral("'%1' cannot be moved to the trash.").arg(source);
    }
    if (::renameat2(AT_FDCWD, QFile::encodeName(source).constData(), AT_FDCWD, QFile::encodeName(target).constData(),
                    RENAME_NOREPLACE)
        != 0) {
        const int err = errno;
        QString failure;
        if (err == EINVAL || err == ENOSYS) {
            failure = renameNoReplace(source, target);
        } else if (err == EXDEV) {
            // Another file system: copy into the trash, then remove the original.
            failure = copyEntry(source, target);
            if (failure.isEmpty())
                failure = removeEntry(source);
        } else {
            failure = QStringLiteral("'%1' cannot be moved to the trash: %2").arg(source, QString::fromLocal8Bit(strerror(err)));
        }
        if (!failure.isEmpty()) {
            QFile::remove(infoFile.fileName());
            return failure;
        }
    }
    if (trashedPath)
        *trashedPath = target;
    return {};
}

} // namespace hv::shellfs
