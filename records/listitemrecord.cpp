/*
 * Lists ListItemRecord's fields for FieldRecord: ID at position 0, Name at 1 and Active at 2.
 */
#include "records/listitemrecord.h"

namespace hv {

std::span<const FieldDef<ListItemRecord>> ListItemRecord::fields()
{
    static const FieldDef<ListItemRecord> kFields[] = {
        {"ID", &ListItemRecord::ID},
        {"Name", &ListItemRecord::Name},
        {"Active", &ListItemRecord::Active},
    };
    return kFields;
}

} // namespace hv
