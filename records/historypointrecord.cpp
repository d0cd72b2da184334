/*
 * Lists HistoryPointRecord's four fields in position order for FieldRecord, from RefreshedDate at
 * 0 to PercentWorkComplete at 3, so each can be reached by name or position.
 */
#include "records/historypointrecord.h"

namespace hv {

std::span<const FieldDef<HistoryPointRecord>> HistoryPointRecord::fields()
{
    static const FieldDef<HistoryPointRecord> kFields[] = {
        {"RefreshedDate", &HistoryPointRecord::RefreshedDate},
        {"PercentDurationComplete", &HistoryPointRecord::PercentDurationComplete},
        {"PercentCostComplete", &HistoryPointRecord::PercentCostComplete},
        {"PercentWorkComplete", &HistoryPointRecord::PercentWorkComplete},
    };
    return kFields;
}

} // namespace hv
