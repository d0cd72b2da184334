#pragma once

namespace hv::diagnostic {

// The gallery's page of the diagnostic program: its window with the report of
// a run on the gallery's database.
void addDiagnosticGalleryPages();

} // namespace hv::diagnostic
