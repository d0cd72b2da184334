#pragma once

#include "app/session/businesscall.h"
#include "records/documentrecord.h"

#include <QMap>
#include <QString>

#include <memory>

namespace hv {
class Recordset;
}
namespace hv::business {
class ProjectBusiness;
}

namespace hv::reports {

// What the report window needs of the document editor: a new record, an edit,
// and the registration of a file without a window.
class DocumentEditor
{
public:
    virtual ~DocumentEditor();
    // DocumentID 0 when the person cancelled.
    virtual DocumentRecord NewDocument(qint16 DocTypeID, qint32 ProjectID, qint32 UserID) = 0;
    // True when the person saved; the record is then the edited one.
    virtual bool EditDocument(DocumentRecord &ThisDocument, bool AllowEdit) = 0;
    // Registers a file: status, name and dates from the file. An empty name writes nothing.
    virtual DocumentRecord AddDocument(const QString &FileName, qint16 DocTypeID, qint32 ProjectID, qint32 UserID,
                                       qint32 PhaseID, qint32 ComplexityID) = 0;
};

// The program-wide state the report window reads, handed in by the program.
struct ReportWindowContext
{
    QString database;                 // ThisDatabase
    qint32 userId = 0;                // ThisUserID
    QString userName;                 // ThisUserName
    bool canEditEverything = false;   // CanEditEverything
    QMap<QString, QString> options;   // UserOptions by name, as text
    session::BusinessCall business;  // BusinessObject
    std::shared_ptr<Recordset> documentStatuses;        // ListDocumentStatus; may be empty
    DocumentEditor *documentEditor = nullptr;           // frmDocument; the built-in one when not set
    QString settingsApplication = QStringLiteral("Corvena");

    // A user option as a whole number; the default when missing or not a number.
    int option(const QString &name, int defaultValue) const;
    // The document editor to use: the program's, or the built-in registration.
    DocumentEditor &editor();

    // The business object made as the program makes it, by ProgID.
    static std::shared_ptr<business::ProjectBusiness> createBusiness();

private:
    std::shared_ptr<DocumentEditor> m_builtInEditor;
};

} // namespace hv::reports
