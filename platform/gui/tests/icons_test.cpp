#include "platform/gui/icons.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

using hv::gui::Icons;

namespace {

// True when the pixmap has at least one pixel that is not fully transparent.
bool showsSomething(const QPixmap &pixmap)
{
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

} // namespace

// Guards against a key that shows an empty or invisible picture (a theme name
// that no installed theme has, and no fallback).
TEST(Icons, EveryKeyGivesAVisibleIcon)
{
    ASSERT_FALSE(Icons::keys().isEmpty());
    for (const QString &key : Icons::keys()) {
        const QIcon icon = Icons::icon(key);
        EXPECT_FALSE(icon.isNull()) << key.toStdString();
        EXPECT_TRUE(showsSomething(icon.pixmap(16, 16))) << key.toStdString();
        EXPECT_TRUE(showsSomething(icon.pixmap(32, 32))) << key.toStdString();
    }
}

// Guards against the fallback covering up a missing theme: the installed
// themes supply the common keys themselves.
TEST(Icons, CommonKeysComeFromTheInstalledTheme)
{
    for (const char *key : {"New", "Open", "Save", "Delete", "Help", "File Folder", "My Computer"})
        EXPECT_TRUE(Icons::fromTheme(QString::fromLatin1(key))) << key;
}

// Guards against a command showing a letter square: every key of the table,
// rendered as a toolbar and a list draw it, is a theme picture and not the
// drawn fallback.
TEST(Icons, NoKeyOfTheTableDrawsALetterSquare)
{
    for (const QString &key : Icons::keys()) {
        EXPECT_TRUE(Icons::fromTheme(key)) << key.toStdString() << ": no theme has " << Icons::themeNames(key).join(", ").toStdString();
        for (const int size : {16, 22, 32}) {
            const QImage shown = Icons::icon(key).pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
            const QImage square = Icons::drawn(key).pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
            EXPECT_NE(shown, square) << key.toStdString() << " at " << size;
        }
    }
    EXPECT_TRUE(Icons::drawnKeys().isEmpty()) << Icons::drawnKeys().join(", ").toStdString();
}

// Guards against icons that the theme draws only for toolbars (16 and 22
// pixels) standing small and lost in a list of large icons.
TEST(Icons, EveryKeyFillsALargeIconCell)
{
    for (const QString &key : Icons::keys()) {
        const QPixmap large = Icons::icon(key).pixmap(32, 32);
        EXPECT_EQ(large.width(), 32) << key.toStdString();
        EXPECT_TRUE(showsSomething(large)) << key.toStdString();
    }
}

// Guards against the keys the windows ask for missing from the table (each
// was once a letter square).
TEST(Icons, TheWindowsKeysAreInTheTable)
{
    for (const char *key : {"Schedule", "Expert", "Resize", "ProjectUpdate", "GoAhead", "Hold", "NextPhase",
                            "WizardClose", "Mail", "Person", "Folder", "Edit", "Quit", "MarkAsDone", "Action",
                            "Pending", "ProjectOpen", "Map"})
        EXPECT_FALSE(Icons::themeNames(QString::fromLatin1(key)).isEmpty()) << key;
}

// Guards against an unknown key (a later window's typo) giving nothing, or
// passing unnoticed.
TEST(Icons, AnUnknownKeyGetsTheDrawnFallback)
{
    EXPECT_TRUE(Icons::themeNames("No such key").isEmpty());
    EXPECT_TRUE(showsSomething(Icons::icon("No such key").pixmap(22, 22)));
    EXPECT_TRUE(Icons::drawnKeys().contains("No such key"));
}
