/*
 * Lists MinuteRecord's twelve fields in position order for FieldRecord. A write by name or
 * position converts the value to the member's type first: Type, Pending, Done and Flag take the
 * Integer conversion, and the three dates take the Date conversion.
 */
#include "records/minuterecord.h"

namespace hv {

std::span<const FieldDef<MinuteRecord>> MinuteRecord::fields()
{
    static const FieldDef<MinuteRecord> kFields[] = {
        {"MinuteID", &MinuteRecord::MinuteID},
        {"ProjectID", &MinuteRecord::ProjectID},
        {"Type", &MinuteRecord::Type},
        {"Name", &MinuteRecord::Name},
        {"Description", &MinuteRecord::Description},
        {"Who", &MinuteRecord::Who},
        {"StartDate", &MinuteRecord::StartDate},
        {"DueBy", &MinuteRecord::DueBy},
        {"DoneDate", &MinuteRecord::DoneDate},
        {"Pending", &MinuteRecord::Pending},
        {"Done", &MinuteRecord::Done},
        {"Flag", &MinuteRecord::Flag},
    };
    return kFields;
}

} // namespace hv
