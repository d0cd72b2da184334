#include "platform/shellfs/fileentry.h"
#include "platform/shellfs/fileoperations.h"
#include "platform/shellfs/trash.h"
#include "testsupport/inchild.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <csignal>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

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

// Guards against a rename or move replacing an entry that appears at the new name after the check.
TEST(FileOperations, RenamesNeverReplaceWhatAppearsMeanwhile)
{
    QTemporaryDir t;
    write(t.filePath("a.txt"), "a");
    write(t.filePath("b.txt"), "b");
    // The step itself refuses a taken name, whatever checked before it.
    EXPECT_NE(renameNoReplace(t.filePath("a.txt"), t.filePath("b.txt")), "");
    EXPECT_EQ(read(t.filePath("a.txt")), "a");
    EXPECT_EQ(read(t.filePath("b.txt")), "b");
    QDir().mkpath(t.filePath("folder"));
    EXPECT_NE(renameNoReplace(t.filePath("folder"), t.filePath("b.txt")), "");
    EXPECT_EQ(renameNoReplace(t.filePath("a.txt"), t.filePath("c.txt")), "");
    EXPECT_EQ(read(t.filePath("c.txt")), "a");

    // A file made at the target while a rename runs is never lost.
    const QByteArray target = QFile::encodeName(t.filePath("d.txt"));
    int lost = 0;
    for (int i = 0; i < 400; ++i) {
        write(t.filePath("c.txt"), "c");
        ::unlink(target.constData());
        std::atomic<bool> go{false};
        bool made = false;
        std::thread racer([&] {
            while (!go) {
            }
            const int fd = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
            made = fd >= 0;
            if (made)
                ::close(fd);
        });
        go = true;
        const bool renamed = renameEntry(t.filePath("c.txt"), "d.txt").isEmpty();
        racer.join();
        if (made && renamed)
            ++lost;
    }
    EXPECT_EQ(lost, 0);
}

// Guards against a long name that the trash cannot take ("No free name"): the info file's name must fit.
TEST(FileOperations, LongNamesFitTheTrash)
{
    QTemporaryDir t;
    const QString trash = t.filePath("Trash");
    const QString longName = QString(246, u'n') + ".txt"; // 250 bytes
    const QString longFolder = QString(250, u'f');
    write(t.filePath(longName), "1");
    write(t.filePath("sub/" + longName), "2");
    QDir().mkpath(t.filePath(longFolder));
    EXPECT_EQ(deleteFiles({t.filePath(longName), t.filePath("sub/" + longName), t.filePath(longFolder)}, false, trash), "");
    EXPECT_FALSE(QFile::exists(t.filePath(longName)));
    const QStringList files = QDir(trash + "/files").entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    const QStringList infos = QDir(trash + "/info").entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 3);
    ASSERT_EQ(infos.size(), 3);
    for (const QString &name : files) {
        EXPECT_LE(QFile::encodeName(name + ".trashinfo").size(), 255) << name.toStdString();
        EXPECT_TRUE(infos.contains(name + ".trashinfo")) << name.toStdString();
    }
    // The info keeps the whole original path.
    QByteArray all;
    for (const QString &info : infos)
        all += read(trash + "/info/" + info);
    EXPECT_TRUE(all.contains("Path=" + QUrl::toPercentEncoding(t.filePath(longName), "/")));
    EXPECT_TRUE(all.contains("Path=" + QUrl::toPercentEncoding(t.filePath("sub/" + longName), "/")));
}

// Guards against a stopped copy or delete leaving a file cut short, or going on after the stop.
TEST(FileOperations, StoppedWorkLeavesEveryFileWhole)
{
    QTemporaryDir t;
    for (int i = 0; i < 20; ++i)
        write(t.filePath(QStringLiteral("tree/f%1").arg(i, 2, 10, QLatin1Char('0'))), QByteArray(1000, 'x'));
    QDir().mkpath(t.filePath("out"));
    // Stopped half way, a copy of a folder is taken back whole; the source is untouched.
    int calls = 0;
    const Progress stopAtTen = [&] { return ++calls < 10; };
    EXPECT_EQ(copyFiles({t.filePath("tree")}, t.filePath("out"), nullptr, stopAtTen), Cancelled);
    EXPECT_FALSE(QFileInfo::exists(t.filePath("out/tree")));
    EXPECT_EQ(QDir(t.filePath("tree")).entryList(QDir::Files).size(), 20);
    // Separate files: those done are whole copies, the rest not begun.
    QStringList files;
    for (int i = 0; i < 20; ++i)
        files << t.filePath(QStringLiteral("tree/f%1").arg(i, 2, 10, QLatin1Char('0')));
    calls = 0;
    EXPECT_EQ(copyFiles(files, t.filePath("out"), nullptr, stopAtTen), Cancelled);
    const QStringList copied = QDir(t.filePath("out")).entryList(QDir::Files);
    EXPECT_GT(copied.size(), 0);
    EXPECT_LT(copied.size(), 10);
    for (const QString &name : copied)
        EXPECT_EQ(read(t.filePath("out/" + name)), QByteArray(1000, 'x')) << name.toStdString();
    // A stopped delete removes whole entries and leaves the rest.
    calls = 0;
    EXPECT_EQ(deleteFiles({t.filePath("tree")}, true, {}, stopAtTen), Cancelled);
    const QStringList left = QDir(t.filePath("tree")).entryList(QDir::Files);
    EXPECT_GT(left.size(), 10);
    EXPECT_LT(left.size(), 20);
    for (const QString &name : left)
        EXPECT_EQ(read(t.filePath("tree/" + name)), QByteArray(1000, 'x'));
}

// Guards against a copy that shows a part of a file under the target name when cut short, leaves a temporary file
// behind, replaces a file that took the name meanwhile, or loses the bytes or the permissions.
TEST(FileOperations, ACopyTakesItsNameOnlyWhenWhole)
{
    QTemporaryDir t;
    QByteArray bytes(3 << 20, 0);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 + i / 4096);
    const QString big = t.filePath("src/big.bin"), empty = t.filePath("src/empty.txt");
    write(big, bytes);
    write(empty, "");
    QFile::setPermissions(big, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup);
    const auto everything = [](const QString &folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    };
    QDir().mkpath(t.filePath("out"));
    EXPECT_EQ(copyFiles({big, empty}, t.filePath("out")), "");
    EXPECT_EQ(read(t.filePath("out/big.bin")), bytes);
    EXPECT_EQ(QFile::permissions(t.filePath("out/big.bin")), QFile::permissions(big));
    EXPECT_TRUE(QFileInfo::exists(t.filePath("out/empty.txt")));
    EXPECT_EQ(everything(t.filePath("out")), (QStringList{"big.bin", "empty.txt"}));

    // A name taken between the check and the copy stays as it was.
    EXPECT_EQ(copyFileWhole(big, t.filePath("out/empty.txt")), Copied::TargetTaken);
    EXPECT_EQ(read(t.filePath("out/empty.txt")), "");
    EXPECT_EQ(everything(t.filePath("out")), (QStringList{"big.bin", "empty.txt"}));

    // Cut short half way (the file size limit stops the writing): no part under the name, nothing left behind.
    QDir().mkpath(t.filePath("cut"));
    const std::optional<QString> failure = hv::test::inChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{1 << 20, 1 << 20};
        ::setrlimit(RLIMIT_FSIZE, &small);
        return copyFiles({big}, t.filePath("cut"));
    });
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->startsWith("Cannot copy")) << failure->toStdString();
    EXPECT_EQ(everything(t.filePath("cut")), QStringList());
}
