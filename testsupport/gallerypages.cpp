/*
 * Checks that each gallery page builds and paints. The page count must match the expected count,
 * and each page's widget is made, written to a PNG named after the page and read back, and the
 * image must reach a minimum size. An optional callback then inspects each page and its widget.
 */
#include "testsupport/gallerypages.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace hv::test {

void expectGalleryPagesPaint(qsizetype expectedPages, QSize minimum,
                             const std::function<void(const gui::GalleryPage &, QWidget *)> &extra)
{
    const auto pages = gui::Gallery::pages();
    ASSERT_EQ(pages.size(), expectedPages);
    QTemporaryDir temp;
    // When HV_GALLERY_OUT is set the images stay in that folder; otherwise they go into a
    // temporary folder that is removed when temp goes out of scope.
    const QString folder = qEnvironmentVariableIsSet("HV_GALLERY_OUT") ? qEnvironmentVariable("HV_GALLERY_OUT")
                                                                        : temp.path();
    QDir().mkpath(folder);
    for (const auto &page : pages) {
        const std::string name = page.name.toStdString();
        // The unique_ptr deletes the widget after each page, also when an ASSERT below returns
        // early.
        std::unique_ptr<QWidget> widget(page.make(gui::GalleryContext{{}, {}, folder}));
        ASSERT_TRUE(widget) << name;
        const QString file = QDir(folder).filePath(page.name + QStringLiteral(".png"));
        ASSERT_TRUE(gui::Gallery::writePng(widget.get(), file)) << name;
        // Reading the file back checks the image that was actually written, not the widget's own
        // size.
        const QImage image(file);
        EXPECT_GE(image.width(), minimum.width()) << name;
        EXPECT_GE(image.height(), minimum.height()) << name;
        if (extra)
            extra(page, widget.get());
    }
}

} // namespace hv::test
