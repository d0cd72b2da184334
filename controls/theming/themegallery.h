#pragma once

namespace hv::controls {

// Adds the gallery pages of the theming control: a re-styled form, wand
// particles, and the property page.
void addThemingGalleryPages();

} // namespace hv::controls
