#include "platform/shellfs/fileentry.h"
#include "platform/shellfs/nativepath.h"
#include "platform/shellfs/specialfolders.h"
#include "testsupport/inchild.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

using namespace hv::shellfs;

namespace {

void write(const QString &path, int bytes = 1)
{
    QDir().mkpath(parentPath(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(bytes, 'x'));
}

} // namespace

// Guards against the Linux meanings of read-only and hidden drifting: owner's write bit, dot or .hidden.
TEST(FileEntry, AttributesInTheLinuxMeaning)
{
    QTemporaryDir t;
    write(t.filePath("plain.txt"));
    write(t.filePath(".dot"));
    write(t.filePath("listed.txt"));
    QFile list(t.filePath(".hidden"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("listed.txt\n");
    list.close();
    EXPECT_EQ(attributesOf(t.filePath("plain.txt")), 0);
    EXPECT_EQ(attributesOf(t.filePath(".dot")), attr::Hidden);
    EXPECT_EQ(attributesOf(t.filePath("listed.txt")), attr::Hidden);
    EXPECT_EQ(attributesOf(t.path()) & attr::Directory, attr::Directory);

    EXPECT_EQ(setAttributes(t.filePath("plain.txt"), attr::ReadOnly | attr::Hidden), "");
    EXPECT_EQ(attributesOf(t.filePath("plain.txt")), attr::ReadOnly | attr::Hidden);
    // Clearing hidden leaves read-only as it was.
    EXPECT_EQ(setAttributes(t.filePath("plain.txt"), attr::ReadOnly), "");
    EXPECT_EQ(attributesOf(t.filePath("plain.txt")), attr::ReadOnly);
    EXPECT_TRUE(hiddenList(t.path()).contains("listed.txt"));
    // A dot name cannot be shown without renaming it: refused, not renamed.
    EXPECT_NE(setAttributes(t.filePath(".dot"), 0), "");
    EXPECT_TRUE(QFile::exists(t.filePath(".dot")));
}

// Guards against a FIFO or a device named .hidden freezing every listing and attribute read, and against a
// hidden list that cannot be read whole being written over with a part of it.
TEST(FileEntry, AHiddenListIsOnlyARegularFile)
{
    QTemporaryDir t;
    const auto folder = [&](const QString &name, const std::function<bool(const QString &)> &makeList) {
        write(t.filePath(name + "/plain.txt"));
        write(t.filePath(name + "/.dot"));
        return makeList(t.filePath(name + "/.hidden"));
    };
    ASSERT_TRUE(folder("fifo", [](const QString &list) { return ::mkfifo(QFile::encodeName(list).constData(), 0600) == 0; }));
    ASSERT_TRUE(folder("zero", [](const QString &list) { return QFile::link(QStringLiteral("/dev/zero"), list); }));
    ASSERT_TRUE(folder("sub", [](const QString &list) { return QDir().mkdir(list); }));
    for (const char *name : {"fifo", "zero", "sub"}) {
        const QString at = t.filePath(name);
        const auto outcome = hv::test::inChild([&] {
            QStringList seen;
            for (const FileEntry &e : folderEntries(at))
                if (e.name != ".hidden")
                    seen << QStringLiteral("%1=%2").arg(e.name).arg(e.attributes);
            seen.sort();
            seen << QString::number(attributesOf(at + "/plain.txt")) << QString::number(isHidden(at + "/plain.txt"))
                 << QString::number(hiddenList(at).size()) << QString::number(FileEntry::of(at + "/plain.txt").attributes)
                 << setAttributes(at + "/plain.txt", attr::Hidden);
            return seen.join(u' ');
        });
        EXPECT_EQ(outcome, std::optional<QString>(QStringLiteral(".dot=2 plain.txt=0 0 0 0 0 The hidden attribute of '%1' "
                                                                 "cannot be changed.")
                                                      .arg(at + "/plain.txt")))
            << name;
    }
    struct stat st{};
    ASSERT_EQ(::lstat(QFile::encodeName(t.filePath("fifo/.hidden")).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "left as it was";

    // A list past its bound hides the names at its start, and is never cut down by a change.
    write(t.filePath("big/plain.txt"));
    QFile big(t.filePath("big/.hidden"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write("plain.txt\n" + QByteArray(2 << 20, 'n') + "\nlast\n");
    big.close();
    EXPECT_TRUE(isHidden(t.filePath("big/plain.txt")));
    EXPECT_NE(setAttributes(t.filePath("big/plain.txt"), 0), "");
    EXPECT_EQ(QFileInfo(t.filePath("big/.hidden")).size(), qint64(10 + (2 << 20) + 6));
}

// Guards against a folder size that follows a symlink loop (never ends) or counts linked data twice.
TEST(FileEntry, FolderSizeFollowsNoLinkAndCanStop)
{
    QTemporaryDir t;
    write(t.filePath("tree/a"), 100);
    write(t.filePath("tree/sub/b"), 20);
    ASSERT_TRUE(QFile::link(t.filePath("tree"), t.filePath("tree/sub/loop")));
    EXPECT_EQ(folderSize(t.filePath("tree")), 120);
    int ticks = 0;
    folderSize(t.filePath("tree"), [&] { return ++ticks < 2; });
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(folderSize(t.filePath("tree/sub/loop")), 0);
    EXPECT_TRUE(isPseudoFolder("/proc"));
    EXPECT_FALSE(isPseudoFolder(t.path()));
    const FolderCounts c = folderCounts(t.filePath("tree"));
    EXPECT_EQ(c.files, 1);
    EXPECT_EQ(c.folders, 1);
}

// Guards against a path joined with a doubled slash or a parent that is wrong at the root.
TEST(FileEntry, PathsAndTypes)
{
    EXPECT_EQ(joinPath("/", "a"), "/a");
    EXPECT_EQ(joinPath("/x", "a"), "/x/a");
    EXPECT_EQ(parentPath("/x/a"), "/x");
    EXPECT_EQ(parentPath("/x"), "/");
    EXPECT_EQ(parentPath("/"), "");
    QTemporaryDir t;
    write(t.filePath("a.txt"));
    EXPECT_EQ(typeName(t.path()), "File Folder");
    EXPECT_FALSE(typeName(t.filePath("a.txt")).isEmpty());
    const FileEntry e = FileEntry::of(t.filePath("a.txt"));
    EXPECT_TRUE(e.isFile);
    EXPECT_EQ(e.size, 1);
    EXPECT_EQ(e.parent, QDir::cleanPath(t.path()));
    EXPECT_TRUE(e.created.isValid());
}

// Guards against a listing's type of an entry that differs from the type of its path (names the
// glob decides, names only the content decides, links, folders, a pipe).
TEST(FileEntry, TypeOfAnEntryIsTheTypeOfItsPath)
{
    QTemporaryDir t;
    const auto text = [&](const QString &name, const QByteArray &data) {
        QFile f(t.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    };
    text("a.txt", "x");
    text("Makefile", "all:\n");
    text("script", "#!/bin/sh\necho\n");
    text("noext", QByteArray(64, '\0'));
    text("page.HTML", "<html></html>");
    text("archive.tar.gz", "x");
    text("picture.png", "not a picture");
    text(".hidden", "");
    QDir().mkdir(t.filePath("folder"));
    QFile::link(t.filePath("a.txt"), t.filePath("to-file"));
    QFile::link(t.filePath("folder"), t.filePath("to-folder"));
    QFile::link(t.filePath("gone"), t.filePath("dangling"));
    ::mkfifo(QFile::encodeName(t.filePath("pipe")).constData(), 0600);
    const QList<FileEntry> entries = folderEntries(t.path());
    ASSERT_EQ(entries.size(), 13);
    for (const FileEntry &e : entries)
        EXPECT_EQ(typeName(e), typeName(e.path)) << qPrintable(e.name);
}

// Guards against listed times that show another wall clock than the file's
// own status in a zone with summer time (winter and summer dates, both
// sides of a change).
TEST(FileEntry, ListedTimesShowTheLocalClock)
{
    const QByteArray kept = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    ::tzset();
    QTemporaryDir t;
    const QList<QDateTime> times = {
        QDateTime(QDate(2024, 1, 15), QTime(12, 0, 7), Qt::UTC),
        QDateTime(QDate(2024, 7, 15), QTime(23, 30, 0), Qt::UTC),  // the next day in Berlin
        QDateTime(QDate(2024, 3, 31), QTime(0, 59, 59), Qt::UTC),  // the last second of winter time
        QDateTime(QDate(2024, 3, 31), QTime(1, 0, 0), Qt::UTC),    // the first of summer time
        QDateTime(QDate(2024, 10, 27), QTime(0, 30, 0), Qt::UTC),  // the hour that happens twice, first
        QDateTime(QDate(2024, 10, 27), QTime(1, 30, 0), Qt::UTC),  // and second time
    };
    for (int i = 0; i < times.size(); ++i) {
        const QString name = t.filePath(QStringLiteral("f%1").arg(i));
        write(name);
        const qint64 s = times[i].toSecsSinceEpoch();
        const struct timespec both[2] = {{time_t(s), 0}, {time_t(s), 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(name).constData(), both, 0), 0);
    }
    for (const FileEntry &e : folderEntries(t.path())) {
        const QDateTime own = QFileInfo(e.path).lastModified();
        EXPECT_EQ(e.modified, own) << qPrintable(e.name);
        EXPECT_EQ(e.modified.date(), own.date()) << qPrintable(e.name);
        EXPECT_EQ(e.modified.time(), own.time()) << qPrintable(e.name);
        EXPECT_EQ(e.accessed.time(), QFileInfo(e.path).lastRead().time()) << qPrintable(e.name);
    }
    qputenv("TZ", kept);
    ::tzset();
}

// Guards against special folder names matched with case, or virtual folders given a path.
TEST(SpecialFolders, NamesIgnoreCaseAndVirtualFoldersHaveNoPath)
{
    QTemporaryDir t;
    QDir().mkpath(t.filePath("Documents"));
    setSpecialFolderOverride("Personal", t.filePath("Documents"));
    EXPECT_EQ(specialFolderPath("Personal"), t.filePath("Documents"));
    EXPECT_EQ(specialFolderPath("PERSONAL"), t.filePath("Documents"));
    setSpecialFolderOverride("Personal", {});
    EXPECT_EQ(specialFolderPath("Printers"), "");
    EXPECT_EQ(specialFolderPath("BITBUCKET"), "");
    EXPECT_EQ(specialFolderPath("NoSuchFolder"), "");
}

// Guards against a folder pass that loses a name the encoding cannot carry, or stats links as their targets' folders.
TEST(FileEntry, FolderEntriesInOnePass)
{
    QTemporaryDir t;
    write(t.filePath("a.txt"), 5);
    write(t.filePath("listed"), 1);
    QDir().mkpath(t.filePath("sub"));
    write(t.filePath("sub/inner"), 7);
    ASSERT_TRUE(QFile::link(t.filePath("sub"), t.filePath("sublink")));
    ASSERT_TRUE(QFile::link(t.filePath("nowhere"), t.filePath("dangling")));
    QFile list(t.filePath(".hidden"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("listed\n");
    list.close();
    const QByteArray latin1 = QFile::encodeName(t.path()) + "/caf\xe9";
    FILE *f = ::fopen(latin1.constData(), "w");
    ASSERT_NE(f, nullptr);
    ::fclose(f);

    QMap<QString, FileEntry> byName;
    for (const FileEntry &e : folderEntries(t.path()))
        byName.insert(e.name, e);
    const QString cafe = decodePath("caf\xe9"); // the name keeps its byte
    EXPECT_EQ(byName.keys(), (QStringList{".hidden", "a.txt", cafe, "dangling", "listed", "sub", "sublink"}));
    // Each is what FileEntry::of says of it.
    for (const char *raw : {"a.txt", "listed", "sub", "sublink", "dangling"}) {
        const QString name = QString::fromLatin1(raw);
        const FileEntry one = FileEntry::of(t.filePath(name));
        const FileEntry &e = byName[name];
        EXPECT_EQ(e.path, one.path) << name.toStdString();
        EXPECT_EQ(e.isFolder, one.isFolder) << name.toStdString();
        EXPECT_EQ(e.isFile, one.isFile) << name.toStdString();
        EXPECT_EQ(e.isLink, one.isLink) << name.toStdString();
        EXPECT_EQ(e.size, one.size) << name.toStdString();
        EXPECT_EQ(e.attributes, one.attributes) << name.toStdString();
        EXPECT_EQ(e.modified, one.modified) << name.toStdString();
        EXPECT_EQ(e.created, one.created) << name.toStdString();
    }
    EXPECT_TRUE(byName[cafe].isFile);
    EXPECT_TRUE(FileEntry::of(byName[cafe].path).exists);
    // The size from the pass walks only the subfolders again.
    const QList<FileEntry> entries = folderEntries(t.path());
    EXPECT_EQ(folderSize(t.path(), entries), folderSize(t.path()));
    EXPECT_EQ(folderSize(t.path()), 5 + 1 + 7 + 7); // a.txt, listed, sub/inner, .hidden
    ::unlink(latin1.constData());
}
