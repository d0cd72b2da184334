/*
 * Gives DocumentRecord its field table, which FieldRecord uses to read, write, name and type each
 * member by position or by a name matched without regard to case.
 */
#include "records/documentrecord.h"

namespace hv {

std::span<const FieldDef<DocumentRecord>> DocumentRecord::fields()
{
    // Built once, on the first call. The order sets the positions, from DocumentID at 0 to
    // DateLastAccessed at 13, and a member left out of the table cannot be reached by name or
    // position.
    static const FieldDef<DocumentRecord> kFields[] = {
        {"DocumentID", &DocumentRecord::DocumentID},
        {"ProjectID", &DocumentRecord::ProjectID},
        {"UserID", &DocumentRecord::UserID},
        {"DocTypeID", &DocumentRecord::DocTypeID},
        {"DocumentStatusID", &DocumentRecord::DocumentStatusID},
        {"PhaseID", &DocumentRecord::PhaseID},
        {"ComplexityID", &DocumentRecord::ComplexityID},
        {"Mandatory", &DocumentRecord::Mandatory},
        {"Name", &DocumentRecord::Name},
        {"FileName", &DocumentRecord::FileName},
        {"Description", &DocumentRecord::Description},
        {"DateCreated", &DocumentRecord::DateCreated},
        {"DateLastModified", &DocumentRecord::DateLastModified},
        {"DateLastAccessed", &DocumentRecord::DateLastAccessed},
    };
    return kFields;
}

} // namespace hv
