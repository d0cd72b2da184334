#pragma once

namespace hv::reports {

// Adds the gallery's pictures of the wizard, the Boston matrix and the net
// present value calculator.
void addWizardGalleryPages();

} // namespace hv::reports
