/*
 * Converts Variant values between Boolean, whole numbers, floating point, dates and text, raising
 * TypeMismatch, Overflow or InvalidUseOfNull through raiseError when a value cannot convert.
 * parseNumber reads whole text with the locale's point and group separator, &H/&O forms and E or D
 * exponents; parseCurrency and parseDate build on it. val reads only the leading number and
 * ignores the rest. numberOf is the common path from any variant to a double, the c-named
 * converters round and range-check that double, and coerce picks one by target type.
 */
#include "platform/values/conversion.h"

#include "platform/values/record.h"
#include "platform/values/variantarray.h"
#include "platform/values/error.h"
#include "platform/values/format.h"

#include <QLocale>
#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace hv {

namespace {

// These never return, so switch cases that call them need no return after the call.
[[noreturn]] void mismatch()
{
    raiseError(errnum::TypeMismatch);
}

[[noreturn]] void overflow()
{
    raiseError(errnum::Overflow);
}

[[noreturn]] void invalidNull()
{
    raiseError(errnum::InvalidUseOfNull);
}

// &H and &O whole numbers: up to four hex digits' worth read as a 16-bit
// value, up to eight as a 32-bit one, both with their sign bit.
std::optional<double> radixNumber(QStringView digits, int radix)
{
    if (digits.isEmpty())
        return std::nullopt;
    quint64 value = 0;
    for (QChar c : digits) {
        // Letters a to f map to 10 to 15 and any other character to 99, which every radix rejects
        // below.
        const int d = c.isDigit() ? c.digitValue() : (c.toLower().unicode() >= 'a' && c.toLower().unicode() <= 'f'
                                                          ? c.toLower().unicode() - 'a' + 10
                                                          : 99);
        if (d >= radix)
            return std::nullopt;
        value = value * radix + d;
        // A value past 32 bits becomes infinity, which callers turn into Overflow.
        if (value > 0xFFFFFFFFull)
            return std::numeric_limits<double>::infinity();
    }
    // For example &HFFFF reads 65535, fits 16 bits and becomes -1; &H10000 needs 32 bits and stays
    // 65536; &HFFFFFFFF becomes -1 as a 32-bit value.
    if (value <= 0xFFFF)
        return static_cast<double>(static_cast<qint16>(static_cast<quint16>(value)));
    return static_cast<double>(static_cast<qint32>(static_cast<quint32>(value)));
}

std::optional<double> radixPrefixed(QStringView text)
{
    // Only &H and &O are prefixes; any other text after & gives no number.
    if (text.size() >= 2 && text[0] == QLatin1Char('&')) {
        const QChar kind = text[1].toUpper();
        if (kind == QLatin1Char('H'))
            return radixNumber(text.mid(2), 16);
        if (kind == QLatin1Char('O'))
            return radixNumber(text.mid(2), 8);
    }
    return std::nullopt;
}

double fromDigits(const std::string &digits)
{
    double value = 0.0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars gives out_of_range both for too large and for too small; a minus after the
    // exponent marker tells them apart. For example "1e-400" returns 0 and "-1e400" returns minus
    // infinity.
    if (result.ec == std::errc::result_out_of_range) {
        // Either far too large or so small that it is 0.
        const auto e = digits.find('e');
        const bool tiny = e != std::string::npos && digits.find('-', e) != std::string::npos;
        if (tiny)
            return 0.0;
        return digits.front() == '-' ? -std::numeric_limits<double>::infinity()
                                     : std::numeric_limits<double>::infinity();
    }
    return value;
}

// The number a value stands for in arithmetic and whole-number conversions.
double numberOf(const Variant &value)
{
    // Empty reads as 0 and True as -1. Text goes through parseNumber, so "&HFF" gives 255, "abc"
    // raises TypeMismatch and "1e400" raises Overflow. Null raises InvalidUseOfNull, and any type
    // not listed raises TypeMismatch.
    switch (value.type()) {
    case VarType::Empty:
        return 0.0;
    case VarType::Null:
        invalidNull();
    case VarType::Boolean:
        return *value.valueIf<bool>() ? -1.0 : 0.0;
    case VarType::Integer:
        return *value.valueIf<qint16>();
    case VarType::Long:
        return *value.valueIf<qint32>();
    case VarType::Single:
        return *value.valueIf<float>();
    case VarType::Double:
        return *value.valueIf<double>();
    case VarType::Date:
        return value.valueIf<Date>()->toDouble();
    case VarType::String: {
        const auto number = parseNumber(*value.valueIf<QString>());
        if (!number)
            mismatch();
        if (std::isinf(*number))
            overflow();
        return *number;
    }
    default:
        mismatch();
    }
}

template<class T>
T wholeNumber(const Variant &value)
{
    // A value already of type T is returned unchanged, skipping the double path.
    if (const auto *same = value.valueIf<T>())
        return *same;
    const double x = numberOf(value);
    // NaN fails both limit comparisons, so it must be caught here first.
    if (std::isnan(x))
        overflow();
    // Rounds half to even before the range check, so 2.5 gives 2, and 32767.5 gives 32768, which
    // overflows a qint16.
    const double r = roundHalfEven(x);
    if (r < std::numeric_limits<T>::min() || r > std::numeric_limits<T>::max())
        overflow();
    return static_cast<T>(r);
}

// Years 1900 to 1929 move to 2000 to 2029 and later years stay; a read year of 1929 becomes 2029.
int twoDigitYearPivot(int year)
{
    // Qt reads a two-digit year into the 1900s.
    return year < 1930 ? year + 100 : year;
}

std::optional<QTime> parseTime(const QString &text)
{
    static const QRegularExpression re(
        QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?\\s*([AaPp][Mm])?$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    int hour = m.captured(1).toInt();
    const int minute = m.captured(2).toInt();
    const int second = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    const QString ampm = m.captured(4).toUpper();
    if (!ampm.isEmpty()) {
        if (hour < 1 || hour > 12)
            return std::nullopt;
        // 12 % 12 is 0, so 12 AM becomes hour 0, 12 PM stays 12 and 3 PM gives 15.
        hour = hour % 12 + (ampm == QLatin1String("PM") ? 12 : 0);
    }
    // Without AM/PM the hour is only checked against 0 to 23.
    if (hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    return QTime(hour, minute, second);
}

std::optional<QDate> parseDay(const QString &text)
{
    const QLocale locale;
    const QString shortForm = locale.dateFormat(QLocale::ShortFormat);
    QString shortLong = shortForm;
    // A copy of the short form with yy widened to yyyy is tried first, so a four-digit year is
    // read in full.
    if (!shortLong.contains(QLatin1String("yyyy")))
        shortLong.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    // Tried in order with the default locale, and the first valid date wins, so the ISO forms come
    // before the locale's own.
    const QString forms[] = {
        QStringLiteral("yyyy-M-d"),
        QStringLiteral("yyyy/M/d"),
        shortLong,
        shortForm,
        locale.dateFormat(QLocale::LongFormat),
        QStringLiteral("d-MMM-yyyy"),
        QStringLiteral("d-MMM-yy"),
        QStringLiteral("MMMM d, yyyy"),
        QStringLiteral("d MMMM yyyy"),
    };
    for (const QString &form : forms) {
        QDate day = locale.toDate(text, form);
        if (!day.isValid())
            continue;
        // Forms without yyyy read a two-digit year, which the pivot moves.
        if (!form.contains(QLatin1String("yyyy")))
            day = QDate(twoDigitYearPivot(day.year()), day.month(), day.day());
        return day;
    }
    return std::nullopt;
}

} // namespace

double roundHalfEven(double value)
{
    const double whole = std::trunc(value);
    // Only exact halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2;
    // other values use std::round.
    if (std::fabs(value - whole) == 0.5)
        return 2.0 * std::round(value / 2.0);
    return std::round(value);
}

std::optional<double> parseNumber(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // Text starting with & is read only as &H or &O digits; nothing may follow them.
    if (t.startsWith(QLatin1Char('&')))
        return radixPrefixed(t);

    const QLocale locale;
    const QString point = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    std::string digits;
    qsizetype i = 0;
    if (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')) {
        if (t[i] == QLatin1Char('-'))
            digits += '-';
        ++i;
    }
    bool any = false;
    while (i < t.size()) {
        if (t[i].isDigit()) {
            digits += char(t[i].unicode());
            any = true;
            ++i;
        } else if (any && !group.isEmpty() && QStringView(t).mid(i).startsWith(group)) {
            i += group.size();
        } else {
            break;
        }
    }
    if (QStringView(t).mid(i).startsWith(point)) {
        i += point.size();
        digits += '.';
        while (i < t.size() && t[i].isDigit()) {
            digits += char(t[i].unicode());
            any = true;
            ++i;
        }
    }
    if (!any)
        return std::nullopt;
    // D is taken as an exponent marker like E; an exponent without digits rejects the whole text.
    if (i < t.size() && QStringLiteral("eEdD").contains(t[i])) {
        std::string exponent = "e";
        qsizetype j = i + 1;
        if (j < t.size() && (t[j] == QLatin1Char('+') || t[j] == QLatin1Char('-')))
            exponent += char(t[j++].unicode());
        const qsizetype first = j;
        while (j < t.size() && t[j].isDigit())
            exponent += char(t[j++].unicode());
        if (j == first)
            return std::nullopt;
        digits += exponent;
        i = j;
    }
    // Anything left over, as in "12abc", rejects the number.
    if (i != t.size())
        return std::nullopt;
    return fromDigits(digits);
}

std::optional<double> parseCurrency(const QString &text)
{
    // A plain number is tried first; the symbol and parentheses are looked at only if that fails.
    if (const auto plain = parseNumber(text))
        return plain;
    QString t = text.trimmed();
    // Accounting form: a negative amount in parentheses.
    const bool bracketed = t.size() > 2 && t.startsWith(u'(') && t.endsWith(u')');
    if (bracketed)
        t = t.mid(1, t.size() - 2).trimmed();
    const QString symbol = QLocale().currencySymbol();
    // Exactly one currency symbol must be present.
    if (symbol.isEmpty() || t.count(symbol) != 1)
        return std::nullopt;
    // The symbol may stand apart from the digits by a (no-break) space.
    t.remove(symbol);
    const auto number = parseNumber(t.trimmed());
    // A bracketed amount may not carry its own minus. For example, where the symbol is "$", "($5)"
    // gives -5, while "(5)" has no symbol and gives no number.
    if (!number || (bracketed && *number < 0))
        return std::nullopt;
    return bracketed ? -*number : *number;
}

std::optional<Date> parseDate(const QString &text)
{
    QString t = text.simplified();
    if (t.isEmpty())
        return std::nullopt;

    // A time at the end follows the start, a space or a T, so "2024-01-02T10:30" and "2024-01-02
    // 10:30" both split into day and time.
    static const QRegularExpression timeAtEnd(
        QStringLiteral("(?:^|[ T])(\\d{1,2}:\\d{1,2}(?::\\d{1,2})?(?:\\s*[AaPp][Mm])?)$"));
    QTime time(0, 0);
    const auto m = timeAtEnd.match(t);
    if (m.hasMatch()) {
        const auto parsed = parseTime(m.captured(1));
        if (!parsed)
            return std::nullopt;
        time = *parsed;
        t = t.left(m.capturedStart(1)).trimmed();
        if (t.endsWith(QLatin1Char('T')))
            t.chop(1);
        // A time alone gets the day 1899-12-30.
        if (t.isEmpty())
            return Date::fromDate(QDate(1899, 12, 30), time);
    }
    const auto day = parseDay(t);
    // Years outside 100 to 9999 are rejected even when a form read them.
    if (!day || day->year() < 100 || day->year() > 9999)
        return std::nullopt;
    return Date::fromDate(*day, time);
}

QString numberText(double value, int significantDigits)
{
    // Zero is handled first, so -0.0 also prints as "0".
    if (value == 0.0)
        return QStringLiteral("0");
    char buffer[64];
    // General format with the given significant digits; upper-casing makes the exponent read "E",
    // so 1e20 with 15 digits gives "1E+20".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general,
                                      significantDigits);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer).toUpper();
    const QString point = QLocale().decimalPoint();
    if (point != QLatin1String("."))
        text.replace(QLatin1Char('.'), point);
    return text;
}

