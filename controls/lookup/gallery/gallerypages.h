#pragma once

namespace hv::controls {

// Adds the gallery pages of the lookup, score and layout controls.
void addControlsGalleryPages();

} // namespace hv::controls
