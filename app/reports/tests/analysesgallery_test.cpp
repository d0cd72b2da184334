/*
 * Builds each page the wizard registers with the gallery, paints it into a PNG and checks the
 * picture's size. A page that fails to build, or paints nothing of size, fails the test.
 */
#include "app/reports/gallery/analysesgallery.h"

#include "platform/gui/gallery.h"
#include "testsupport/sandbox.h"

#include <QFileInfo>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

// Guards against a gallery page that does not build or paint.
TEST(AnalysesGallery, EveryPageBuildsAndPaints)
{
    // Clearing first drops pages registered elsewhere, so the count of three covers only the
    // wizard's pages. Clearing again at the end leaves the registry empty for later tests.
    hv::gui::Gallery::clear();
    hv::reports::addWizardGalleryPages();
    const auto pages = hv::gui::Gallery::pages();
    ASSERT_EQ(pages.size(), 3);
    const QString folder = hv::test::Sandbox::newFolder("gallery");
    // When this variable names a folder, the pictures are written there and kept after the run.
    // Otherwise they go into the sandbox folder.
    const QString keep = qEnvironmentVariable("HV_GALLERY_KEEP");
    for (const auto &page : pages) {
        std::unique_ptr<QWidget> widget(page.make(hv::gui::GalleryContext{{}, {}, folder}));
        ASSERT_NE(widget, nullptr) << page.name.toStdString();
        const QString file = (keep.isEmpty() ? folder : keep) + "/" + page.name + ".png";
        ASSERT_TRUE(hv::gui::Gallery::writePng(widget.get(), file)) << page.name.toStdString();
        const QImage image(file);
        EXPECT_GT(image.width(), 300) << page.name.toStdString();
        EXPECT_GT(image.height(), 200) << page.name.toStdString();
    }
    hv::gui::Gallery::clear();
}