bool cbool(const Variant &value)
{
    switch (value.type()) {
    case VarType::Boolean:
        return *value.valueIf<bool>();
    case VarType::String: {
        // True and False match in any case after trimming; other text must be a number, where
        // nonzero means true.
        const QString t = value.valueIf<QString>()->trimmed();
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
        const auto number = parseNumber(t);
        if (!number)
            mismatch();
        return *number != 0.0;
    }
    default:
        // Empty gives false and Null raises InvalidUseOfNull through numberOf.
        return numberOf(value) != 0.0;
    }
}

qint16 cint(const Variant &value)
{
    return wholeNumber<qint16>(value);
}

qint32 clng(const Variant &value)
{
    return wholeNumber<qint32>(value);
}

float csng(const Variant &value)
{
    if (const auto *same = value.valueIf<float>())
        return *same;
    const double x = numberOf(value);
    // At and above this size a double rounds to an infinite float.
    static const double kLimit = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
    if (std::isnan(x) || std::fabs(x) >= kLimit)
        overflow();
    return static_cast<float>(x);
}

double cdbl(const Variant &value)
{
    const double x = numberOf(value);
    // Text that parses to infinity has already raised in numberOf; this also catches an infinite
    // or NaN Double.
    if (std::isnan(x) || std::isinf(x))
        overflow();
    return x;
}

