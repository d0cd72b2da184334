#pragma once

#include "platform/values/dates.h"

#include <QString>

#include <concepts>
#include <iosfwd>
#include <limits>
#include <memory>
#include <type_traits>
#include <utility>
#include <variant>

namespace hv {

class Record;
class VariantArray;

// Base of what a Variant holds by reference (a recordset, a component object).
class VariantObject
{
public:
    virtual ~VariantObject();
    virtual QString typeName() const;
};

// The kinds a Variant holds; the numbers are those a VarType test expects.
enum class VarType : int {
    Empty = 0,
    Null = 1,
    Integer = 2,
    Long = 3,
    Single = 4,
    Double = 5,
    Date = 7,
    String = 8,
    Object = 9,
    Error = 10,
    Boolean = 11,
    Record = 36,
    Array = 8204, // an array of Variants
};

// How text compares: by character code, or without regard to letter case.
enum class CompareMode { Binary, Text };

// A value under this system's value rules: Empty, Null, Boolean, Integer
// (16-bit), Long (32-bit), Single, Double, Date, String, an error value, an
// array, a record, or an object reference. Arrays and records are values
// (a copy is independent); objects are shared.
class Variant
{
public:
    Variant() = default; // Empty
    static Variant null();
    // The value of an optional argument that was left out.
    static Variant missing();
    static Variant errorValue(qint32 code);
    // An object reference that refers to nothing.
    static Variant nothing();

    template<class T>
        requires std::same_as<T, bool>
    Variant(T value) : m_value(value)
    {
    }
    Variant(qint16 value) : m_value(value) {}
    // Any other whole number is a Long; beyond its range it raises 6.
    template<std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, qint16> && !std::same_as<T, char>
                 && !std::same_as<T, char16_t> && !std::same_as<T, char32_t> && !std::same_as<T, wchar_t>)
    Variant(T value) : m_value(toLong(value))
    {
    }
    Variant(float value) : m_value(value) {}
    Variant(double value) : m_value(value) {}
    Variant(Date value) : m_value(value) {}
    Variant(const QString &value) : m_value(value) {}
    Variant(QString &&value) : m_value(std::move(value)) {}
    // Explicit, so that a text literal never turns into a Boolean or competes
    // with the QString forms of the string functions.
    explicit Variant(const char *utf8) : m_value(QString::fromUtf8(utf8)) {}
    Variant(const VariantArray &array);
    Variant(VariantArray &&array);
    Variant(const Record &record);
    // A record made for the Variant, taken without a copy.
    static Variant ofRecord(std::unique_ptr<Record> record);
    template<class T>
        requires std::derived_from<T, VariantObject>
    Variant(std::shared_ptr<T> object) : m_value(std::shared_ptr<VariantObject>(std::move(object)))
    {
    }

    VarType type() const;
    // The name a TypeName test gives ("Long", "String", "Nothing", ...).
    QString typeName() const;

    bool isEmpty() const { return type() == VarType::Empty; }
    bool isNull() const { return type() == VarType::Null; }
    bool isString() const { return type() == VarType::String; }
    bool isDate() const { return type() == VarType::Date; }
    bool isBoolean() const { return type() == VarType::Boolean; }
    // Integer, Long, Single or Double.
    bool isNumber() const;
    bool isObject() const { return type() == VarType::Object; }
    bool isNothing() const;
    bool isArray() const { return type() == VarType::Array; }
    bool isRecord() const { return type() == VarType::Record; }
    bool isError() const { return type() == VarType::Error; }
    bool isMissing() const;

    // The held value itself when it is of that type, else nullptr
    // (bool, qint16, qint32, float, double, Date, QString).
    template<class T>
    const T *valueIf() const
    {
        return std::get_if<T>(&m_value);
    }

    // Conversions by the value rules (see conversion.h).
    bool toBool() const;
    qint16 toInt() const;
    qint32 toLong() const;
    float toSingle() const;
    double toDouble() const;
    Date toDate() const;
    QString toString() const;

    // Raise 13 when the value is not of the kind asked for.
    const VariantArray &array() const;
    VariantArray &array(); // makes the array this Variant's own first
    const Record &record() const;
    Record &record();
    // Raises 424 when the value is not an object reference; nullptr for Nothing.
    std::shared_ptr<VariantObject> object() const;
    qint32 errorCode() const;

    template<class T>
    const T *recordAs() const
    {
        return isRecord() ? dynamic_cast<const T *>(&record()) : nullptr;
    }
    template<class T>
    std::shared_ptr<T> objectAs() const
    {
        return std::dynamic_pointer_cast<T>(object());
    }

    // Same type and same value (arrays and records element by element,
    // objects by identity); for tests and look-ups, not a language rule.
    bool identical(const Variant &other) const;
    // A short text naming type and value, for test output and traces.
    QString debugString() const;

private:
    struct EmptyTag
    {
        bool operator==(const EmptyTag &) const = default;
    };
    struct NullTag
    {
        bool operator==(const NullTag &) const = default;
    };
    struct ErrorTag
    {
        qint32 code;
        bool operator==(const ErrorTag &) const = default;
    };
    using Storage = std::variant<EmptyTag, NullTag, bool, qint16, qint32, float, double, Date, QString, ErrorTag,
                                 std::shared_ptr<VariantObject>, std::shared_ptr<VariantArray>,
                                 std::shared_ptr<Record>>;

    template<class T>
    static qint32 toLong(T value)
    {
        if (std::cmp_less(value, std::numeric_limits<qint32>::min())
            || std::cmp_greater(value, std::numeric_limits<qint32>::max()))
            overflow();
        return static_cast<qint32>(value);
    }
    [[noreturn]] static void overflow();

    Storage m_value;
};

void PrintTo(const Variant &value, std::ostream *os);

} // namespace hv
