/*
 * Stores the elements in a zero-based vector and shifts every subscript by the kept lower bound,
 * so at and operator[] both go through offset, which raises SubscriptOutOfRange outside the
 * bounds. redim rebuilds all elements as Empty, while redimPreserve keeps the lower bound and the
 * elements still inside the new top.
 */
#include "platform/values/variantarray.h"

#include "platform/values/error.h"

namespace hv {

VariantArray::VariantArray(qint32 lower, qint32 upper)
{
    redim(lower, upper);
}

VariantArray VariantArray::fromList(const QList<Variant> &values, qint32 lower)
{
    VariantArray array;
    array.m_lower = lower;
    array.m_items.assign(values.begin(), values.end());
    return array;
}

qint32 VariantArray::offset(qint32 index) const
{
    // Worked in 64 bits so that index minus lower cannot wrap: with lower 5 and three elements,
    // index 7 gives slot 2 and index 4 raises.
    const qint64 at = qint64(index) - m_lower;
    if (at < 0 || at >= qint64(m_items.size()))
        raiseError(errnum::SubscriptOutOfRange);
    return static_cast<qint32>(at);
}

const Variant &VariantArray::at(qint32 index) const
{
    return m_items[offset(index)];
}

Variant &VariantArray::operator[](qint32 index)
{
    return m_items[offset(index)];
}

void VariantArray::redim(qint32 lower, qint32 upper)
{
    // upper equal to lower - 1 is allowed and gives no elements, as redim(1, 0) does.
    if (qint64(upper) < qint64(lower) - 1)
        raiseError(errnum::SubscriptOutOfRange);
    m_lower = lower;
    m_items.assign(static_cast<size_t>(qint64(upper) - lower + 1), Variant());
}

void VariantArray::redimPreserve(qint32 upper)
{
    if (qint64(upper) < qint64(m_lower) - 1)
        raiseError(errnum::SubscriptOutOfRange);
    m_items.resize(static_cast<size_t>(qint64(upper) - m_lower + 1));
}

void VariantArray::append(const Variant &value)
{
    m_items.push_back(value);
}

QList<Variant> VariantArray::toList() const
{
    return QList<Variant>(m_items.begin(), m_items.end());
}

qint32 lbound(const Variant &value)
{
    return value.array().lowerBound();
}

qint32 ubound(const Variant &value)
{
    return value.array().upperBound();
}

} // namespace hv