Date cdate(const Variant &value)
{
    if (const auto *same = value.valueIf<Date>())
        return *same;
    // Text is tried as a date first. Text that is neither a date nor a number raises TypeMismatch,
    // and a number goes through cdbl to a Date that must be valid.
    if (const auto *text = value.valueIf<QString>()) {
        if (const auto date = parseDate(*text))
            return *date;
        if (!parseNumber(*text))
            mismatch();
    }
    const Date date(cdbl(value));
    if (!date.isValid())
        overflow();
    return date;
}

QString cstr(const Variant &value)
{
    // Single prints with 7 significant digits and Double with 15; Empty gives empty text and Null
    // raises InvalidUseOfNull.
    switch (value.type()) {
    case VarType::Empty:
        return {};
    case VarType::Null:
        invalidNull();
    case VarType::Boolean:
        return *value.valueIf<bool>() ? QStringLiteral("True") : QStringLiteral("False");
    case VarType::Integer:
        return QString::number(*value.valueIf<qint16>());
    case VarType::Long:
        return QString::number(*value.valueIf<qint32>());
    case VarType::Single:
        return numberText(*value.valueIf<float>(), 7);
    case VarType::Double:
        return numberText(*value.valueIf<double>(), 15);
    case VarType::Date:
        return formatGeneralDate(*value.valueIf<Date>());
    case VarType::String:
        return *value.valueIf<QString>();
    case VarType::Error:
        return QStringLiteral("Error %1").arg(value.errorCode());
    default:
        mismatch();
    }
}

