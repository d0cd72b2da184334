#include "platform/shellfs/fileentry.h"
#include "platform/shellfs/fileoperations.h"
#include "platform/shellfs/nativepath.h"
#include "platform/shellfs/trash.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iterator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace hv::shellfs;

namespace {

// Names as the file system holds them: bytes, made and looked at without Qt's decoding.
class RawNames : public testing::Test
{
protected:
    // Qt's own removal of the folder cannot reach names that are not UTF-8.
    ~RawNames() override { removeEntry(m_dir.path()); }

    QByteArray raw(const QByteArray &relative) const { return QFile::encodeName(m_dir.path()) + '/' + relative; }
    QString text(const QByteArray &relative) const { return decodePath(raw(relative)); }
    bool exists(const QByteArray &relative) const
    {
        struct stat st;
        return ::lstat(raw(relative).constData(), &st) == 0;
    }
    void makeFile(const QByteArray &relative, const QByteArray &data) const
    {
        const int fd = ::open(raw(relative).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0) << relative.constData();
        ASSERT_EQ(::write(fd, data.constData(), size_t(data.size())), data.size());
        ::close(fd);
    }
    void makeFolder(const QByteArray &relative) const { ASSERT_EQ(::mkdir(raw(relative).constData(), 0755), 0); }
    QByteArray content(const QByteArray &relative) const
    {
        QByteArray data(4096, '\0');
        const int fd = ::open(raw(relative).constData(), O_RDONLY);
        if (fd < 0)
            return "(missing)";
        const ssize_t n = ::read(fd, data.data(), size_t(data.size()));
        ::close(fd);
        data.resize(qMax<ssize_t>(n, 0));
        return data;
    }

    QTemporaryDir m_dir;
};

} // namespace

// Guards against a name's bytes lost in its text (two names that look alike, or one that no longer names its
// file), and against a UTF-8 name read differently from before.
TEST(NativePath, EveryNameComesBackAsItsBytes)
{
    const struct
    {
        const char *what;
        QByteArray bytes;
        bool plain; // read as UTF-8, as Qt reads it
    } cases[] = {
        {"ascii", "plain name.txt", true},
        {"utf-8", "\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", true},
        {"latin-1", "caf\xe9", false},
        {"two bytes that are no UTF-8", "bad-\xff\xfe-utf8", false},
        {"cut sequence", "end\xe2\x82", false},
        {"overlong slash", "a\xc0\xaf" "b", false},
        {"surrogate", "s\xed\xa0\x80", false},
        {"past the last code point", "\xf4\x90\x80\x80", false},
        {"a name holding a carrying character", "\xef\x9e\x80" "x", false},
        {"lone continuation", "\x80", false},
    };
    QSet<QString> texts;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString text = decodePath(c.bytes);
        EXPECT_EQ(encodePath(text), c.bytes);
        EXPECT_EQ(isPlainPath(text), c.plain);
        if (c.plain) {
            EXPECT_EQ(text, QString::fromUtf8(c.bytes));
        }
        texts.insert(text);
    }
    EXPECT_EQ(texts.size(), qsizetype(std::size(cases)));
    // Two names that a replacing decode shows alike stay two.
    EXPECT_NE(decodePath("caf\xe9"), decodePath("caf\xe8"));
    EXPECT_EQ(fileUrlOf(QStringLiteral("/tmp/") + decodePath("bad-\xff-utf8 x")),
              QStringLiteral("file:///tmp/bad-%FF-utf8%20x"));
}

// Guards against a file whose name is not UTF-8 being listed but failing every command ("Cannot find").
TEST_F(RawNames, CommandsReachANameThatIsNotUtf8)
{
    makeFile("bad-\xff-utf8", "data");
    makeFile("plain", "data");
    makeFolder("dir-\xe9");
    makeFile("dir-\xe9/inner-\xfe", "inner");
    makeFolder("copies");
    makeFolder("moved");

    QMap<QString, FileEntry> listed;
    for (const FileEntry &e : folderEntries(m_dir.path()))
        listed.insert(e.name, e);
    ASSERT_TRUE(listed.contains(decodePath("bad-\xff-utf8")));
    const FileEntry file = listed.value(decodePath("bad-\xff-utf8"));
    EXPECT_EQ(encodePath(file.path), raw("bad-\xff-utf8"));
    const FileEntry again = FileEntry::of(file.path);
    EXPECT_TRUE(again.exists && again.isFile && !again.isLink);
    EXPECT_EQ(again.size, 4);
    EXPECT_TRUE(reachesFile(file.path));
    EXPECT_EQ(typeName(file), typeName(FileEntry::of(text("plain")))) << "its content is looked at as any file's";
    const QString folder = listed.value(decodePath("dir-\xe9")).path;
    EXPECT_TRUE(isRealFolder(folder) && reachesFolder(folder));
    EXPECT_EQ(folderSize(folder), 5);

    // Copy, with a folder whose content is not UTF-8 either.
    EXPECT_EQ(copyFiles({file.path, folder}, text("copies")), "");
    EXPECT_EQ(content("copies/bad-\xff-utf8"), "data");
    EXPECT_EQ(content("copies/dir-\xe9/inner-\xfe"), "inner");
    EXPECT_EQ(copyFiles({file.path}, text("copies")), "");
    EXPECT_EQ(content("copies/Copy of bad-\xff-utf8"), "data");

    // Rename, to a plain name and to one that is not UTF-8.
    EXPECT_EQ(renameEntry(text("copies/bad-\xff-utf8"), "plain"), "");
    EXPECT_TRUE(exists("copies/plain"));
    EXPECT_EQ(renameEntry(text("copies/plain"), decodePath("back-\xfe")), "");
    EXPECT_EQ(content("copies/back-\xfe"), "data");

    // Hidden by the folder's list, which keeps the name's bytes.
    EXPECT_EQ(setAttributes(file.path, attr::Hidden), "");
    EXPECT_EQ(content(".hidden"), "bad-\xff-utf8\n");
    EXPECT_TRUE(attributesOf(file.path) & attr::Hidden);
    EXPECT_TRUE(FileEntry::of(file.path).attributes & attr::Hidden);

    // Move, then delete for good and to the trash.
    EXPECT_EQ(moveFiles({text("copies/dir-\xe9")}, text("moved")), "");
    EXPECT_EQ(content("moved/dir-\xe9/inner-\xfe"), "inner");
    EXPECT_FALSE(exists("copies/dir-\xe9"));
    EXPECT_EQ(deleteFiles({text("moved/dir-\xe9")}, true), "");
    EXPECT_FALSE(exists("moved/dir-\xe9"));
    makeFolder("trash");
    EXPECT_EQ(deleteFiles({file.path, text("copies/Copy of bad-\xff-utf8")}, false, text("trash")), "");
    EXPECT_FALSE(exists("bad-\xff-utf8"));
    EXPECT_EQ(content("trash/files/bad-\xff-utf8"), "data");
    const QByteArray recorded = QFile::encodeName(m_dir.path()).toPercentEncoding("/") + "/bad-%FF-utf8";
    EXPECT_TRUE(content("trash/info/bad-\xff-utf8.trashinfo").contains("\nPath=" + recorded + '\n'))
        << content("trash/info/bad-\xff-utf8.trashinfo").constData();
    EXPECT_EQ(content("trash/files/Copy of bad-\xff-utf8"), "data");
}
