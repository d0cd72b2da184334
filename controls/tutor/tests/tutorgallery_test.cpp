#include "controls/tutor/tutorgallery.h"

#include "platform/gui/gallery.h"
#include "testsupport/gallerypages.h"

#include <gtest/gtest.h>

// Guards against a gallery page of the tutorial control that fails to build or paints nothing.
TEST(TutorGallery, EveryPageBuildsAndWritesItsPicture)
{
    hv::gui::Gallery::clear();
    hv::controls::addTutorGalleryPages();
    hv::test::expectGalleryPagesPaint(3, QSize(400, 300));
    hv::gui::Gallery::clear();
}
