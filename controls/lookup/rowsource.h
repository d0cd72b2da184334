#pragma once

#include "platform/values/error.h"
#include "platform/values/variant.h"

namespace hv::controls {

// The rows a lookup list is filled from. The control library takes rows
// through this rather than a recordset, so that it never links the database
// layer; RecordsetRows adapts a recordset, RecordArrayRows a record array.
// A failing step raises (RaisedError) with the description the caller shows.
class RowSource
{
public:
    virtual ~RowSource();

    virtual void moveFirst() = 0;
    virtual bool atEnd() const = 0;
    virtual void moveNext() = 0;
    // A column given by name (any letter case) or by position from 0.
    virtual int fieldIndex(const Variant &column) const = 0;
    virtual Variant value(int field) const = 0;
};

} // namespace hv::controls
