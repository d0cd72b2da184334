#pragma once

#include "platform/values/variant.h"

#include <QString>

namespace hv::utility {

// A caller's argument as text, as the library's members read whatever they
// are passed: a value left out, Null, or one that does not convert is empty.
QString callerText(const Variant &value);

} // namespace hv::utility
