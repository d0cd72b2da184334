#pragma once

#include "records/documentrecord.h"
#include "records/projectrecord.h"

#include <QString>

class QWidget;

namespace hv::business {
class ProjectBusiness;
}

namespace hv::shell {

// Document status codes, stored as DocumentStatusID.
enum DocumentStatus : qint32 {
    DocEmpty = 0,
    DocDoesNotExist = 1,
    DocBlank = 2,
    DocLocal = 3,
    DocNetwork = 4,
};

// The last component of a path without what follows its last ".".
QString GetFileBaseName(const QString &path);

// Whether a path lies on a network file system (cifs, nfs, sshfs, ...) or is
// written as a network path ("//server/share" or "\\server\share").
bool IsNetworkPath(const QString &path);

// The status code of the file or folder at the path; for one that exists also
// its Name and three dates. A file whose birth time the file system cannot
// tell counts as changed.
qint32 GetDocumentStatus(const QString &path, DocumentRecord &document);
QString GetDocStatusImageKey(qint32 status);

// Paths are kept as they are, so that other clients open the same mount
// path; localDrive tells whether the path lies on this machine's own disks.
QString ConvertToUNC(const QString &path, bool &localDrive);

// Opens a file with its program; a failure is shown as "Error <code>: ...".
void ShellOpenFile(const QString &file, QWidget *parent = nullptr);
// Opens a stored document by its ID; 0 only beeps.
void OpenDocumentByID(business::ProjectBusiness &business, const QString &database, qint32 DocumentID,
                      QWidget *parent = nullptr);

// Copies a file into a folder; the copy's path, or a text beginning with
// "Error ". Without overwrite an existing target is refused with
// "Error file already exists.". The copy keeps the source's modification
// time and loses any read-only flag.
QString CopyFileToFolder(const QString &source, const QString &folder, bool overwrite = true);

// Copies the templates of the project's phase and complexity into its
// folder, registers each copy as a project document, logs into Notes and may
// set MSprojectDocumentID. Never overwrites a file in the folder.
void CopyTemplatesForProject(ProjectRecord &project, business::ProjectBusiness &business, const QString &database);

} // namespace hv::shell
