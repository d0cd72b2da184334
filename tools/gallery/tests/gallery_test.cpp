#include "testsupport/sandbox.h"
#include "buildpaths.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

// Guards against a window that no longer builds, or builds as an empty or
// blank picture: the gallery program writes every page on its own fixture.
TEST(Gallery, WritesAPictureOfEveryShellWindow)
{
    const QString folder = hv::test::Sandbox::newFolder("gallery");
    QProcess gallery;
    gallery.start(QString::fromUtf8(hv::build::galleryProgram()), {folder});
    ASSERT_TRUE(gallery.waitForFinished(180000));
    EXPECT_EQ(gallery.exitCode(), 0) << gallery.readAllStandardError().toStdString();
    for (const char *name : {"corvena-logon", "corvena-logon-database", "corvena-change-password", "corvena-main-window", "corvena-about"}) {
        const QString file = QDir(folder).filePath(QString::fromLatin1(name) + ".png");
        const QImage image(file);
        ASSERT_FALSE(image.isNull()) << name;
        EXPECT_GT(image.width(), 200) << name;
        EXPECT_GT(image.height(), 100) << name;
        // A real picture has more than a couple of colours (text, frames, icons).
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); y += 3)
            for (int x = 0; x < image.width(); x += 3)
                colours.insert(image.pixel(x, y));
        EXPECT_GT(colours.size(), 8) << name;
    }
    // Guards against pages writing their fixture files among the pictures.
    const QStringList others = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                                   .filter(QRegularExpression(QStringLiteral("^(?!.*\\.png$)")));
    EXPECT_TRUE(others.isEmpty()) << others.join(", ").toStdString();
}
