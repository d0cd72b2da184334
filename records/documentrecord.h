#pragma once

#include "records/fieldrecord.h"

namespace hv {

// One registered file: a project document, a report definition or a template.
// A default-constructed record is the zero record: numbers 0, texts empty,
// dates 0.
class DocumentRecord : public FieldRecord<DocumentRecord>
{
public:
    static constexpr const char *kTypeName = "DocumentRecord";
    static std::span<const FieldDef<DocumentRecord>> fields();

    qint32 DocumentID = 0;
    qint32 ProjectID = 0;
    qint32 UserID = 0;
    qint32 DocTypeID = 0;
    qint32 DocumentStatusID = 0;
    qint32 PhaseID = 0;
    qint32 ComplexityID = 0;
    qint16 Mandatory = 0;
    QString Name;
    QString FileName;
    QString Description;
    Date DateCreated;
    Date DateLastModified;
    Date DateLastAccessed;
};

} // namespace hv
