#include "controls/shell/shellgallery.h"

#include "platform/gui/gallery.h"
#include "testsupport/gallerypages.h"

#include <gtest/gtest.h>

// Guards against a shell gallery page that fails to build or paints nothing.
TEST(ShellGallery, EveryPageBuildsAndWritesItsPicture)
{
    hv::gui::Gallery::clear();
    hv::controls::shell::addShellControlsGalleryPages();
    hv::test::expectGalleryPagesPaint(9, QSize(250, 200));
    hv::gui::Gallery::clear();
}
