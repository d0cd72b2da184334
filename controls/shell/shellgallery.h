#pragma once

namespace hv::controls::shell {

// Adds the gallery pages of the shell browsing controls: FileView in its
// four views on a fixture folder, in "My Computer", and the properties dialog.
void addShellControlsGalleryPages();

} // namespace hv::controls::shell
