#pragma once

namespace hv::utility {

// The utility library's windows, filled from a small fixture: the
// connections manager, the token editor and the token holdings window.
void addUtilityGalleryPages();

} // namespace hv::utility
