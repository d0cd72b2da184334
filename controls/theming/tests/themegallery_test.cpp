/*
 * Registers the theming gallery pages on an emptied gallery, checks that they build and paint, and
 * expects the wand page to leave more than five particles live.
 */
#include "controls/theming/themegallery.h"
#include "controls/theming/wand.h"

#include "platform/gui/gallery.h"
#include "testsupport/gallerypages.h"

#include <gtest/gtest.h>

// Guards against a theming gallery page that fails to build or paints nothing.
TEST(ThemingGallery, EveryPageBuildsAndWritesItsPicture)
{
    hv::gui::Gallery::clear();
    hv::controls::addThemingGalleryPages();
    hv::test::expectGalleryPagesPaint(3, QSize(300, 200), [](const hv::gui::GalleryPage &page, QWidget *) {
        if (page.name.contains(QLatin1String("wand"))) {
            EXPECT_GT(hv::controls::Wand::current().liveCount(), 5) << "particles to see";
        }
    });
    // The wand is shared, so it and the gallery are emptied for later tests.
    hv::controls::Wand::current().reset();
    hv::gui::Gallery::clear();
}
