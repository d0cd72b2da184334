/*
 * Provides helpers for a project's document files. They give a path's status (empty, missing,
 * blank, local or network) and the image key for that status, open a file in its associated
 * desktop application, and copy templates into a project folder. CopyTemplatesForProject looks up
 * the templates for the project's phase and complexity and copies each with CopyFileToFolder,
 * which first rejects anything notCopyable. Each copy is then saved as a blank document, and the
 * project's Notes get a line for every copy or failure. A copy keeps its template's modification
 * time, which is older than the copy's birth time, so GetDocumentStatus reports it as DocBlank
 * until it is edited.
 */
#include "app/shell/routines/documentfiles.h"

#include "app/session/result.h"
#include "business/interface/projectbusiness.h"
#include "records/recordarray.h"
#include "platform/gui/desktop.h"
#include "platform/values/conversion.h"
#include "platform/values/dates.h"
#include "platform/values/error.h"
#include "platform/values/format.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace hv::shell {

namespace {

const char *const kCrLf = "\r\n";

// Why a file cannot be copied as a document, or empty when it can: only a
// regular file the user may read is copied. Opening a FIFO waits for a writer
// for ever, and a device gives no end. A symbolic link counts as its target.
QString notCopyable(const QString &source)
{
    const QByteArray path = QFile::encodeName(source);
    struct stat target = {};
    // When stat fails, no reason is given here, and any failure is left to the copy itself.
    if (::stat(path.constData(), &target) != 0)
        return {};
    if (S_ISREG(target.st_mode))
        return ::access(path.constData(), R_OK) == 0 ? QString() : QStringLiteral("it cannot be read");
    if (S_ISFIFO(target.st_mode))
        return QStringLiteral("it is a named pipe, not a file");
    if (S_ISSOCK(target.st_mode))
        return QStringLiteral("it is a socket, not a file");
    if (S_ISCHR(target.st_mode) || S_ISBLK(target.st_mode))
        return QStringLiteral("it is a device, not a file");
    return QStringLiteral("it is not a regular file");
}

bool isNetworkFileSystem(const QByteArray &type)
{
    static const QList<QByteArray> network = {"nfs",   "nfs4",   "cifs",      "smb",   "smbfs",      "smb3",
                                              "sshfs", "afs",    "ncpfs",     "9p",    "ceph",       "glusterfs",
                                              "davfs", "lustre", "gpfs",      "ocfs2", "fuse.sshfs", "fuse.davfs2",
                                              "fuse.glusterfs", "fuse.rclone", "fuse.s3fs"};
    // Types are matched exactly after lower-casing, so a FUSE variant only counts when its full
    // "fuse.x" name is listed.
    return network.contains(type.toLower());
}

void fillFromFile(const QFileInfo &info, DocumentRecord &document)
{
    document.Name = info.fileName();
    auto date = [](const QDateTime &t) { return t.isValid() ? Date::fromDateTime(t) : Date(); };
    document.DateCreated = date(info.birthTime());
    document.DateLastModified = date(info.lastModified());
    document.DateLastAccessed = date(info.lastRead());
}

} // namespace

QString GetFileBaseName(const QString &path)
{
    QString name = path;
    // Both separators are tried, so "C:\\a\\plan.v2.mpp" gives "plan.v2". A name without a dot,
    // such as "README", comes back whole, and ".hidden" gives an empty string.
    const qsizetype slash = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    if (slash >= 0)
        name = name.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot >= 0 ? name.left(dot) : name;
}

bool IsNetworkPath(const QString &path)
{
    // A path that starts with two slashes or two backslashes counts as network without asking the
    // file system. Otherwise the path's mounted volume decides, and a volume that cannot be read
    // counts as local.
    if (path.startsWith(QStringLiteral("//")) || path.startsWith(QStringLiteral("\\\\")))
        return true;
    const QStorageInfo storage(path);
    return storage.isValid() && isNetworkFileSystem(storage.fileSystemType());
}

qint32 GetDocumentStatus(const QString &path, DocumentRecord &document)
{
    if (path.isEmpty())
        return DocEmpty;
    const QFileInfo info(path);
    if (info.exists() && !info.isDir()) {
        fillFromFile(info, document);
        const QDateTime born = info.birthTime();
        // A file counts as blank when it was not modified after its birth, compared in whole
        // seconds. Where the file system gives no birth time, a file is never blank.
        if (born.isValid() && info.lastModified().toSecsSinceEpoch() <= born.toSecsSinceEpoch())
            return DocBlank;
        return IsNetworkPath(path) ? DocNetwork : DocLocal;
    }
    // A folder is never blank. Its status depends only on where it lives.
    if (info.isDir()) {
        fillFromFile(info, document);
        return IsNetworkPath(path) ? DocNetwork : DocLocal;
    }
    return DocDoesNotExist;
}

QString GetDocStatusImageKey(qint32 status)
{
    switch (status) {
    case DocDoesNotExist:
        return QStringLiteral("DocDoesNotExist");
    case DocBlank:
        return QStringLiteral("DocBlank");
    case DocLocal:
        return QStringLiteral("DocLocal");
    case DocNetwork:
        return QStringLiteral("DocNetwork");
    default:
        // DocEmpty and any status not listed here both map to the "DocEmpty" key.
        return QStringLiteral("DocEmpty");
    }
}

