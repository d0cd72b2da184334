#pragma once

#include "platform/values/record.h"
#include "platform/values/conversion.h"

#include <QHash>
#include <QStringList>

#include <memory>
#include <ostream>
#include <span>
#include <variant>

namespace hv {

// One field of a record type: its name and the member that holds it.
template<class R>
struct FieldDef
{
    const char *name;
    std::variant<bool R::*, qint16 R::*, qint32 R::*, float R::*, double R::*, Date R::*, QString R::*> member;
};

// A record type whose fields are plain members listed in a table, so that the
// members read naturally in code and every field is also reachable by name
// and position. The derived type gives `static constexpr const char
// *kTypeName` and `static std::span<const Field> fields()` in field order.
template<class Derived>
class FieldRecord : public Record
{
public:
    using Field = FieldDef<Derived>;

    QString typeName() const override { return QString::fromLatin1(Derived::kTypeName); }
    int fieldCount() const override { return static_cast<int>(Derived::fields().size()); }
    QString fieldName(int position) const override
    {
        checkPosition(position);
        return QString::fromLatin1(Derived::fields()[position].name);
    }
    VarType fieldType(int position) const override
    {
        checkPosition(position);
        return std::visit([](auto member) { return typeOf(member); }, Derived::fields()[position].member);
    }
    int indexOf(const QString &name) const override { return nameIndex().value(name.toLower(), -1); }
    std::unique_ptr<Record> clone() const override
    {
        return std::make_unique<Derived>(static_cast<const Derived &>(*this));
    }

    static QStringList fieldNames()
    {
        QStringList names;
        for (const Field &f : Derived::fields())
            names << QString::fromLatin1(f.name);
        return names;
    }

    friend bool operator==(const Derived &a, const Derived &b) { return a.sameValues(b); }
    friend void PrintTo(const Derived &record, std::ostream *os)
    {
        *os << Variant(record).debugString().toStdString();
    }

protected:
    Variant readField(int position) const override
    {
        const Derived &self = static_cast<const Derived &>(*this);
        return std::visit([&](auto member) { return Variant(self.*member); }, Derived::fields()[position].member);
    }
    void writeField(int position, const Variant &value) override
    {
        Derived &self = static_cast<Derived &>(*this);
        // Convert first, so that a failed conversion leaves the field alone.
        std::visit([&](auto member) { self.*member = converted(member, value); }, Derived::fields()[position].member);
    }

private:
    static VarType typeOf(bool Derived::*) { return VarType::Boolean; }
    static VarType typeOf(qint16 Derived::*) { return VarType::Integer; }
    static VarType typeOf(qint32 Derived::*) { return VarType::Long; }
    static VarType typeOf(float Derived::*) { return VarType::Single; }
    static VarType typeOf(double Derived::*) { return VarType::Double; }
    static VarType typeOf(Date Derived::*) { return VarType::Date; }
    static VarType typeOf(QString Derived::*) { return VarType::String; }

    static bool converted(bool Derived::*, const Variant &v) { return cbool(v); }
    static qint16 converted(qint16 Derived::*, const Variant &v) { return cint(v); }
    static qint32 converted(qint32 Derived::*, const Variant &v) { return clng(v); }
    static float converted(float Derived::*, const Variant &v) { return csng(v); }
    static double converted(double Derived::*, const Variant &v) { return cdbl(v); }
    static Date converted(Date Derived::*, const Variant &v) { return cdate(v); }
    static QString converted(QString Derived::*, const Variant &v) { return cstr(v); }

    static const QHash<QString, int> &nameIndex()
    {
        static const QHash<QString, int> index = [] {
            QHash<QString, int> h;
            const auto fields = Derived::fields();
            for (int i = 0; i < static_cast<int>(fields.size()); ++i)
                h.insert(QString::fromLatin1(fields[i].name).toLower(), i);
            return h;
        }();
        return index;
    }
};

} // namespace hv
