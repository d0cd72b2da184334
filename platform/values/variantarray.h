#pragma once

#include "platform/values/variant.h"

#include <QList>

#include <vector>

namespace hv {

// A one-dimensional array of Variants with its own bounds.
class VariantArray
{
public:
    // No elements: bounds 0 to -1.
    VariantArray() = default;
    // Elements lower to upper, all Empty; raises 9 when upper < lower - 1.
    VariantArray(qint32 lower, qint32 upper);
    static VariantArray fromList(const QList<Variant> &values, qint32 lower = 0);

    qint32 lowerBound() const { return m_lower; }
    qint32 upperBound() const { return m_lower + count() - 1; }
    qint32 count() const { return static_cast<qint32>(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }

    // Raise 9 outside the bounds.
    const Variant &at(qint32 index) const;
    Variant &operator[](qint32 index);
    const Variant &operator[](qint32 index) const { return at(index); }

    // New bounds with Empty elements.
    void redim(qint32 lower, qint32 upper);
    // A new upper bound keeping the elements that stay inside it.
    void redimPreserve(qint32 upper);
    // Enlarges by one element at the top.
    void append(const Variant &value);

    QList<Variant> toList() const;

    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    qint32 offset(qint32 index) const;

    qint32 m_lower = 0;
    std::vector<Variant> m_items;
};

// Bounds of an array held by a Variant; 13 when it holds none.
qint32 lbound(const Variant &value);
qint32 ubound(const Variant &value);

} // namespace hv
