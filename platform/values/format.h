#pragma once

#include "platform/values/variant.h"

namespace hv {

// A value as text by a format pattern:
// - numbers: "0" and "#" digit places, "." decimal point, "," thousands
//   separator between digit places (scaling by 1000 just before the point),
//   "%" (times 100), quoted and backslash literals, up to four sections
//   "positive;negative;zero;null". Rounding is half away from zero on the
//   decimal digits of the value (15 significant digits, 7 for a Single), so
//   "0" gives 3 for 2.5 and 10 for 9.6.
// - dates: d dd ddd dddd ddddd dddddd, w ww, m mm mmm mmmm (minutes after h
//   or before s), q, y yy yyyy, h hh, n nn, s ss, ttttt, c, AM/PM am/pm A/P
//   a/p AMPM, "/" and ":" separators; letters in any case.
// - named forms (any case): "General Date", "Long Date", "Medium Date",
//   "Short Date", "Long Time", "Medium Time", "Short Time", "General Number",
//   "Currency", "Fixed", "Standard", "Percent", "Scientific", "Yes/No",
//   "True/False", "On/Off".
// An empty pattern gives the value's own text (dates in the general form,
// Null and Empty as empty text). Text that is neither number nor date comes
// back unchanged; Null gives the null section or empty text.
QString format(const Variant &value, const QString &pattern = {});

// The general date form: the short date, the long time, or both; day 0 shows
// the time alone and midnight the date alone.
QString formatGeneralDate(const Date &date);

// A date shown to the person: as format() gives it (the general form for an
// empty pattern), but the missing date (0) is empty text, where format()
// keeps the calculator's "30-Dec-99" or "12:00:00 AM".
QString formatShownDate(const Date &date, const QString &pattern = {});

} // namespace hv
