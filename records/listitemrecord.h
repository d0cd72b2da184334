#pragma once

#include "records/fieldrecord.h"

namespace hv {

// One usable row of a lookup list.
// A default-constructed record is the zero record: numbers 0, texts empty,
// dates 0.
class ListItemRecord : public FieldRecord<ListItemRecord>
{
public:
    static constexpr const char *kTypeName = "ListItemRecord";
    static std::span<const FieldDef<ListItemRecord>> fields();

    qint32 ID = 0;
    QString Name;
    bool Active = false;
};

} // namespace hv
