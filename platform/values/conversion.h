#pragma once

#include "platform/values/variant.h"

#include <optional>

namespace hv {

// The conversion functions of the value rules. Null raises 94, a value of
// the wrong kind 13, a number outside the target's range 6. Whole-number
// targets round half to even. Numbers read from text and written as text use
// the default locale's decimal point and thousands separator.
bool cbool(const Variant &value);
qint16 cint(const Variant &value);
qint32 clng(const Variant &value);
float csng(const Variant &value);
double cdbl(const Variant &value);
// Text converts in the forms parseDate() accepts, or as a day count.
Date cdate(const Variant &value);
// Single in 7 significant digits, Double in 15, a date in the general date
// form, True and False by name.
QString cstr(const Variant &value);

// The value converted to a Variant of the given type (Empty, Null and Object
// are not targets and raise 13). Null converts only to Null.
Variant coerce(const Variant &value, VarType target);

// The leading number of a text: blanks, tabs and line feeds are skipped, "."
// is the decimal point, &H and &O prefixes read hex and octal, and reading
// stops at the first other character. No number gives 0.
double val(const QString &text);
// Val of the value's text; raises 94 for Null.
double val(const Variant &value);

// Whether the value converts to a number (Empty does; text when it reads as
// a number).
bool isNumeric(const Variant &value);
// Whether the value is a date or text that reads as one.
bool isDate(const Variant &value);

double roundHalfEven(double value);

// A number in the text forms a conversion accepts: blanks around it, a sign,
// digits with thousands separators, the decimal point, an exponent with E or
// D, or a &H or &O whole number.
std::optional<double> parseNumber(const QString &text);
// A number in the form format() gives for "Currency" in the present locale
// ("$1,234.50", "($5.26)", "-$5.26", "1.234,50 €"), or any form parseNumber
// accepts.
std::optional<double> parseCurrency(const QString &text);
// A date, a time or both, in these forms: ISO "yyyy-mm-dd", "yyyy/mm/dd",
// the locale's short and long dates, "dd-mmm-yy" and "dd-mmm-yyyy", "mmmm d,
// yyyy", "d mmmm yyyy", each alone or followed by a time "hh:mm", "hh:mm:ss",
// "h:mm AM" or "h:mm:ss PM"; ISO forms may join date and time with "T". Two-
// digit years below 30 fall in the 2000s.
std::optional<Date> parseDate(const QString &text);
// A number as text with the given significant digits, trailing zeros
// dropped, exponent form ("1E-05", "1E+15") outside the plain range.
QString numberText(double value, int significantDigits);

} // namespace hv
