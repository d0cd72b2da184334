#pragma once

#include "records/fieldrecord.h"

namespace hv {

// One milestone of a project, as the last refresh copied it from the schedule.
// A default-constructed record is the zero record: numbers 0, texts empty,
// dates 0.
class MilestoneRecord : public FieldRecord<MilestoneRecord>
{
public:
    static constexpr const char *kTypeName = "MilestoneRecord";
    static std::span<const FieldDef<MilestoneRecord>> fields();

    qint32 MilestoneID = 0;
    qint32 ProjectID = 0;
    QString Name;
    float PercentComplete = 0;
    Date BaselineStart;
    Date Start;
    qint32 UniqueID = 0;
};

} // namespace hv
