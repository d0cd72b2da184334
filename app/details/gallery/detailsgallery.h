#pragma once

namespace hv::details {

// The project window's eleven tabs on a fixture project, the minute editor
// and the document editor.
void addDetailsGalleryPages();

} // namespace hv::details
