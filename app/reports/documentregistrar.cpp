/*
 * Registers report files as document records through the business object, with no editing window.
 * AddDocument fills a record from its arguments and from the file itself. NewDocument first asks
 * the user for a file through the desktop, then adds it with phase and complexity 0.
 */
#include "app/reports/documentregistrar.h"

#include "app/session/result.h"
#include "app/reports/documentstatus.h"
#include "business/interface/projectbusiness.h"
#include "platform/gui/desktop.h"
#include "platform/values/error.h"

#include <QFileInfo>

namespace hv::reports {

qint32 DocumentRegistrar::fileStatus(const QString &fileName)
{
    return documentFileStatus(fileName);
}

DocumentRecord DocumentRegistrar::AddDocument(const QString &FileName, qint16 DocTypeID, qint32 ProjectID,
                                              qint32 UserID, qint32 PhaseID, qint32 ComplexityID)
{
    DocumentRecord record;
    // With no file name or no business object, the default record is returned and nothing is
    // stored.
    if (FileName.isEmpty() || !m_context.business)
        return record;
    const QFileInfo info(FileName);
    record.ProjectID = ProjectID;
    record.UserID = UserID;
    record.DocTypeID = DocTypeID;
    record.PhaseID = PhaseID;
    record.ComplexityID = ComplexityID;
    record.DocumentStatusID = fileStatus(FileName);
    // completeBaseName drops only the last suffix: "plan.v2.rpt" gives "plan.v2".
    record.Name = info.completeBaseName();
    record.FileName = info.absoluteFilePath();
    record.Mandatory = 0;
    if (info.exists()) {
        // Where the file system records no birth time, the last modification time is used as the
        // creation date.
        record.DateCreated = Date::fromDateTime(info.birthTime().isValid() ? info.birthTime() : info.lastModified());
        record.DateLastModified = Date::fromDateTime(info.lastModified());
        record.DateLastAccessed = Date::fromDateTime(info.lastRead());
    }
    const auto stored =
        m_context.business([&](business::ProjectBusiness &b) { return b.PutDocument(m_context.database, record); });
    // A failed store or a non-numeric result still returns the filled record, with DocumentID 0.
    record.DocumentID = !stored.failed() && stored.value.isNumber() ? stored.value.toLong() : 0;
    return record;
}

DocumentRecord DocumentRegistrar::NewDocument(qint16 DocTypeID, qint32 ProjectID, qint32 UserID)
{
    gui::FileRequest request;
    request.kind = gui::FileRequest::OpenFile;
    request.caption = QStringLiteral("Add new report to list");
    request.filter = QStringLiteral("Report definitions (*.rpt);;All files (*)");
    const QStringList chosen = gui::Desktop::current().choose(nullptr, request);
    // A cancelled dialog returns an empty record.
    if (chosen.isEmpty())
        return {};
    return AddDocument(chosen.first(), DocTypeID, ProjectID, UserID, 0, 0);
}

bool DocumentRegistrar::EditDocument(DocumentRecord &, bool)
{
    // No edit is offered: the record is left untouched and false is returned.
    return false;
}

} // namespace hv::reports
