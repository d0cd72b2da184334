#pragma once

namespace hv::admin {

// The gallery's pages of the administration program: the main window on each
// of its four tabs, the user, option and list editors, and the logon window as
// this program shows it.
void addAdminGalleryPages();

} // namespace hv::admin
