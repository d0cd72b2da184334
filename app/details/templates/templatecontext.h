#pragma once

#include "records/documentrecord.h"

#include <QString>

#include <functional>

namespace hv::shell {
class ProgramState;
}

namespace hv::templates {

// What the template window takes from the document routines and the document
// editor. Each hook has a default that does the least that is still correct,
// so the window works before the program hands in the real routines.
struct DocumentHooks
{
    // The editor on a new record of that kind; DocumentID 0 when the person
    // cancelled. Default: a file chosen through the desktop, registered as
    // addDocument does.
    std::function<DocumentRecord(qint32 DocTypeID, qint32 ProjectID, qint32 UserID)> newDocument;
    // The editor on a stored record, read-only without the right; true when
    // the person saved, the record then being the stored one. Default: the
    // properties shown in a message, nothing changed.
    std::function<bool(DocumentRecord &ThisDocument, bool CanEditDocument)> editDocument;
    // Registers a file without a window: stores it and returns the record
    // (DocumentID 0 when nothing was stored). Default: the record made from
    // documentStatus and stored with PutDocument.
    std::function<DocumentRecord(const QString &FileName, qint32 DocTypeID, qint32 ProjectID, qint32 UserID,
                                 qint32 PhaseID, qint32 ComplexityID)>
        addDocument;
    // The status code 0 to 4 of a path; for an existing file or folder it fills
    // the record's Name and three dates. Default: 0 empty, 1 missing, 2 a file
    // not changed since it was made, else 3.
    std::function<qint32(const QString &path, DocumentRecord &document)> documentStatus;
    // The image key of a status code ("DocEmpty" ... "DocNetwork").
    std::function<QString(qint32 status)> statusImageKey;
    // Opens a file with its program, reporting a failure to the person.
    std::function<void(const QString &file)> openFile;
};

// The program state and routines the template window works with. The
// program state is read live: the rights flag decides each drop and drag.
class TemplateContext
{
public:
    explicit TemplateContext(shell::ProgramState &state);

    shell::ProgramState &state;
    DocumentHooks hooks;

    // The defaults of the hooks, each on its own, for a program that replaces only some.
    static qint32 defaultDocumentStatus(const QString &path, DocumentRecord &document);
    static QString defaultStatusImageKey(qint32 status);
    static void defaultOpenFile(const QString &file);
    DocumentRecord defaultAddDocument(const QString &FileName, qint32 DocTypeID, qint32 ProjectID, qint32 UserID,
                                      qint32 PhaseID, qint32 ComplexityID);
    DocumentRecord defaultNewDocument(qint32 DocTypeID, qint32 ProjectID, qint32 UserID);
    static bool defaultEditDocument(DocumentRecord &ThisDocument, bool CanEditDocument);
};

} // namespace hv::templates
