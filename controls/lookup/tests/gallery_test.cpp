#include "controls/lookup/gallery/gallerypages.h"

#include "platform/gui/gallery.h"
#include "testsupport/gallerypages.h"

#include <gtest/gtest.h>

// Guards against a gallery page that fails to build, or pictures clipped to nothing.
TEST(ControlsGallery, EveryPageBuildsAndWritesItsPicture)
{
    hv::gui::Gallery::clear();
    hv::controls::addControlsGalleryPages();
    hv::test::expectGalleryPagesPaint(5, QSize(150, 80));
    hv::gui::Gallery::clear();
}
