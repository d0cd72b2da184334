#pragma once

namespace hv::templates {

// The gallery's pages: the template list and the template map with a dozen templates.
void addTemplatesGalleryPages();

} // namespace hv::templates