QString ConvertToUNC(const QString &path, bool &localDrive)
{
    // The path is returned unchanged. Only the flag carries a result, and it is the opposite of
    // IsNetworkPath().
    localDrive = !IsNetworkPath(path);
    return path;
}

void ShellOpenFile(const QString &file, QWidget *parent)
{
    // An empty name is ignored without a message. A missing file or a failed desktop open is
    // reported in a message box.
    if (file.isEmpty())
        return;
    if (!QFileInfo::exists(file)) {
        gui::Desktop::message(QStringLiteral("Error 2: Unable to find file '%1'").arg(file), gui::Buttons::Ok,
                              gui::Icon::None, QStringLiteral("Corvena"), parent);
        return;
    }
    if (!gui::Desktop::current().open(file))
        gui::Desktop::message(QStringLiteral("Error 31: No application associated with file '%1'").arg(file),
                              gui::Buttons::Ok, gui::Icon::None, QStringLiteral("Corvena"), parent);
}

void OpenDocumentByID(business::ProjectBusiness &business, const QString &database, qint32 DocumentID, QWidget *parent)
{
    // A DocumentID of 0 names no document, so the only response is a beep.
    if (DocumentID == 0) {
        gui::Desktop::current().beep();
        return;
    }
    const QString file = session::trapped([&] { return cstr(business.GetDocumentFilename(database, DocumentID)); }).value;
    ShellOpenFile(file, parent);
}

// On success this returns the target path; on failure it returns text that starts with "Error ".
// Callers tell the two apart by that prefix. For example, "/p/docs" and "tmpl/plan.mpp" give
// "/p/docs/plan.mpp".
QString CopyFileToFolder(const QString &source, const QString &folder, bool overwrite)
{
    const QFileInfo from(source);
    if (!from.exists() || from.isDir())
        return QStringLiteral("Error file does not exist.");
    if (const QString why = notCopyable(source); !why.isEmpty())
        return QStringLiteral("Error 75: Path/File access error: %1 is skipped: %2").arg(from.fileName(), why);
    QString target = folder;
    if (!target.endsWith(u'/'))
        target += u'/';
    target += from.fileName();
    if (QFileInfo::exists(target)) {
        if (!overwrite)
            return QStringLiteral("Error file already exists.");
        QFile old(target);
        // An existing target is made writable by its owner before it is removed, so a read-only
        // old copy can still be overwritten.
        old.setPermissions(old.permissions() | QFile::WriteOwner);
        if (!old.remove())
            return QStringLiteral("Error 70: Permission denied: %1").arg(old.errorString());
    }
    QFile file(source);
    if (!file.copy(target))
        return QStringLiteral("Error 75: Path/File access error: %1").arg(file.errorString());
    QFile copy(target);
    // A fresh copy reads as blank: it keeps the template's modification time.
    copy.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // The file must be open before setFileTime() works. If it cannot be opened, the copy keeps
    // whatever time the copy itself gave it.
    if (copy.open(QIODevice::ReadWrite)) {
        copy.setFileTime(from.lastModified(), QFileDevice::FileModificationTime);
        copy.close();
    }
    return target;
}

void CopyTemplatesForProject(ProjectRecord &project, business::ProjectBusiness &business, const QString &database)
{
    // A project with no folder gets no copies and no notes. A failed lookup or an empty template
    // list also returns before the dated stamp is added.
    if (project.Folder.isEmpty())
        return;
    qint32 phase = project.PhaseID;
    qint32 complexity = project.ComplexityID;
    const auto found = session::trapped([&] {
        return RecordArray<DocumentRecord>::fromVariant(business.GetTemplatesFor(database, phase, complexity));
    });
    if (found.failed())
        return;
    const RecordArray<DocumentRecord> &templates = found.value;
    if (templates.upperBound() == 0)
        return;
    for (const DocumentRecord &source : templates.rows()) {
        // Templates are never copied over an existing file, so a file already in the folder is
        // recorded as a failure with its reason.
        const QString copied = CopyFileToFolder(source.FileName, project.Folder, false);
        if (copied.startsWith(QStringLiteral("Error "))) {
            project.Notes += QStringLiteral("Failed to copy document ") + source.FileName + QLatin1String(kCrLf)
                             + QStringLiteral("    Reason, ") + copied + QLatin1String(kCrLf);
            continue;
        }
        project.Notes += QStringLiteral("Copied document ") + source.FileName + QLatin1String(kCrLf);
        DocumentRecord document = source;
        // Each copy is saved as a new document of the project, with status DocBlank and the copied
        // path as its file name.
        document.DocumentID = 0;
        document.ProjectID = project.ProjectID;
        document.DocTypeID = 0;
        document.DocumentStatusID = DocBlank;
        document.FileName = copied;
        const auto saved = session::trapped([&] { return clng(business.PutDocument(database, document)); });
        const qint32 id = saved.failed() ? 0 : saved.value;
        // An .MPP copy (the case is ignored) that was saved with a positive ID becomes the
        // project's MSprojectDocumentID. With several, the last one listed wins.
        if (id > 0 && copied.toUpper().endsWith(QStringLiteral(".MPP")))
            project.MSprojectDocumentID = id;
    }
    // The Notes end with a bracketed line holding today's date, added once after all templates,
    // whether they were copied or not.
    const Date now = Date::fromDateTime(gui::Desktop::current().now());
    project.Notes += QStringLiteral("[Expert ") + formatGeneralDate(now)
                     + u']' + QLatin1String(kCrLf);
}

} // namespace hv::shell
