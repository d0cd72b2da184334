/*
 * Names each field of the project-list record and binds it to its member. A field's position in
 * this table is its position in the record, and the Layouts test in records_test.cpp checks that
 * order name by name and type by type, so a member has to be moved in the header and here
 * together.
 */
#include "records/projectsummaryrecord.h"

namespace hv {

std::span<const FieldDef<ProjectSummaryRecord>> ProjectSummaryRecord::fields()
{
    // Static, so the table is built once on the first call and the span handed back stays valid
    // after the function returns.
    static const FieldDef<ProjectSummaryRecord> kFields[] = {
        {"ProjectID", &ProjectSummaryRecord::ProjectID},
        {"Name", &ProjectSummaryRecord::Name},
        {"ProgrammeName", &ProjectSummaryRecord::ProgrammeName},
        {"GroupName", &ProjectSummaryRecord::GroupName},
        {"UnitName", &ProjectSummaryRecord::UnitName},
        {"Manager", &ProjectSummaryRecord::Manager},
        {"Owner", &ProjectSummaryRecord::Owner},
        {"Sponsor", &ProjectSummaryRecord::Sponsor},
        {"Editors", &ProjectSummaryRecord::Editors},
        {"StatusName", &ProjectSummaryRecord::StatusName},
        {"PhaseName", &ProjectSummaryRecord::PhaseName},
        {"Priority", &ProjectSummaryRecord::Priority},
        {"ConfidenceProject", &ProjectSummaryRecord::ConfidenceProject},
        {"ConfidenceAdmin", &ProjectSummaryRecord::ConfidenceAdmin},
        {"ModifiedDate", &ProjectSummaryRecord::ModifiedDate},
        {"RefreshedDate", &ProjectSummaryRecord::RefreshedDate},
        {"CreatedDate", &ProjectSummaryRecord::CreatedDate},
        {"MSprojectDocumentID", &ProjectSummaryRecord::MSprojectDocumentID},
        {"ActualStart", &ProjectSummaryRecord::ActualStart},
        {"ActualFinish", &ProjectSummaryRecord::ActualFinish},
        {"BaselineCost", &ProjectSummaryRecord::BaselineCost},
        {"ActualCost", &ProjectSummaryRecord::ActualCost},
        {"PercentWorkComplete", &ProjectSummaryRecord::PercentWorkComplete},
    };
    // The array converts to a span of all 23 entries; a member added to the header without a line
    // here is not among the record's fields.
    return kFields;
}

} // namespace hv
