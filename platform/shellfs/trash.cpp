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

namespace hv::shellfs {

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
    QString name = base;
    QFile infoFile;
    for (int n = 2;; ++n) {
        infoFile.setFileName(QDir(info).filePath(name + QStringLiteral(".trashinfo")));
        if (!QFileInfo::exists(QDir(files).filePath(name)) && infoFile.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            break;
        if (n > 10000)
            return QStringLiteral("No free name in the trash for '%1'.").arg(source);
        const QString suffix = fi.isDir() ? QString() : fi.completeSuffix();
        const QString stem = suffix.isEmpty() ? base : base.left(base.size() - suffix.size() - 1);
        name = suffix.isEmpty() ? QStringLiteral("%1 %2").arg(stem).arg(n) : QStringLiteral("%1 %2.%3").arg(stem).arg(n).arg(suffix);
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
    if (std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) != 0) {
        const int err = errno;
        QString failure;
        if (err == EXDEV) {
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
