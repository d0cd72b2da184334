#pragma once

namespace hv::reports {

// The report window's pages of the gallery: both lists and the status report's preview.
void addReportGalleryPages();

} // namespace hv::reports
