#pragma once

#include "platform/values/variantarray.h"
#include "platform/values/error.h"

#include <memory>
#include <span>
#include <vector>

namespace hv {

// The array form in which records travel: lower bound 0, element 0 a zero
// record that is never filled, the rows in elements 1 to n. No rows is upper
// bound 0.
template<class T>
class RecordArray
{
public:
    RecordArray() : m_items(1) {}
    explicit RecordArray(qint32 rowCount)
    {
        if (rowCount < 0)
            raiseError(errnum::SubscriptOutOfRange);
        m_items.resize(static_cast<size_t>(rowCount) + 1);
    }

    static constexpr qint32 lowerBound() { return 0; }
    qint32 upperBound() const { return static_cast<qint32>(m_items.size()) - 1; }
    qint32 rowCount() const { return upperBound(); }

    // Raise 9 outside 0 .. upperBound().
    T &operator[](qint32 index) { return m_items[checked(index)]; }
    const T &operator[](qint32 index) const { return m_items[checked(index)]; }

    // Enlarges the array by one element.
    void append(const T &row) { m_items.push_back(row); }
    void append(T &&row) { m_items.push_back(std::move(row)); }
    void reserve(qint32 rowCount) { m_items.reserve(static_cast<size_t>(rowCount) + 1); }
    // A new upper bound keeping the rows below it; new rows are zero records.
    void resize(qint32 upperBound)
    {
        if (upperBound < 0)
            raiseError(errnum::SubscriptOutOfRange);
        m_items.resize(static_cast<size_t>(upperBound) + 1);
    }

    // Elements 1 to n. Not of a temporary: a loop over fromVariant(...).rows()
    // would read an array already freed.
    std::span<T> rows() & { return std::span<T>(m_items).subspan(1); }
    std::span<const T> rows() const & { return std::span<const T>(m_items).subspan(1); }
    void rows() && = delete;

    // A Variant holding an array of records, element 0 included.
    Variant toVariant() const &
    {
        VariantArray array(0, upperBound());
        for (qint32 i = 0; i <= upperBound(); ++i)
            array[i] = Variant(m_items[i]);
        return Variant(std::move(array));
    }

    // The same, the records moved into it rather than copied.
    Variant toVariant() &&
    {
        VariantArray array(0, upperBound());
        for (qint32 i = 0; i <= upperBound(); ++i) {
            array[i] = Variant::ofRecord(std::make_unique<T>(std::move(m_items[static_cast<size_t>(i)])));
        }
        m_items.assign(1, T());
        return Variant(std::move(array));
    }

    // Back from a Variant: an array from 0 whose elements are records of
    // this type or Empty (a zero record). Anything else raises 13.
    static RecordArray fromVariant(const Variant &value)
    {
        const VariantArray &array = value.array();
        if (array.lowerBound() != 0)
            raiseError(errnum::TypeMismatch);
        RecordArray result;
        result.m_items.resize(static_cast<size_t>(std::max(array.count(), 1)));
        for (qint32 i = 0; i < array.count(); ++i) {
            const Variant &item = array.at(i);
            if (item.isEmpty())
                continue;
            const T *record = item.recordAs<T>();
            if (!record)
                raiseError(errnum::TypeMismatch);
            result.m_items[i] = *record;
        }
        return result;
    }

    // The same from a Variant of its own (a member's result): the records are
    // moved out, each released as it goes, so that a long list is never held twice.
    static RecordArray fromVariant(Variant &&value)
    {
        VariantArray &array = value.array();
        if (array.lowerBound() != 0)
            raiseError(errnum::TypeMismatch);
        RecordArray result;
        result.m_items.resize(static_cast<size_t>(std::max(array.count(), 1)));
        for (qint32 i = 0; i < array.count(); ++i) {
            Variant &item = array[i];
            if (item.isEmpty())
                continue;
            T *record = item.isRecord() ? dynamic_cast<T *>(&item.record()) : nullptr;
            if (!record)
                raiseError(errnum::TypeMismatch);
            result.m_items[static_cast<size_t>(i)] = std::move(*record);
            item = Variant();
        }
        return result;
    }

private:
    size_t checked(qint32 index) const
    {
        if (index < 0 || index > upperBound())
            raiseError(errnum::SubscriptOutOfRange);
        return static_cast<size_t>(index);
    }

    std::vector<T> m_items;
};

} // namespace hv
