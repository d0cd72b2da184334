#pragma once

#include "controls/lookup/rowsource.h"

namespace hv::controls {

// Rows of an array held by a Variant: each element a record (columns by name
// or position) or an array of values (columns by position).
class RecordArrayRows : public RowSource
{
public:
    explicit RecordArrayRows(const Variant &array) : m_array(array) {}

    void moveFirst() override;
    bool atEnd() const override;
    void moveNext() override;
    int fieldIndex(const Variant &column) const override;
    Variant value(int field) const override;

private:
    const Variant &current() const;
    const Variant &first() const;

    Variant m_array;
    qint32 m_row = 0;
    bool m_started = false;
};

} // namespace hv::controls
