#pragma once

namespace hv::gui {
struct GalleryContext;
}

namespace hv::shell {

// The gallery's pages of the shell: the three logon pages, the main window
// and the About box, on the gallery's fixture database.
void addShellGalleryPages();

// The gallery's one program state on its fixture database.
class ProgramState;
ProgramState &galleryState(const gui::GalleryContext &context);

// The project list in its four views, the refresh dialog during a run, the
// options dialog, the folder and people pickers and a history graph.
void addProjectListGalleryPages();

} // namespace hv::shell
