/*
 * Lists MilestoneRecord's seven fields for FieldRecord, which reads, writes, names and types them
 * by position, from MilestoneID at 0 to UniqueID at 6; names match without regard to case.
 */
#include "records/milestonerecord.h"

namespace hv {

std::span<const FieldDef<MilestoneRecord>> MilestoneRecord::fields()
{
    static const FieldDef<MilestoneRecord> kFields[] = {
        {"MilestoneID", &MilestoneRecord::MilestoneID},
        {"ProjectID", &MilestoneRecord::ProjectID},
        {"Name", &MilestoneRecord::Name},
        {"PercentComplete", &MilestoneRecord::PercentComplete},
        {"BaselineStart", &MilestoneRecord::BaselineStart},
        {"Start", &MilestoneRecord::Start},
        {"UniqueID", &MilestoneRecord::UniqueID},
    };
    return kFields;
}

} // namespace hv
