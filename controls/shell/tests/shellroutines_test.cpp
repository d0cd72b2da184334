#include "controls/shell/clipfile.h"
#include "controls/shell/commonfile.h"
#include "controls/shell/fileicon.h"
#include "controls/shell/filesys.h"
#include "controls/shell/tests/shellfixture.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

using namespace hv::controls::shell;
using hv::controls::shell::test::touch;
using hv::gui::Answer;
using hv::gui::ScriptedDesktop;
using hv::shellfs::DriveKind;
using hv::shellfs::Volume;

namespace {

struct DesktopScope
{
    ScriptedDesktop desktop;
    DesktopScope() { hv::gui::Desktop::install(&desktop); }
    ~DesktopScope() { hv::gui::Desktop::install(nullptr); }
};

} // namespace

// Guards against a comma-joined text splitting a path where a list was given, or the reverse.
TEST(FileSys, FileListsFromHostsAndLists)
{
    EXPECT_EQ(fileListOf(QString("/a,/b")), (QStringList{"/a", "/b"}));
    EXPECT_EQ(fileListOf(QStringList{"/a,b"}), QStringList{"/a,b"});
    EXPECT_EQ(fileListOf(QVariantList{"/a,b", "/c"}), (QStringList{"/a,b", "/c"}));
    EXPECT_TRUE(fileListOf(QString()).isEmpty());
}

// Guards against a delete that does not ask first, or that deletes after "No".
TEST(FileSys, DeleteAsksFirstAndNoCancels)
{
    DesktopScope scope;
    QTemporaryDir t;
    setTrashRoot(t.filePath("Trash"));
    touch(t.filePath("a.txt"));
    touch(t.filePath("b.txt"));
    EXPECT_EQ(deleteFiles(nullptr, {t.filePath("a.txt")}, false), "Operation cancelled");
    EXPECT_TRUE(QFile::exists(t.filePath("a.txt")));
    EXPECT_EQ(scope.desktop.messages().last().text, "Are you sure you want to move 'a.txt' to the Trash?");

    scope.desktop.answer(Answer::Yes);
    EXPECT_EQ(deleteFiles(nullptr, {t.filePath("a.txt"), t.filePath("b.txt")}, false), "");
    EXPECT_EQ(scope.desktop.messages().last().text, "Are you sure you want to move these 2 items to the Trash?");
    EXPECT_TRUE(QFile::exists(t.filePath("Trash/files/a.txt")));

    touch(t.filePath("c.txt"));
    scope.desktop.answer(Answer::Yes);
    EXPECT_EQ(deleteFiles(nullptr, {t.filePath("c.txt")}, true), "");
    EXPECT_EQ(scope.desktop.messages().last().text, "Are you sure you want to permanently delete 'c.txt'?");
    EXPECT_FALSE(QFile::exists(t.filePath("Trash/files/c.txt")));
    setTrashRoot({});
}

// Guards against open and print reporting success for nothing, or running a shell string.
TEST(FileSys, OpenAndPrintTexts)
{
    DesktopScope scope;
    QTemporaryDir t;
    touch(t.filePath("a.txt"));
    EXPECT_EQ(openFile(nullptr, ""), "No file specified.");
    EXPECT_EQ(openFile(nullptr, t.filePath("gone.txt")), "Unable to find file");
    EXPECT_EQ(openFile(nullptr, t.filePath("a.txt")), "");
    EXPECT_EQ(printFile(nullptr, t.filePath("a.txt")), "");
    EXPECT_EQ(scope.desktop.opened(), QStringList{t.filePath("a.txt")});
    EXPECT_EQ(scope.desktop.printed(), QStringList{t.filePath("a.txt")});
    scope.desktop.setOpenResult(false);
    EXPECT_EQ(openFile(nullptr, t.filePath("a.txt")), "No application associated with file");
}

// Guards against copy and delete holding the event loop (a window that stops painting) while they work.
TEST(FileSys, FileWorkLetsTheWindowPaint)
{
    DesktopScope scope;
    QTemporaryDir t;
    touch(t.filePath("tree/a.txt"));
    QDir().mkpath(t.filePath("out"));
    int ticks = 0;
    QTimer::singleShot(0, [&] { ++ticks; });
    EXPECT_EQ(copyFiles(nullptr, {t.filePath("tree")}, t.filePath("out")), "");
    EXPECT_EQ(ticks, 1);
    EXPECT_TRUE(QFile::exists(t.filePath("out/tree/a.txt")));
    QTimer::singleShot(0, [&] { ++ticks; });
    scope.desktop.answer(Answer::Yes);
    EXPECT_EQ(deleteFiles(nullptr, {t.filePath("out/tree")}, true), "");
    EXPECT_EQ(ticks, 2);
    EXPECT_FALSE(QFile::exists(t.filePath("out/tree")));
}

// Guards against the clipboard losing a path (commas) or reading text as files.
TEST(ClipFile, RoundTripAndTextIsNoFileList)
{
    const QStringList paths{"/tmp/one, two.txt", "/tmp/b c"};
    EXPECT_TRUE(clipboardSetFiles(paths));
    QStringList read;
    EXPECT_TRUE(clipboardGetFiles(read));
    EXPECT_EQ(read, paths);
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data("x-special/gnome-copied-files").left(5), "copy\n");

    QGuiApplication::clipboard()->setText("file:///tmp/x");
    QStringList untouched{"keep"};
    EXPECT_FALSE(clipboardGetFiles(untouched));
    EXPECT_EQ(untouched, QStringList{"keep"});
    EXPECT_FALSE(pasteFiles(nullptr, "/tmp", true).isValid());
}

