#pragma once

namespace hv::controls {

// Adds the gallery pages of the tutorial control: a page at run time with
// its pointer, the same at design time with its handles, and the organizer.
void addTutorGalleryPages();

} // namespace hv::controls
