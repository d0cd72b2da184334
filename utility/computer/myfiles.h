#pragma once

#include "platform/values/variant.h"

#include <QString>

namespace hv::utility::files {

// Opens (or prints) a file with the desktop's program. Empty name: no value;
// success: an empty text; else "Error <code>: <message> '<file>'".
Variant viewFile(const Variant &filename, const Variant &windowHandle, const Variant &printIt = Variant::missing());
// The message of a failure code, as viewFile words it.
QString viewFileError(int code, const QString &filename);

// Paths here carry no drive letter: every name comes back as it was given.
Variant convertToNetworkPath(const QString &filename);

// A byte count in the scale's unit (K, M, G, T, else bytes), with the user's
// decimal separator. Raises 13 for a value that is not a number.
QString formatInMB(const Variant &value, const Variant &scale = Variant::missing(),
                   const Variant &decimalPlaces = Variant::missing());

} // namespace hv::utility::files
