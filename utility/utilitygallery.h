#pragma once

namespace hv::utility {

// The utility library's windows, filled from a small fixture: the
// connections manager, the token editor, the token holdings window, the logon
// dialog and the change-password dialog.
void addUtilityGalleryPages();

} // namespace hv::utility
