#pragma once

#include "records/fieldrecord.h"

namespace hv {

// One item of a project's minutes: an action, a comment or a decision.
// A default-constructed record is the zero record: numbers 0, texts empty,
// dates 0.
class MinuteRecord : public FieldRecord<MinuteRecord>
{
public:
    static constexpr const char *kTypeName = "MinuteRecord";
    static std::span<const FieldDef<MinuteRecord>> fields();

    qint32 MinuteID = 0;
    qint32 ProjectID = 0;
    qint16 Type = 0;
    QString Name;
    QString Description;
    QString Who;
    Date StartDate;
    Date DueBy;
    Date DoneDate;
    qint16 Pending = 0;
    qint16 Done = 0;
    qint16 Flag = 0;
};

} // namespace hv
