#pragma once

#include "app/reports/reportwindowcontext.h"

namespace hv::reports {

// The document steps without the document editor's window: a file is
// registered with the facts the file gives; a new report asks for its
// definition file through the desktop; an edit offers nothing to change.
class DocumentRegistrar : public DocumentEditor
{
public:
    explicit DocumentRegistrar(ReportWindowContext &context) : m_context(context) {}

    DocumentRecord NewDocument(qint16 DocTypeID, qint32 ProjectID, qint32 UserID) override;
    bool EditDocument(DocumentRecord &ThisDocument, bool AllowEdit) override;
    DocumentRecord AddDocument(const QString &FileName, qint16 DocTypeID, qint32 ProjectID, qint32 UserID,
                               qint32 PhaseID, qint32 ComplexityID) override;

    // The document status a file has: 1 missing, 2 empty, 3 on this machine, 4 on a network share.
    static qint32 fileStatus(const QString &fileName);

private:
    ReportWindowContext &m_context;
};

} // namespace hv::reports
