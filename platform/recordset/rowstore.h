#pragma once

#include "platform/values/variant.h"

#include <QHash>
#include <QList>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <vector>

namespace hv {

// The values of a recordset's rows, kept column by column in their own type
// (a Long in 4 bytes, a Single in 4, a Double or Date in 8) instead of one
// Variant per cell: a large result takes a third of the memory and is filled
// without a heap allocation per row.
class RowStore
{
public:
    void setColumnTypes(const QList<VarType> &types);
    int rowCount() const { return m_rows; }
    int columnCount() const { return int(m_columns.size()); }

    // A new last row whose values are all Empty.
    int appendRow();
    // A new last row whose every column the caller sets next (reading a result).
    int appendUnsetRow();
    void removeRow(int row);
    // No rows, the columns and the room already taken kept (a read handed
    // over in batches refills the same store).
    void clearRows();

    Variant value(int row, int column) const;
    // Stores a value already converted to the column's type (or Null or Empty).
    void setValue(int row, int column, const Variant &value);
    QList<Variant> rowValues(int row) const;
    void setRowValues(int row, const QList<Variant> &values);

    // The fast forms used while reading a result.
    void setNull(int row, int column);
    void setWhole(int row, int column, qint32 value);
    void setReal(int row, int column, double value);
    void setText(int row, int column, QStringView value);
    void setTextUtf8(int row, int column, QByteArrayView utf8);

private:
    enum State : quint8 { HasValue, IsNull, IsEmpty, IsOther };
    struct Column
    {
        VarType type = VarType::String;
        std::vector<quint8> state;
        std::vector<qint32> wholes;  // Boolean, Integer, Long
        std::vector<float> singles;  // Single
        std::vector<double> reals;   // Double, Date
        // String and anything else: the texts of all rows one after another.
        std::vector<char16_t> textData;
        std::vector<std::pair<qint32, qint32>> texts; // start and length in textData
        QHash<int, Variant> other;   // a value of another type, which setValue's callers avoid
    };
    enum class Kind { Whole, Single, Real, Text };
    static Kind kindOf(VarType type);
    // Every column vector holds m_capacity slots; rows beyond m_rows are spare.
    void grow(int capacity);

    std::vector<Column> m_columns;
    int m_rows = 0;
    int m_capacity = 0;
};

} // namespace hv
