#include "platform/shellfs/fileentry.h"
#include "platform/shellfs/fileoperations.h"
#include "platform/shellfs/trash.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace hv::shellfs;

namespace {

void write(const QString &path, const QByteArray &data = "x")
{
    QDir().mkpath(parentPath(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

QByteArray read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Guards against a copy that overwrites an existing file instead of making a new name.
TEST(FileOperations, CopyOntoATakenNameMakesANewNameNeverAnOverwrite)
{
    QTemporaryDir t;
    const QString a = t.filePath("src/a.txt"), dest = t.filePath("dest");
    write(a, "new");
    write(t.filePath("dest/a.txt"), "old");
    QStringList made;
    EXPECT_EQ(copyFiles({a}, dest, &made), "");
    EXPECT_EQ(made, QStringList{t.filePath("dest/Copy of a.txt")});
    EXPECT_EQ(read(t.filePath("dest/a.txt")), "old");
    EXPECT_EQ(copyFiles({a}, dest), "");
    EXPECT_EQ(read(t.filePath("dest/Copy (2) of a.txt")), "new");
    // A copy into its own folder is a copy too.
    EXPECT_EQ(copyFiles({a}, t.filePath("src")), "");
    EXPECT_TRUE(QFile::exists(t.filePath("src/Copy of a.txt")));
}

// Guards against a path with a comma split in two, and a folder copied into itself (endless).
TEST(FileOperations, ListsStayListsAndAFolderNeverGoesIntoItself)
{
    QTemporaryDir t;
    const QString comma = t.filePath("one, two.txt");
    write(comma);
    write(t.filePath("tree/sub/f.txt"));
    QDir().mkpath(t.filePath("out"));
    EXPECT_EQ(copyFiles({comma}, t.filePath("out")), "");
    EXPECT_TRUE(QFile::exists(t.filePath("out/one, two.txt")));

    EXPECT_NE(copyFiles({t.filePath("tree")}, t.filePath("tree/sub")), "");
    EXPECT_NE(moveFiles({t.filePath("tree")}, t.filePath("tree")), "");
    EXPECT_FALSE(QFile::exists(t.filePath("tree/sub/tree")));
    EXPECT_NE(copyFiles({comma}, t.filePath("missing")), "");
    EXPECT_NE(copyFiles({comma}, QString()), "");

    EXPECT_EQ(moveFiles({t.filePath("tree")}, t.filePath("out")), "");
    EXPECT_TRUE(QFile::exists(t.filePath("out/tree/sub/f.txt")));
    EXPECT_FALSE(QFile::exists(t.filePath("tree")));
}

// Guards against a symlinked folder being followed (a loop copied without end).
TEST(FileOperations, LinksAreCopiedAsLinks)
{
    QTemporaryDir t;
    write(t.filePath("tree/f.txt"));
    ASSERT_TRUE(QFile::link(t.filePath("tree"), t.filePath("tree/loop")));
    QDir().mkpath(t.filePath("out"));
    EXPECT_EQ(copyFiles({t.filePath("tree")}, t.filePath("out")), "");
    EXPECT_TRUE(QFileInfo(t.filePath("out/tree/loop")).isSymLink());
}

// Guards against a delete that loses data (no trash record) or escapes the trash folder.
TEST(FileOperations, DeleteGoesToTheFreedesktopTrashOrForGood)
{
    QTemporaryDir t;
    const QString trash = t.filePath("Trash");
    write(t.filePath("a.txt"), "1");
    write(t.filePath("b/a.txt"), "2");
    write(t.filePath("c.txt"));
    EXPECT_EQ(deleteFiles({t.filePath("a.txt"), t.filePath("b/a.txt")}, false, trash), "");
    EXPECT_FALSE(QFile::exists(t.filePath("a.txt")));
    EXPECT_EQ(read(trash + "/files/a.txt"), "1");
    EXPECT_EQ(read(trash + "/files/a 2.txt"), "2");
    const QByteArray info = read(trash + "/info/a 2.txt.trashinfo");
    EXPECT_TRUE(info.startsWith("[Trash Info]\nPath=" + QFile::encodeName(t.filePath("b/a.txt"))));
    EXPECT_TRUE(info.contains("DeletionDate="));

    EXPECT_EQ(deleteFiles({t.filePath("c.txt")}, true, trash), "");
    EXPECT_FALSE(QFile::exists(t.filePath("c.txt")));
    EXPECT_FALSE(QFile::exists(trash + "/files/c.txt"));

    // The trash itself, or a folder holding it, is never moved into the trash.
    EXPECT_NE(Trash(trash).put(t.path()), "");
    EXPECT_TRUE(QDir(trash).exists());
    EXPECT_NE(deleteFiles({t.filePath("gone")}, false, trash), "");
}

// Guards against renames that leave their folder, overwrite, or take a name the message calls invalid.
TEST(FileOperations, RenameStaysInItsFolderAndNeverOverwrites)
{
    QTemporaryDir t;
    write(t.filePath("a.txt"), "a");
    write(t.filePath("b.txt"), "b");
    for (const char *bad : {"", "  ", ".", "..", "x/y", "../a", "a:b", "a*", "a?", "a\"", "a<", "a>", "a|", "a\\b"})
        EXPECT_NE(renameEntry(t.filePath("a.txt"), QString::fromUtf8(bad)), "") << bad;
    EXPECT_NE(renameEntry(t.filePath("a.txt"), QString("a") + QChar(0)), "");
    EXPECT_NE(renameEntry(t.filePath("a.txt"), "b.txt"), "");
    EXPECT_EQ(read(t.filePath("b.txt")), "b");
    EXPECT_EQ(renameEntry(t.filePath("a.txt"), "c.txt"), "");
    EXPECT_EQ(read(t.filePath("c.txt")), "a");

    EXPECT_EQ(makeFolder(t.filePath("New")), "");
    EXPECT_NE(makeFolder(t.filePath("New")), "");
    EXPECT_NE(makeFolder(t.filePath("b.txt")), "");
}