Variant coerce(const Variant &value, VarType target)
{
    // Null passes through unchanged for every target, while the converters raise on Null.
    if (value.isNull())
        return value;
    switch (target) {
    case VarType::Boolean:
        return cbool(value);
    case VarType::Integer:
        return cint(value);
    case VarType::Long:
        return clng(value);
    case VarType::Single:
        return csng(value);
    case VarType::Double:
        return cdbl(value);
    case VarType::Date:
        return cdate(value);
    case VarType::String:
        return cstr(value);
    default:
        // Other targets get no conversion: the value must already have that type.
        if (value.type() == target)
            return value;
        mismatch();
    }
}

double val(const QString &text)
{
    // Blanks, tabs and line feeds do not count anywhere in the number.
    QString t;
    t.reserve(text.size());
    for (QChar c : text) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n'))
            t += c;
    }
    // Unlike parseNumber, the radix digits are read only as far as they go and the rest is
    // ignored, so "&HFFFFzz" gives -1 and "&Hzz" gives 0.
    if (t.startsWith(QLatin1Char('&')) && t.size() >= 2) {
        const QChar kind = t[1].toUpper();
        const int radix = kind == QLatin1Char('H') ? 16 : kind == QLatin1Char('O') ? 8 : 0;
        if (radix) {
            qsizetype end = 2;
            const QLatin1String digits = radix == 16 ? QLatin1String("0123456789abcdefABCDEF")
                                                     : QLatin1String("01234567");
            while (end < t.size() && digits.contains(t[end]))
                ++end;
            const auto number = radixNumber(QStringView(t).mid(2, end - 2), radix);
            if (!number)
                return 0.0;
            if (std::isinf(*number))
                overflow();
            return *number;
        }
    }

    std::string digits;
    qsizetype i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) {
        if (t[i] == QLatin1Char('-'))
            digits += '-';
        ++i;
    }
    bool any = false;
    // Only ASCII digits count, and the number ends at the first other character: "12abc" gives 12
    // and "abc" gives 0.
    while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128) {
        digits += char(t[i++].unicode());
        any = true;
    }
    // The point is always '.', whatever the locale.
    if (i < t.size() && t[i] == QLatin1Char('.')) {
        digits += '.';
        ++i;
        while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128) {
            digits += char(t[i++].unicode());
            any = true;
        }
    }
    if (!any)
        return 0.0;
    if (i < t.size() && QStringLiteral("eEdD").contains(t[i])) {
        std::string exponent = "e";
        qsizetype j = i + 1;
        if (j < t.size() && (t[j] == QLatin1Char('+') || t[j] == QLatin1Char('-')))
            exponent += char(t[j++].unicode());
        bool expDigits = false;
        while (j < t.size() && t[j].isDigit() && t[j].unicode() < 128) {
            exponent += char(t[j++].unicode());
            expDigits = true;
        }
        // An E with no digits after it is dropped, so "5E" gives 5.
        if (expDigits)
            digits += exponent;
    }
    const double x = fromDigits(digits);
    // Only overflow raises; text with no number gives 0.
    if (std::isinf(x))
        overflow();
    return x;
}

double val(const Variant &value)
{
    if (value.isNull())
        invalidNull();
    if (const auto *text = value.valueIf<QString>())
        return val(*text);
    // Other values become text through cstr first, so True reads as "True" and gives 0.
    return val(cstr(value));
}

bool isNumeric(const Variant &value)
{
    // Empty counts as numeric and Date does not; text counts only if parseNumber accepts it.
    switch (value.type()) {
    case VarType::Empty:
    case VarType::Boolean:
    case VarType::Integer:
    case VarType::Long:
    case VarType::Single:
    case VarType::Double:
        return true;
    case VarType::String:
        return parseNumber(*value.valueIf<QString>()).has_value();
    default:
        return false;
    }
}

bool isDate(const Variant &value)
{
    // Text counts when parseDate accepts it; numbers do not count as dates.
    if (value.isDate())
        return true;
    if (const auto *text = value.valueIf<QString>())
        return parseDate(*text).has_value();
    return false;
}

} // namespace hv
