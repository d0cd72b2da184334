#pragma once

#include "records/fieldrecord.h"

namespace hv {

// One point of a project's progress graph, from one history snapshot.
// A default-constructed record is the zero record: numbers 0, texts empty,
// dates 0.
class HistoryPointRecord : public FieldRecord<HistoryPointRecord>
{
public:
    static constexpr const char *kTypeName = "HistoryPointRecord";
    static std::span<const FieldDef<HistoryPointRecord>> fields();

    Date RefreshedDate;
    float PercentDurationComplete = 0;
    float PercentCostComplete = 0;
    float PercentWorkComplete = 0;
};

} // namespace hv
