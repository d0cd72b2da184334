/*
 * Builds every project-list gallery page against a fresh SQLite test database and checks that each
 * one paints to a PNG wider than 300 and taller than 200 pixels. The scripted desktop and the
 * gallery registry are shared across the process, so they are set up before the pages are added
 * and reset afterwards.
 */
#include "app/shell/gallery/gallerypages.h"

#include "platform/gui/desktop.h"
#include "platform/gui/gallery.h"
#include "platform/settings/settingsstore.h"
#include "testsupport/sandbox.h"
#include "testsupport/testdatabase.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

// Guards against a gallery page of the project list that does not build or paint.
TEST(ProjectListGallery, EveryPageBuildsAndPaints)
{
    hv::test::TestDatabase db(hv::test::TestEngine::SQLite);
    hv::test::useDatabaseSettings("HVCorvena", db);
    hv::gui::ScriptedDesktop desktop;
    hv::gui::Desktop::install(&desktop);
    // Clearing first leaves only the pages added next, so the count of 9 is exact.
    hv::gui::Gallery::clear();
    hv::shell::addProjectListGalleryPages();
    const auto pages = hv::gui::Gallery::pages();
    ASSERT_EQ(pages.size(), 9);
    const QString folder = hv::test::Sandbox::newFolder("gallery");
    // If HV_GALLERY_KEEP is set, the images are written to that folder instead of the sandbox,
    // where they can be looked at later.
    const QString keep = qEnvironmentVariable("HV_GALLERY_KEEP");
    for (const auto &page : pages) {
        std::unique_ptr<QWidget> widget(page.make(hv::gui::GalleryContext{db.dsn(), "ann", folder}));
        ASSERT_NE(widget, nullptr) << page.name.toStdString();
        const QString file = (keep.isEmpty() ? folder : keep) + "/" + page.name + ".png";
        ASSERT_TRUE(hv::gui::Gallery::writePng(widget.get(), file)) << page.name.toStdString();
        const QImage image(file);
        EXPECT_GT(image.width(), 300) << page.name.toStdString();
        EXPECT_GT(image.height(), 200) << page.name.toStdString();
    }
    hv::gui::Gallery::clear();
    hv::gui::Desktop::install(nullptr);
}
