/*
 * Holds a table's values column by column. Each column has a per-row state and one typed array
 * chosen by its type: whole numbers, floats, doubles, or texts as slices of one shared UTF-16
 * buffer. Values of any other type sit in a per-column hash keyed by row. Callers set the column
 * types first, then append rows and write them with setValue or the typed setters; value reads the
 * state first and then the array. Row capacity is shared by all columns and grows for all of them
 * at once.
 */
#include "platform/recordset/rowstore.h"

#include <QStringDecoder>

#include <algorithm>

namespace hv {

// Boolean, Integer and Long share the qint32 array, and a Date is kept as its double, so Double
// and Date share reals. Every other type, String included, is Text.
RowStore::Kind RowStore::kindOf(VarType type)
{
    switch (type) {
    case VarType::Boolean:
    case VarType::Integer:
    case VarType::Long:
        return Kind::Whole;
    case VarType::Single:
        return Kind::Single;
    case VarType::Double:
    case VarType::Date:
        return Kind::Real;
    default:
        return Kind::Text;
    }
}

// Drops all rows and their storage along with the old columns. Rows may only be appended after
// this, since grow sizes the arrays of the columns present at that time.
void RowStore::setColumnTypes(const QList<VarType> &types)
{
    m_columns.clear();
    m_columns.resize(types.size());
    for (qsizetype i = 0; i < types.size(); ++i)
        m_columns[i].type = types[i];
    m_rows = 0;
    m_capacity = 0;
}

// Each column resizes its state and its one typed array. New states start IsEmpty and new text
// slots are zero-length at offset 0, so an unwritten row reads as Empty.
void RowStore::grow(int capacity)
{
    for (Column &c : m_columns) {
        c.state.resize(capacity, IsEmpty);
        switch (kindOf(c.type)) {
        case Kind::Whole:
            c.wholes.resize(capacity);
            break;
        case Kind::Single:
            c.singles.resize(capacity);
            break;
        case Kind::Real:
            c.reals.resize(capacity);
            break;
        case Kind::Text:
            c.texts.resize(capacity, {0, 0});
            break;
        }
    }
    m_capacity = capacity;
}

// Capacity goes from 0 to 64 on the first row, then doubles: the 65th row grows it to 128.
int RowStore::appendUnsetRow()
{
    // Grown in steps for the whole table, not column by column for each row.
    if (m_rows == m_capacity)
        grow(std::max(64, m_capacity * 2));
    // The slot keeps whatever a cleared or removed row left in it; appendRow resets it.
    return m_rows++;
}

// Resets every column's slot: state Empty, no other-typed entry, and a text of nothing. clearRows
// leaves these slots as they were.
int RowStore::appendRow()
{
    const int row = appendUnsetRow();
    for (Column &c : m_columns) {
        c.state[row] = IsEmpty;
        c.other.remove(row);
        if (kindOf(c.type) == Kind::Text)
            c.texts[row] = {0, 0};
    }
    return row;
}

// Column types, capacity and per-row arrays stay. Only the text buffer and the other-typed values
// are freed.
void RowStore::clearRows()
{
    for (Column &c : m_columns) {
        c.textData.clear();
        c.other.clear();
    }
    m_rows = 0;
}

// Shifts each array down by one from row and pads the end, so every array stays at capacity.
// Other-typed values are rekeyed: with row 2 removed, keys 1, 3 and 4 become 1, 2 and 3. The
// removed text's units stay in the buffer.
void RowStore::removeRow(int row)
{
    for (Column &c : m_columns) {
        c.state.erase(c.state.begin() + row);
        c.state.push_back(IsEmpty);
        switch (kindOf(c.type)) {
        case Kind::Whole:
            c.wholes.erase(c.wholes.begin() + row);
            c.wholes.push_back(0);
            break;
        case Kind::Single:
            c.singles.erase(c.singles.begin() + row);
            c.singles.push_back(0);
            break;
        case Kind::Real:
            c.reals.erase(c.reals.begin() + row);
            c.reals.push_back(0);
            break;
        case Kind::Text:
            c.texts.erase(c.texts.begin() + row);
            c.texts.push_back({0, 0});
            break;
        }
        QHash<int, Variant> moved;
        for (auto it = c.other.cbegin(); it != c.other.cend(); ++it)
            if (it.key() != row)
                moved.insert(it.key() > row ? it.key() - 1 : it.key(), it.value());
        c.other = moved;
    }
    --m_rows;
}

Variant RowStore::value(int row, int column) const
{
    const Column &c = m_columns[column];
    // Null, Empty and other-typed values are answered from the state alone, without looking at the
    // typed arrays.
    switch (c.state[row]) {
    case IsNull:
        return Variant::null();
    case IsEmpty:
        return {};
    case IsOther:
        return c.other.value(row);
    default:
        break;
    }
    switch (c.type) {
    case VarType::Boolean:
        return Variant(c.wholes[row] != 0);
    case VarType::Integer:
        // Integer was widened to qint32 when stored, so it is narrowed back here.
        return Variant(qint16(c.wholes[row]));
    case VarType::Long:
        return Variant(c.wholes[row]);
    case VarType::Single:
        return Variant(c.singles[row]);
    case VarType::Double:
        return Variant(c.reals[row]);
    case VarType::Date:
        return Variant(Date(c.reals[row]));
    default: {
        const auto [start, length] = c.texts[row];
        // Offset and length are counted in UTF-16 units of the column's buffer.
        return Variant(QString(reinterpret_cast<const QChar *>(c.textData.data() + start), length));
    }
    }
}

void RowStore::setValue(int row, int column, const Variant &value)
{
    Column &c = m_columns[column];
    // Dropped first so that the hash holds entries only for rows whose state is IsOther.
    c.other.remove(row);
    if (value.isNull()) {
        c.state[row] = IsNull;
        return;
    }
    if (value.isEmpty()) {
        c.state[row] = IsEmpty;
        return;
    }
    c.state[row] = HasValue;
    // Only an exact type match goes to the typed arrays. A Long written into an Integer column is
    // kept whole in other as IsOther, not converted.
    if (value.type() == c.type) {
        switch (c.type) {
        case VarType::Boolean:
            c.wholes[row] = *value.valueIf<bool>() ? 1 : 0;
            return;
        case VarType::Integer:
            c.wholes[row] = *value.valueIf<qint16>();
            return;
        case VarType::Long:
            c.wholes[row] = *value.valueIf<qint32>();
            return;
        case VarType::Single:
            c.singles[row] = *value.valueIf<float>();
            return;
        case VarType::Double:
            c.reals[row] = *value.valueIf<double>();
            return;
        case VarType::Date:
            c.reals[row] = value.valueIf<Date>()->toDouble();
            return;
        case VarType::String:
            setText(row, column, *value.valueIf<QString>());
            return;
        default:
            break;
        }
    }
    c.state[row] = IsOther;
    c.other.insert(row, value);
}

QList<Variant> RowStore::rowValues(int row) const
{
    QList<Variant> out;
    out.reserve(columnCount());
    for (int c = 0; c < columnCount(); ++c)
        out.append(value(row, c));
    return out;
}

void RowStore::setRowValues(int row, const QList<Variant> &values)
{
    // Writes as many columns as both lists have. Extra values are ignored, and columns past the
    // end of values keep what they had.
    for (int c = 0; c < columnCount() && c < values.size(); ++c)
        setValue(row, c, values[c]);
}

void RowStore::setNull(int row, int column)
{
    m_columns[column].state[row] = IsNull;
}

void RowStore::setWhole(int row, int column, qint32 value)
{
    // The typed setters set HasValue without touching other; the state alone decides that value
    // reads the array.
    Column &c = m_columns[column];
    c.state[row] = HasValue;
    c.wholes[row] = value;
}

void RowStore::setReal(int row, int column, double value)
{
    Column &c = m_columns[column];
    c.state[row] = HasValue;
    // A Single column gets the value narrowed to float; every other column writes reals.
    if (c.type == VarType::Single)
        c.singles[row] = float(value);
    else
        c.reals[row] = value;
}

// A changed text is added at the end; the space of the old one is not reused.
void RowStore::setText(int row, int column, QStringView value)
{
    Column &c = m_columns[column];
    c.state[row] = HasValue;
    const auto start = qint32(c.textData.size());
    c.textData.insert(c.textData.end(), value.utf16(), value.utf16() + value.size());
    c.texts[row] = {start, qint32(value.size())};
}

void RowStore::setTextUtf8(int row, int column, QByteArrayView utf8)
{
    Column &c = m_columns[column];
    c.state[row] = HasValue;
    const auto start = c.textData.size();
    // UTF-16 never needs more units than UTF-8 has bytes.
    c.textData.resize(start + utf8.size());
    QStringDecoder decoder(QStringDecoder::Utf8);
    // Decodes straight into the buffer after the old text, then cuts the buffer back to the units
    // actually written.
    QChar *begin = reinterpret_cast<QChar *>(c.textData.data());
    QChar *end = decoder.appendToBuffer(begin + start, utf8);
    c.textData.resize(end - begin);
    // The length is the number of units decoded: a two-byte UTF-8 character reserves two units and
    // keeps one.
    c.texts[row] = {qint32(start), qint32(c.textData.size() - start)};
}

} // namespace hv
