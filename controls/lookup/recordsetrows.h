#pragma once

#include "controls/lookup/rowsource.h"

namespace hv::controls {

// Rows of a recordset (or anything with its members), kept in the header so
// that only the host that has a recordset links it.
template<class Rs>
class RecordsetRows : public RowSource
{
public:
    explicit RecordsetRows(Rs &recordset) : m_rs(recordset) {}

    void moveFirst() override { m_rs.moveFirst(); }
    bool atEnd() const override { return m_rs.eof(); }
    void moveNext() override { m_rs.moveNext(); }
    int fieldIndex(const Variant &column) const override
    {
        const int i = column.isString() ? m_rs.indexOf(column.toString()) : int(column.toLong());
        if (i < 0 || i >= m_rs.fieldCount())
            raiseError(errnum::ItemNotFound);
        return i;
    }
    Variant value(int field) const override { return m_rs.value(field); }

private:
    Rs &m_rs;
};

} // namespace hv::controls
