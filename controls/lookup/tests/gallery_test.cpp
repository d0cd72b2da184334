#include "controls/lookup/gallery/gallerypages.h"

#include "platform/gui/gallery.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

// Guards against a gallery page that fails to build, or pictures clipped to nothing.
TEST(ControlsGallery, EveryPageBuildsAndWritesItsPicture)
{
    hv::gui::Gallery::clear();
    hv::controls::addControlsGalleryPages();
    const auto pages = hv::gui::Gallery::pages();
    ASSERT_EQ(pages.size(), 5);
    QTemporaryDir temp;
    // HV_GALLERY_OUT keeps the pictures for a person to look at.
    const QString folder = qEnvironmentVariableIsSet("HV_GALLERY_OUT") ? qEnvironmentVariable("HV_GALLERY_OUT")
                                                                        : temp.path();
    QDir().mkpath(folder);
    for (const auto &page : pages) {
        std::unique_ptr<QWidget> widget(page.make(hv::gui::GalleryContext{{}, {}, folder}));
        ASSERT_TRUE(widget) << page.name.toStdString();
        const QString file = QDir(folder).filePath(page.name + QStringLiteral(".png"));
        ASSERT_TRUE(hv::gui::Gallery::writePng(widget.get(), file)) << page.name.toStdString();
        const QImage image(file);
        EXPECT_GE(image.width(), 150) << page.name.toStdString();
        EXPECT_GE(image.height(), 80) << page.name.toStdString();
    }
    hv::gui::Gallery::clear();
}
