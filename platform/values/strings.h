#pragma once

#include "platform/values/variant.h"
#include "platform/values/variantarray.h"

#include <QString>

#include <optional>

namespace hv {

// The string functions of the value rules. Positions count from 1.
// The QString forms work on text; the Variant forms let Null through (Null
// in, Null out) and take any other value by its text. A negative length or a
// start below 1 raises 5.

qint32 len(const QString &text);
QString left(const QString &text, qint32 length);
QString right(const QString &text, qint32 length);
// From start to the end, or length characters.
QString mid(const QString &text, qint32 start, std::optional<qint32> length = std::nullopt);
// Position of the first find at or after start, 0 when none; an empty find
// gives start while start lies within the text.
qint32 inStr(const QString &text, const QString &find, CompareMode mode = CompareMode::Binary);
qint32 inStr(qint32 start, const QString &text, const QString &find, CompareMode mode = CompareMode::Binary);
QString lcase(const QString &text);
QString ucase(const QString &text);
// Only blanks (character 32) are removed.
QString trim(const QString &text);
QString ltrim(const QString &text);
QString rtrim(const QString &text);
// The text from start on, with up to count (-1: every) occurrences replaced.
QString replace(const QString &text, const QString &find, const QString &with, qint32 start = 1,
                qint32 count = -1, CompareMode mode = CompareMode::Binary);
// Pieces in an array from 0; an empty text gives an array with no elements
// (upper bound -1), an empty delimiter one element with the whole text. At
// most limit pieces (-1: all), the last holding the rest.
VariantArray split(const QString &text, const QString &delimiter = QStringLiteral(" "), qint32 limit = -1,
                   CompareMode mode = CompareMode::Binary);
// The elements' texts joined; Null elements raise 94.
QString join(const VariantArray &parts, const QString &delimiter = QStringLiteral(" "));
QString space(qint32 count);
// -1, 0 or 1.
qint32 strComp(const QString &a, const QString &b, CompareMode mode = CompareMode::Binary);
// Whether the text holds a control character (C0, DEL or C1), which no name
// that a store keeps may hold.
bool hasControlCharacter(const QString &text);

Variant len(const Variant &value);
Variant left(const Variant &value, qint32 length);
Variant right(const Variant &value, qint32 length);
Variant mid(const Variant &value, qint32 start, std::optional<qint32> length = std::nullopt);
Variant inStr(const Variant &text, const Variant &find, CompareMode mode = CompareMode::Binary);
Variant inStr(qint32 start, const Variant &text, const Variant &find, CompareMode mode = CompareMode::Binary);
Variant lcase(const Variant &value);
Variant ucase(const Variant &value);
Variant trim(const Variant &value);
Variant ltrim(const Variant &value);
Variant rtrim(const Variant &value);

} // namespace hv
