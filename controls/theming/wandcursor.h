#pragma once

#include <QCursor>

namespace hv::controls {

// The wand pointer: a 32 × 32 two-colour cursor of a diagonal wand with a
// star at its tip, hot spot (15, 15) on the star.
QCursor wandCursor();

} // namespace hv::controls
