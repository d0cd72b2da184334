/*
 * Implements the arithmetic, concatenation, comparison, logical and rounding operators on Variant
 * values. Each numeric operator turns its operands into an Operand (a Rank and a double), picks a
 * result rank with widen(), computes, and narrows the answer back to a Variant through
 * wholeResult, singleResult, doubleResult or dateResult, which also raise Overflow. Most operators
 * return Null when an operand is Null, checked before any type mismatch. The logical operators
 * work instead on 32-bit Bits, which remember whether the inputs were Boolean or Integer-sized so
 * that the result keeps that type.
 */
#include "platform/values/operators.h"

#include "platform/values/conversion.h"
#include "platform/values/error.h"

#include <cmath>
#include <limits>

namespace hv {

namespace {

// The order of the enumerators matters: widen() takes std::max of two ranks, so a later enumerator
// is the wider type.
enum class Rank { Integer, Long, Single, Double, Date };

struct Operand
{
    Rank rank;
    double value;
};

// Maps each kind to a rank and value: Empty is Integer 0, True is -1, and text is parsed by cdbl
// as a Double. Null and any other kind raise TypeMismatch, so callers must test for Null first.
Operand operand(const Variant &v)
{
    switch (v.type()) {
    case VarType::Empty:
        return {Rank::Integer, 0.0};
    case VarType::Boolean:
        return {Rank::Integer, *v.valueIf<bool>() ? -1.0 : 0.0};
    case VarType::Integer:
        return {Rank::Integer, double(*v.valueIf<qint16>())};
    case VarType::Long:
        return {Rank::Long, double(*v.valueIf<qint32>())};
    case VarType::Single:
        return {Rank::Single, double(*v.valueIf<float>())};
    case VarType::Double:
        return {Rank::Double, *v.valueIf<double>()};
    case VarType::Date:
        return {Rank::Date, v.valueIf<Date>()->toDouble()};
    case VarType::String:
        return {Rank::Double, cdbl(v)};
    default:
        raiseError(errnum::TypeMismatch);
    }
}

bool isWhole(Rank r)
{
    return r == Rank::Integer || r == Rank::Long;
}

// Date with anything gives Double, and Long with Single gives Double rather than Single, since a
// float cannot hold every Long exactly; otherwise the wider rank wins, so Integer and Single give
// Single.
Rank widen(Rank a, Rank b)
{
    if (a == Rank::Date || b == Rank::Date)
        return Rank::Double;
    if ((a == Rank::Long && b == Rank::Single) || (a == Rank::Single && b == Rank::Long))
        return Rank::Double;
    return std::max(a, b);
}

Variant doubleResult(double r)
{
    if (!std::isfinite(r))
        raiseError(errnum::Overflow);
    return r;
}

Variant singleResult(double r)
{
    // 2^128 - 2^103 is the point where rounding to a float reaches infinity; larger finite values
    // are returned as a Double.
    static const double kLimit = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
    if (std::isfinite(r) && std::fabs(r) >= kLimit)
        return r; // too large for a Single: the result moves to Double
    if (!std::isfinite(r))
        raiseError(errnum::Overflow);
    return static_cast<float>(r);
}

// Narrows step by step: an Integer result stays qint16 only if it fits, otherwise it becomes a
// Long, and beyond 32 bits a Double. For example, Integer 30000 + 30000 = 60000 comes back as a
// Long.
Variant wholeResult(qint64 r, Rank rank)
{
    if (rank == Rank::Integer && r >= std::numeric_limits<qint16>::min() && r <= std::numeric_limits<qint16>::max())
        return static_cast<qint16>(r);
    if (r >= std::numeric_limits<qint32>::min() && r <= std::numeric_limits<qint32>::max())
        return static_cast<qint32>(r);
    return static_cast<double>(r);
}

Variant dateResult(double r)
{
    // The Date is built first so that isValid() can reject values outside the date range; both
    // that and non-finite values raise Overflow.
    const Date date(r);
    if (!std::isfinite(r) || !date.isValid())
        raiseError(errnum::Overflow);
    return date;
}

Variant result(Rank rank, double exact)
{
    switch (rank) {
    case Rank::Integer:
    case Rank::Long:
        // The cast truncates toward zero, so whole ranks expect values that are already whole, as
        // negation and fabs of whole operands give.
        return wholeResult(static_cast<qint64>(exact), rank);
    case Rank::Single:
        return singleResult(exact);
    default:
        return doubleResult(exact);
    }
}

// Whole operands are exact in a double, and their sums and products up to
// 2^62 fit in 64 bits.
template<class Op>
Variant arithmetic(const Variant &a, const Variant &b, Op op)
{
    const Operand x = operand(a);
    const Operand y = operand(b);
    const Rank rank = widen(x.rank, y.rank);
    if (isWhole(rank))
        return wholeResult(op(qint64(x.value), qint64(y.value)), rank);
    // Ranks that are not whole are computed in double and then narrowed, so Integer * Single
    // yields a Single unless it grows past the float range.
    return result(rank, op(x.value, y.value));
}

bool isTextOrEmpty(const Variant &v)
{
    return v.isString() || v.isEmpty();
}

// A Long by the rounding rule of \ and Mod, and whether it stays Integer-sized.
std::pair<qint32, bool> wholeOperand(const Variant &v)
{
    const Operand o = operand(v);
    return {clng(v), o.rank == Rank::Integer};
}

int sign(int c)
{
    return (c > 0) - (c < 0);
}

int compareNumbers(double x, double y)
{
    return (x > y) - (x < y);
}

// Returns -1, 0 or 1. Two Empties are equal, and Empty compared with text acts as empty text. Text
// compared with a non-text value is read as a number; only if it is not numeric and the other side
// is a Date is it read as a date. For example, "10" against 9 gives 1, and "abc" against 9 raises
// TypeMismatch.
int compareValues(const Variant &a, const Variant &b, CompareMode mode)
{
    const Qt::CaseSensitivity cs = mode == CompareMode::Text ? Qt::CaseInsensitive : Qt::CaseSensitive;
    if (a.isEmpty() && b.isEmpty())
        return 0;
    if (isTextOrEmpty(a) && isTextOrEmpty(b))
        return sign(QString::compare(a.isEmpty() ? QString() : *a.valueIf<QString>(),
                                     b.isEmpty() ? QString() : *b.valueIf<QString>(), cs));
    if (a.isString() || b.isString()) {
        const bool textFirst = a.isString();
        const QString &text = *(textFirst ? a : b).valueIf<QString>();
        const Variant &other = textFirst ? b : a;
        const Operand o = operand(other);
        double t = 0.0;
        if (const auto number = parseNumber(text)) {
            if (std::isinf(*number))
                raiseError(errnum::Overflow);
            t = *number;
        } else if (o.rank == Rank::Date) {
            const auto date = parseDate(text);
            if (!date)
                raiseError(errnum::TypeMismatch);
            t = date->toDouble();
        } else {
            raiseError(errnum::TypeMismatch);
        }
        // The operand order is kept, so the sign matches a compared with b whichever side holds
        // the text.
        return textFirst ? compareNumbers(t, o.value) : compareNumbers(o.value, t);
    }
    return compareNumbers(operand(a).value, operand(b).value);
}

template<class Pred>
Variant comparison(const Variant &a, const Variant &b, CompareMode mode, Pred pred)
{
    // Null on either side gives Null before compareValues can raise a mismatch.
    if (a.isNull() || b.isNull())
        return Variant::null();
    return Variant(pred(compareValues(a, b, mode)));
}

// value holds the bits as a Long. boolean marks a value that came from a Boolean or from
// True/False text, and integerSized marks a value whose result can stay qint16.
struct Bits
{
    qint32 value;
    bool boolean;
    bool integerSized;
};

Bits bitsOf(const Variant &v)
{
    switch (v.type()) {
    case VarType::Boolean:
        return {*v.valueIf<bool>() ? -1 : 0, true, true};
    case VarType::Empty:
        return {0, false, true};
    case VarType::Integer:
        return {*v.valueIf<qint16>(), false, true};
    case VarType::String: {
        const QString t = v.valueIf<QString>()->trimmed();
        // Text reading True or False, trimmed and in any case, acts as a Boolean. Other text goes
        // through clng and is treated as a Long.
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0
            || t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return {cbool(v) ? -1 : 0, true, true};
        return {clng(v), false, false};
    }
    default:
        if (!v.isNumber() && !v.isDate())
            raiseError(errnum::TypeMismatch);
        return {clng(v), false, false};
    }
}

// A Boolean result comes back only when every input was Boolean. True And 5 gives -1 & 5 = 5 as an
// Integer.
Variant bitsResult(qint32 value, bool boolean, bool integerSized)
{
    if (boolean)
        return Variant(value != 0);
    if (integerSized)
        return static_cast<qint16>(value);
    return value;
}

template<class F>
Variant roundedLike(const Variant &v, F f)
{
    switch (v.type()) {
    case VarType::Null:
        return v;
    case VarType::Empty:
        return qint16(0);
    case VarType::Boolean:
        return qint16(*v.valueIf<bool>() ? -1 : 0);
    case VarType::Integer:
    case VarType::Long:
        return v;
    case VarType::Single:
        return static_cast<float>(f(double(*v.valueIf<float>())));
    case VarType::Double:
        return f(*v.valueIf<double>());
    case VarType::Date:
        return Date(f(v.valueIf<Date>()->toDouble()));
    case VarType::String:
        return f(cdbl(v));
    default:
        raiseError(errnum::TypeMismatch);
    }
}

} // namespace

Variant operator+(const Variant &a, const Variant &b)
{
    if (a.isNull() || b.isNull())
        return Variant::null();
    // Concatenates only when one side is text and the other is text or Empty. Otherwise text is
    // read as a number, so "1" + 2 gives 3 as a Double.
    if ((a.isString() && isTextOrEmpty(b)) || (b.isString() && isTextOrEmpty(a)))
        return concat(a, b);
    const Operand x = operand(a);
    const Operand y = operand(b);
    // A Date on either side makes the sum a Date, checked for range.
    if (x.rank == Rank::Date || y.rank == Rank::Date)
        return dateResult(x.value + y.value);
    return arithmetic(a, b, [](auto p, auto q) { return p + q; });
}

Variant operator-(const Variant &a, const Variant &b)
{
    if (a.isNull() || b.isNull())
        return Variant::null();
    const Operand x = operand(a);
    const Operand y = operand(b);
    // Date minus Date is a Double count of days. Date minus a number, or a number minus a Date,
    // gives a Date.
    if (x.rank == Rank::Date && y.rank == Rank::Date)
        return doubleResult(x.value - y.value);
    if (x.rank == Rank::Date || y.rank == Rank::Date)
        return dateResult(x.value - y.value);
    return arithmetic(a, b, [](auto p, auto q) { return p - q; });
}

Variant operator*(const Variant &a, const Variant &b)
{
    if (a.isNull() || b.isNull())
        return Variant::null();
    return arithmetic(a, b, [](auto p, auto q) { return p * q; });
}

Variant operator/(const Variant &a, const Variant &b)
{
    if (a.isNull() || b.isNull())
        return Variant::null();
    const Operand x = operand(a);
    const Operand y = operand(b);
    // Zero divided by zero raises Overflow, and any other value divided by zero raises
    // DivisionByZero.
    if (y.value == 0.0)
        raiseError(x.value == 0.0 ? errnum::Overflow : errnum::DivisionByZero);
    // The result is a Single only when both operands are Integer or Single and at least one is
    // Single. Integer / Integer is a Double, so 7 / 2 gives 3.5.
    const bool small = (x.rank == Rank::Integer || x.rank == Rank::Single)
                       && (y.rank == Rank::Integer || y.rank == Rank::Single)
                       && (x.rank == Rank::Single || y.rank == Rank::Single);
    return small ? singleResult(x.value / y.value) : doubleResult(x.value / y.value);
}

Variant operator-(const Variant &a)
{
    if (a.isNull())
        return a;
    const Operand x = operand(a);
    if (x.rank == Rank::Date)
        return dateResult(-x.value);
    // Keeps the rank, but -(-32768) as an Integer overflows qint16 and comes back as the Long
    // 32768.
    return result(x.rank, -x.value);
}

namespace {

// \ and Mod: both operands rounded to whole numbers first; Integer when both fit one.
template<class Op>
Variant wholeDivision(const Variant &a, const Variant &b, Op op)
{
    if (a.isNull() || b.isNull())
        return Variant::null();
    const auto [x, xSmall] = wholeOperand(a);
    const auto [y, ySmall] = wholeOperand(b);
    // The zero test runs after rounding, so a divisor that rounds to 0, such as 0.4, also raises
    // DivisionByZero.
    if (y == 0)
        raiseError(errnum::DivisionByZero);
    return wholeResult(op(qint64(x), qint64(y)), xSmall && ySmall ? Rank::Integer : Rank::Long);
}

} // namespace

Variant intDiv(const Variant &a, const Variant &b)
{
    return wholeDivision(a, b, [](qint64 x, qint64 y) { return x / y; });
}

Variant opMod(const Variant &a, const Variant &b)
{
    return wholeDivision(a, b, [](qint64 x, qint64 y) { return x % y; });
}

Variant power(const Variant &a, const Variant &b)
{
    if (a.isNull() || b.isNull())
        return Variant::null();
    const double x = operand(a).value;
    const double y = operand(b).value;
    // Zero raised to a negative power, or a negative base raised to a fractional power, raises
    // InvalidProcedureCall. The result is always a Double.
    if ((x == 0.0 && y < 0.0) || (x < 0.0 && y != std::trunc(y)))
        raiseError(errnum::InvalidProcedureCall);
    return doubleResult(std::pow(x, y));
}

Variant concat(const Variant &a, const Variant &b)
{
    // Gives Null only when both sides are Null; a single Null counts as empty text.
    if (a.isNull() && b.isNull())
        return Variant::null();
    const QString left = a.isNull() ? QString() : cstr(a);
    const QString right = b.isNull() ? QString() : cstr(b);
    return left + right;
}

Variant eq(const Variant &a, const Variant &b, CompareMode mode)
{
    return comparison(a, b, mode, [](int c) { return c == 0; });
}

Variant ne(const Variant &a, const Variant &b, CompareMode mode)
{
    return comparison(a, b, mode, [](int c) { return c != 0; });
}

Variant lt(const Variant &a, const Variant &b, CompareMode mode)
{
    return comparison(a, b, mode, [](int c) { return c < 0; });
}

Variant le(const Variant &a, const Variant &b, CompareMode mode)
{
    return comparison(a, b, mode, [](int c) { return c <= 0; });
}

Variant gt(const Variant &a, const Variant &b, CompareMode mode)
{
    return comparison(a, b, mode, [](int c) { return c > 0; });
}

Variant ge(const Variant &a, const Variant &b, CompareMode mode)
{
    return comparison(a, b, mode, [](int c) { return c >= 0; });
}

bool isSameObject(const Variant &a, const Variant &b)
{
    return a.object() == b.object();
}

Variant opAnd(const Variant &a, const Variant &b)
{
    // Null on one side gives a known result only when the other side is all zero bits, since 0 And
    // anything is 0; otherwise the result is Null.
    if (a.isNull() && b.isNull())
        return a;
    if (a.isNull() || b.isNull()) {
        const Bits o = bitsOf(a.isNull() ? b : a);
        return o.value == 0 ? bitsResult(0, o.boolean, o.integerSized) : Variant::null();
    }
    const Bits x = bitsOf(a);
    const Bits y = bitsOf(b);
    return bitsResult(x.value & y.value, x.boolean && y.boolean, x.integerSized && y.integerSized);
}

Variant opOr(const Variant &a, const Variant &b)
{
    if (a.isNull() && b.isNull())
        return a;
    if (a.isNull() || b.isNull()) {
        const Bits o = bitsOf(a.isNull() ? b : a);
        // -1 has every bit set, so -1 Or Null is -1 whatever the Null would be.
        return o.value == -1 ? bitsResult(-1, o.boolean, o.integerSized) : Variant::null();
    }
    const Bits x = bitsOf(a);
    const Bits y = bitsOf(b);
    return bitsResult(x.value | y.value, x.boolean && y.boolean, x.integerSized && y.integerSized);
}

Variant opXor(const Variant &a, const Variant &b)
{
    if (a.isNull() && b.isNull())
        return a;
    if (a.isNull() || b.isNull()) {
        bitsOf(a.isNull() ? b : a); // still a mismatch for values of the wrong kind
        return Variant::null();
    }
    const Bits x = bitsOf(a);
    const Bits y = bitsOf(b);
    return bitsResult(x.value ^ y.value, x.boolean && y.boolean, x.integerSized && y.integerSized);
}

Variant opNot(const Variant &a)
{
    if (a.isNull())
        return a;
    const Bits x = bitsOf(a);
    // The complement keeps the kind, so Not True is False and Not 0 as an Integer is -1.
    return bitsResult(~x.value, x.boolean, x.integerSized);
}

bool isTrue(const Variant &value)
{
    // Null and Empty are false, text goes through cbool, and any nonzero number or date is true.
    switch (value.type()) {
    case VarType::Null:
    case VarType::Empty:
        return false;
    case VarType::Boolean:
        return *value.valueIf<bool>();
    case VarType::String:
        return cbool(value);
    default:
        if (!value.isNumber() && !value.isDate())
            raiseError(errnum::TypeMismatch);
        return operand(value).value != 0.0;
    }
}

Variant intPart(const Variant &value)
{
    return roundedLike(value, [](double x) { return std::floor(x); });
}

Variant fixPart(const Variant &value)
{
    return roundedLike(value, [](double x) { return std::trunc(x); });
}

Variant absValue(const Variant &value)
{
    if (value.isNull())
        return value;
    const Operand x = operand(value);
    // The absolute value of a Date is a plain Double, not a Date.
    return result(x.rank == Rank::Date ? Rank::Double : x.rank, std::fabs(x.value));
}

Variant signOf(const Variant &value)
{
    if (value.isNull())
        return value;
    const double x = operand(value).value;
    // Always an Integer -1, 0 or 1; Empty and False give 0, and True (-1) gives -1.
    return qint16((x > 0) - (x < 0));
}

} // namespace hv
