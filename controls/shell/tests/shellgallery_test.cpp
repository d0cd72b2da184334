#include "controls/shell/shellgallery.h"

#include "platform/gui/gallery.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

// Guards against a shell gallery page that fails to build or paints nothing.
TEST(ShellGallery, EveryPageBuildsAndWritesItsPicture)
{
    hv::gui::Gallery::clear();
    hv::controls::shell::addShellControlsGalleryPages();
    const auto pages = hv::gui::Gallery::pages();
    ASSERT_EQ(pages.size(), 9);
    QTemporaryDir temp;
    const QString folder = qEnvironmentVariableIsSet("HV_GALLERY_OUT") ? qEnvironmentVariable("HV_GALLERY_OUT") : temp.path();
    QDir().mkpath(folder);
    for (const auto &page : pages) {
        std::unique_ptr<QWidget> widget(page.make(hv::gui::GalleryContext{{}, {}, folder}));
        ASSERT_TRUE(widget) << page.name.toStdString();
        const QString file = QDir(folder).filePath(page.name + QStringLiteral(".png"));
        ASSERT_TRUE(hv::gui::Gallery::writePng(widget.get(), file)) << page.name.toStdString();
        const QImage image(file);
        EXPECT_GE(image.width(), 250) << page.name.toStdString();
        EXPECT_GE(image.height(), 200) << page.name.toStdString();
    }
    hv::gui::Gallery::clear();
}
