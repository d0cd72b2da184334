#pragma once

#include "platform/values/variant.h"

#include <QString>

#include <memory>

namespace hv {

// A record of typed fields in a fixed order, reachable by position (0 is the
// first field) and by name in any letter case. Setting a field converts the
// value to the field's type by the value rules; a value that does not convert
// raises (13, 94 or 6) and leaves the field as it was.
class Record
{
public:
    virtual ~Record();

    virtual QString typeName() const = 0;
    virtual int fieldCount() const = 0;
    // Raise 9 outside 0 .. fieldCount() - 1.
    virtual QString fieldName(int position) const = 0;
    virtual VarType fieldType(int position) const = 0;
    // -1 when no field has the name.
    virtual int indexOf(const QString &name) const;
    virtual std::unique_ptr<Record> clone() const = 0;

    Variant field(int position) const;
    // Raises 438 when no field has the name.
    Variant field(const QString &name) const;
    void setField(int position, const Variant &value);
    void setField(const QString &name, const Variant &value);

    // Same type and the same value in every field.
    bool sameValues(const Record &other) const;

protected:
    Record() = default;
    Record(const Record &) = default;
    Record &operator=(const Record &) = default;

    // Called with a position already checked.
    virtual Variant readField(int position) const = 0;
    virtual void writeField(int position, const Variant &value) = 0;

    void checkPosition(int position) const;

private:
    int positionOf(const QString &name) const;
};

} // namespace hv