// Guards against sizes rounded down or printed without the locale's separator.
TEST(FileIcon, SizeTexts)
{
    const std::pair<qint64, const char *> cases[] = {
        {0, "0 KB"}, {1, "1 KB"}, {1024, "1 KB"}, {1025, "2 KB"}, {1048576, "1,024 KB"}, {5000000000000LL, "4,882,812,500 KB"}};
    for (const auto &[bytes, text] : cases)
        EXPECT_EQ(sizeText(bytes), text) << bytes;
}

// Guards against drive names that lose the label, the kind or the share.
TEST(CommonFile, DriveAndFolderNames)
{
    Volume fixed;
    fixed.rootPath = "/";
    fixed.label = "System";
    EXPECT_EQ(driveDisplayName(fixed), "System (/)");
    fixed.label.clear();
    EXPECT_EQ(driveDisplayName(fixed), "Local Disk (/)");
    Volume usb;
    usb.rootPath = "/media/usb";
    usb.kind = DriveKind::Removable;
    usb.ready = false;
    EXPECT_EQ(driveDisplayName(usb), "(/media/usb)");
    EXPECT_EQ(driveTypeName(usb), "Removable Disk");
    Volume net;
    net.rootPath = "/mnt/z";
    net.kind = DriveKind::Network;
    net.device = "//server/docs";
    EXPECT_EQ(driveDisplayName(net), "docs on 'server' (/mnt/z)");
    EXPECT_EQ(shareDisplayName("host:/export"), "/export on 'host' ");
    net.ready = false;
    EXPECT_EQ(driveTypeName(net), "Drive Unavailable");
    EXPECT_EQ(folderDisplayName("/usr/share"), "share");
}

// Guards against a new folder name that is taken, by a folder or by any other entry.
TEST(CommonFile, UniqueFolderNames)
{
    QTemporaryDir t;
    QDir(t.path()).mkdir("New Folder");
    QDir(t.path()).mkdir("New Folder (1)");
    EXPECT_EQ(uniqueFolderName(t.path(), ""), t.filePath("New Folder (2)"));
    QDir(t.path()).mkdir("Work");
    EXPECT_EQ(uniqueFolderName(t.path(), "Work"), t.filePath("Copy (1) of Work"));
    // A file, or a dangling link, holds its name as a folder does: making a folder there would fail.
    touch(t.filePath("Plan"));
    EXPECT_EQ(uniqueFolderName(t.path(), "Plan"), t.filePath("Copy (1) of Plan"));
    touch(t.filePath("New Folder (2)"));
    ASSERT_TRUE(QFile::link(t.filePath("nowhere"), t.filePath("New Folder (3)")));
    EXPECT_EQ(uniqueFolderName(t.path(), ""), t.filePath("New Folder (4)"));
}

// Guards against a relative file: URI acting in the working folder, or another host's path taken as local.
TEST(ClipFile, OnlyAbsoluteLocalFileUrisNameFiles)
{
    const std::pair<const char *, const char *> cases[] = {
        {"file:///tmp/a.txt", "/tmp/a.txt"},
        {"file://localhost/tmp/b.txt", "/tmp/b.txt"},
        {"file://LOCALHOST/tmp/c%20d.txt", "/tmp/c d.txt"},
        {"file:a.txt", ""},
        {"file:sub/a.txt", ""},
        {"file://otherhost/tmp/a.txt", ""},
        {"file://otherhost/etc/passwd", ""},
        {"http://localhost/tmp/a.txt", ""},
    };
    for (const auto &[uri, path] : cases) {
        EXPECT_EQ(localFilePath(QUrl(QString::fromLatin1(uri))), QString::fromLatin1(path)) << uri;
        QMimeData data;
        data.setUrls({QUrl(QString::fromLatin1(uri))});
        EXPECT_EQ(fileListFrom(&data), *path ? QStringList{QString::fromLatin1(path)} : QStringList()) << uri;
    }
}

// Guards against icons for missing paths, a type with its dot, and ghosting that touches the mask.
TEST(FileIcon, IconsTypesAndGhosts)
{
    QTemporaryDir t;
    touch(t.filePath("a.txt"));
    QPixmap icon;
    QString type = "x";
    EXPECT_FALSE(loadShellIcon(t.filePath("gone"), false, icon, type));
    EXPECT_EQ(type, "");
    EXPECT_TRUE(icon.isNull());
    EXPECT_TRUE(loadShellIcon(t.filePath("a.txt"), true, icon, type));
    EXPECT_EQ(type, "txt");
    EXPECT_EQ(icon.width(), 32);
    EXPECT_TRUE(loadShellIcon(t.path(), false, icon, type));
    EXPECT_EQ(type, "File Folder");

    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgb(0, 254, 255));
    image.setPixel(1, 0, qRgb(0xC0, 0xC0, 0xC0));
    ghostPicture(image, QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(image.pixel(0, 0), qRgb(128, 254, 255));
    EXPECT_EQ(image.pixel(1, 0), qRgb(0xC0, 0xC0, 0xC0));
}

// Guards against message texts drifting from what users are told.
TEST(CommonFile, Messages)
{
    DesktopScope scope;
    scope.desktop.answer(Answer::Yes);
    EXPECT_EQ(confirmExtensionChange(), Answer::Yes);
    showFolderNotAccessible("/x");
    showInvalidNameCharacters();
    const auto &m = scope.desktop.messages();
    ASSERT_EQ(m.size(), 3);
    EXPECT_EQ(m[0].title, "Rename");
    EXPECT_EQ(m[1].text, "/x is not accessible.\r\n\r\nThis folder was moved or removed.");
    EXPECT_EQ(m[2].text, "A file cannot contain any of the following characters:\r\n              \\ / : * ? \" < > |");
}
