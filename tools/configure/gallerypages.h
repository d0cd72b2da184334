#pragma once

namespace hv::configure {

// The gallery's pages of the configuration program: each of its four steps,
// and the last step after an apply.
void addConfigureGalleryPages();

} // namespace hv::configure
