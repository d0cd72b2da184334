#include "controls/tutor/bookfile.h"
#include "testsupport/inchild.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

#include <sys/stat.h>

using hv::controls::BookFile;
using hv::controls::BookHeader;
using hv::controls::PageRecord;
using hv::controls::StoryBoard;

namespace {

QByteArray le16(qint16 v)
{
    return QByteArray(reinterpret_cast<const char *>(&v), 2);
}
QByteArray le32(qint32 v)
{
    return QByteArray(reinterpret_cast<const char *>(&v), 4);
}
QByteArray lef(float v)
{
    return QByteArray(reinterpret_cast<const char *>(&v), 4);
}

// Every field set to a value of its own, strings with characters of the code page.
StoryBoard fullBook()
{
    StoryBoard s;
    s.initBook();
    BookHeader &h = s.header;
    h.bookName = QStringLiteral("Caf\u00e9 tour");
    h.bookDescription = QStringLiteral("Quotes \u2018here\u2019 \u20ac");
    h.autoPlay = 7;
    h.allowExit = true;
    h.allowMovePage = false;
    h.allowNext = true;
    h.allowPrevious = false;
    h.linkColor = 0x8000000Fu;
    h.fontName = QStringLiteral("DejaVu Sans");
    h.fontSize = 9.75f;
    qint32 at = 1;
    s.insertPage(at);
    for (int i = 1; i <= 2; ++i) {
        PageRecord &p = s.pages[i];
        p.title = QStringLiteral("Title %1").arg(i);
        p.textRtf = QStringLiteral("{\\rtf1 page %1\\par}").arg(i);
        p.pageX1 = 10.5f * i;
        p.pageY1 = 20.25f * i;
        p.pageX2 = 4000.f + i;
        p.pageY2 = 3000.f + i;
        p.foreColor = 0x80000008u;
        p.backColor = 0xC0FFFFu + i;
        p.pointer = qint16(i + 2);
        p.pointerEffect = qint16(i);
        p.pointerColor = 0x00FF00u + i;
        p.pointerFlash = qint16(-i);
        p.pointerFlashColor = 0xFFFFu;
        p.pointerSize = 255.5f;
        p.pointerX = 100.f * i;
        p.pointerY = -3.f * i;
        p.pointerStartX = 11.f * i;
        p.pointerStartY = 12.f * i;
        p.questionText = QStringLiteral("Show at startup %1").arg(i);
        p.questionValue = qint16(i % 2);
        p.questionVisible = i == 1;
    }
    s.header.pageIndex = 2;
    s.header.pageFirst = 1;
    s.header.pageLast = 2;
    s.loadCurrentPage();
    return s;
}

class BookFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        qputenv("HV_BOOK_DIR", dir.filePath(QStringLiteral("shipped")).toUtf8());
        QDir().mkpath(dir.filePath(QStringLiteral("shipped")));
    }
    void TearDown() override { qunsetenv("HV_BOOK_DIR"); }
    QString path(const QString &name) const { return dir.filePath(name); }
    static void writeBytes(const QString &file, const QByteArray &bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir dir;
};

} // namespace

// Guards against a field of the wrong width, order or byte order in the file.
TEST_F(BookFileTest, OnePageBookHasTheExactLayout)
{
    StoryBoard s;
    s.initBook();
    s.header.linkColor = 0xFF;
    s.header.allowExit = true;
    s.header.fontSize = 8.25f;
    s.pages[1].pointerSize = 255;
    s.pages[1].backColor = 0x8000000Fu;
    s.pages[1].questionVisible = true;
    const auto bytes = BookFile::encode(s.header, s.pages);
    ASSERT_TRUE(bytes);
    ASSERT_EQ(bytes->size(), 104);

    QByteArray expected;
    expected += le16(0) + le16(0);                              // name, description
    expected += le32(1) + le32(1);                              // page index, page count
    expected += le16(1) + le16(1) + le16(0);                    // first, last, autoplay
    expected += le16(-1) + le16(0) + le16(0) + le16(0);         // the four Allow flags
    expected += le32(0xFF) + le16(0) + lef(8.25f);              // link colour, font name, size
    expected += le16(0) + le16(0);                              // title, text
    expected += lef(0) + lef(0) + lef(0) + lef(0);              // page rectangle
    expected += le32(0) + le32(qint32(0x8000000Fu));            // fore, back colour
    expected += le16(0) + le16(0) + le32(0) + le16(0) + le32(0);
    expected += lef(255) + lef(0) + lef(0) + lef(0) + lef(0);   // size, tip, tail
    expected += le16(0) + le16(0) + le16(-1);                   // question text, value, visible
    EXPECT_EQ(*bytes, expected);
}

// Guards against a field lost or changed between a save and a read, the pointer's tail included.
TEST_F(BookFileTest, SavedBookReadsBackWhole)
{
    StoryBoard saved = fullBook();
    saved.currentPage.title = QStringLiteral("edited before saving");
    const QString file = path(QStringLiteral("full.book"));
    ASSERT_FALSE(BookFile::write(saved, file));
    EXPECT_EQ(saved.pages[2].title, QStringLiteral("edited before saving"));
    EXPECT_TRUE(saved.filename.isEmpty());

    StoryBoard read;
    read.initBook();
    ASSERT_FALSE(BookFile::read(read, file));
    EXPECT_EQ(read.header, saved.header);
    ASSERT_EQ(read.pages.size(), 3);
    EXPECT_EQ(read.pages[1], saved.pages[1]);
    EXPECT_EQ(read.pages[2], saved.pages[2]);
    EXPECT_EQ(read.currentPage, saved.pages[2]);
    EXPECT_EQ(read.header.pageIndex, 2);
    EXPECT_EQ(read.filename, file);
}

// Guards against a header that claims more pages than the file holds failing or reading garbage.
TEST_F(BookFileTest, MissingPagesReadBlank)
{
    StoryBoard s = fullBook();
    auto bytes = BookFile::encode(s.header, s.pages);
    ASSERT_TRUE(bytes);
    // Claim 5 pages; the file holds 2.
    QByteArray claimed = *bytes;
    const qsizetype countAt = 2 + s.header.bookName.size() + 2 + s.header.bookDescription.size() + 4;
    const QByteArray five = le32(5);
    claimed.replace(countAt, 4, five);
    const QString file = path(QStringLiteral("short.book"));
    writeBytes(file, claimed + QByteArray("trailing junk"));
    StoryBoard read;
    read.initBook();
    // The junk after page 2 is too short for a page: pages 3 to 5 stay blank.
    ASSERT_FALSE(BookFile::read(read, file));
    EXPECT_EQ(read.header.pageCount, 5);
    ASSERT_EQ(read.pages.size(), 6);
    EXPECT_EQ(read.pages[2], s.pages[2]);
    EXPECT_EQ(read.pages[3], PageRecord{});
    EXPECT_EQ(read.pages[4], PageRecord{});
    EXPECT_EQ(read.pages[5], PageRecord{});
}

// Guards against hostile or broken headers replacing the book, or huge counts allocating without end.
TEST_F(BookFileTest, BadHeadersLeaveTheStoreAlone)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        const char *message;
    };
    QByteArray head = le16(0) + le16(0) + le32(1);
    QByteArray rest = le16(1) + le16(1) + le16(0) + le16(0) + le16(0) + le16(0) + le16(0) + le32(0) + le16(0) + lef(8);
    const Case cases[] = {
        {"empty file", QByteArray(), "Error 62 Reading book file. Input past end of file"},
        {"short header", head + le32(1) + le16(1), "Error 62 Reading book file. Input past end of file"},
        {"text longer than the file", le16(400) + QByteArray("abc"), "Error 62 Reading book file. Input past end of file"},
        {"zero pages", head + le32(0) + rest, "Error 63 Reading book file. "},
        {"negative pages", head + le32(-1) + rest, "Error 63 Reading book file. "},
        {"too many pages", head + le32(32768) + rest, "Error 63 Reading book file. "},
        {"huge count", head + le32(0x7FFFFFFF) + rest, "Error 63 Reading book file. "},
    };
    for (const Case &c : cases) {
        const QString file = path(QStringLiteral("bad.book"));
        writeBytes(file, c.bytes);
        StoryBoard s = fullBook();
        s.filename = QStringLiteral("before");
        s.currentPage.title = QStringLiteral("unsaved edit");
        const StoryBoard before = s;
        const auto fail = BookFile::read(s, file);
        ASSERT_TRUE(fail) << c.name;
        EXPECT_TRUE(fail->message().startsWith(QString::fromLatin1(c.message))) << c.name << " "
                                                                                 << fail->message().toStdString();
        EXPECT_EQ(s.header, before.header) << c.name;
        EXPECT_EQ(s.pages, before.pages) << c.name;
        EXPECT_EQ(s.currentPage, before.currentPage) << c.name;
        EXPECT_EQ(s.filename, QStringLiteral("before")) << c.name;
    }
}

// Guards against page indexes in a file that point outside its pages.
TEST_F(BookFileTest, IndexesOutsideTheBookAreClamped)
{
    StoryBoard s = fullBook();
    s.header.pageIndex = 9;
    s.header.pageFirst = -3;
    s.header.pageLast = 300;
    const QString file = path(QStringLiteral("clamp.book"));
    writeBytes(file, *BookFile::encode(s.header, s.pages));
    StoryBoard read;
    read.initBook();
    ASSERT_FALSE(BookFile::read(read, file));
    EXPECT_EQ(read.header.pageIndex, 2);
    EXPECT_EQ(read.header.pageFirst, 1);
    EXPECT_EQ(read.header.pageLast, 2);
    EXPECT_EQ(read.currentPage, read.pages[2]);
}

// Guards against reading from the current directory, a missing file passing, or saving into the library's folder.
TEST_F(BookFileTest, BareNamesUseTheUserAndShippedFolders)
{
    StoryBoard s;
    s.initBook();
    auto fail = BookFile::read(s, QStringLiteral("nowhere.book"));
    ASSERT_TRUE(fail);
    EXPECT_EQ(fail->action, QStringLiteral("Opening book file. "));
    EXPECT_EQ(fail->number, 53);
    EXPECT_EQ(fail->message(), QStringLiteral("Error 53 Opening book file. File not found"));
    ASSERT_TRUE(BookFile::read(s, QString()));
    ASSERT_TRUE(BookFile::read(s, dir.path())); // a folder

    // A shipped book is found by its bare name.
    StoryBoard shipped = fullBook();
    writeBytes(QDir(BookFile::shippedBookFolder()).filePath(QStringLiteral("intro.book")),
               *BookFile::encode(shipped.header, shipped.pages));
    ASSERT_FALSE(BookFile::read(s, QStringLiteral("intro.book")));
    EXPECT_EQ(s.header.bookName, shipped.header.bookName);
    EXPECT_EQ(s.filename, QStringLiteral("intro.book"));

    // Saved under the bare name, it goes to the user's folder, which is read first from then on.
    s.header.bookName = QStringLiteral("mine");
    ASSERT_FALSE(BookFile::write(s, QStringLiteral("intro.book")));
    EXPECT_EQ(s.filename, QStringLiteral("intro.book"));
    EXPECT_TRUE(QFile::exists(QDir(BookFile::userBookFolder()).filePath(QStringLiteral("intro.book"))));
    StoryBoard again;
    again.initBook();
    ASSERT_FALSE(BookFile::read(again, QStringLiteral("intro.book")));
    EXPECT_EQ(again.header.bookName, QStringLiteral("mine"));
    QFile::remove(QDir(BookFile::userBookFolder()).filePath(QStringLiteral("intro.book")));
}

// Guards against a text too long for its length field being cut or corrupting the file.
TEST_F(BookFileTest, TooLongTextIsASaveErrorAndTheOldFileStays)
{
    StoryBoard s = fullBook();
    const QString file = path(QStringLiteral("keep.book"));
    ASSERT_FALSE(BookFile::write(s, file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();

    s.currentPage.textRtf = QString(65536, QLatin1Char('x'));
    const auto fail = BookFile::write(s, file);
    ASSERT_TRUE(fail);
    EXPECT_EQ(fail->action, QStringLiteral("Saving book file. "));
    EXPECT_EQ(fail->number, 6);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    f.close();

    s.currentPage.textRtf = QString(65535, QLatin1Char('x'));
    EXPECT_FALSE(BookFile::write(s, file));

    const auto unwritable = BookFile::write(s, path(QStringLiteral("no/such/folder/x.book")));
    ASSERT_TRUE(unwritable);
    EXPECT_TRUE(unwritable->message().startsWith(QStringLiteral("Error 75 Saving book file. ")));
}

// Guards against a book that is a FIFO hanging the control, or a device or a link to one read as a book.
TEST_F(BookFileTest, OnlyARegularFileIsRead)
{
    const QString fifo = path(QStringLiteral("fifo.book"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString toZero = path(QStringLiteral("zero.book"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), toZero));
    const QString toFifo = path(QStringLiteral("to-fifo.book"));
    ASSERT_TRUE(QFile::link(fifo, toFifo));
    const QString good = path(QStringLiteral("good.book"));
    StoryBoard saved = fullBook();
    ASSERT_FALSE(BookFile::write(saved, good));
    const QString toGood = path(QStringLiteral("to-good.book"));
    ASSERT_TRUE(QFile::link(good, toGood));

    const auto outcome = [](const QString &name) {
        return hv::test::inChild([&] {
            StoryBoard s;
            s.initBook();
            s.header.bookName = QStringLiteral("untouched");
            const auto fail = BookFile::read(s, name);
            return (fail ? fail->message() : QStringLiteral("read")) + u'|' + s.header.bookName;
        });
    };
    const QString refused = QStringLiteral("Error 75 Opening book file. Path/File access error|untouched");
    for (const QString &name : {fifo, toFifo, QStringLiteral("/dev/zero"), toZero})
        EXPECT_EQ(outcome(name), std::optional<QString>(refused)) << qPrintable(name);
    EXPECT_EQ(outcome(toGood), std::optional<QString>(QStringLiteral("read|") + saved.header.bookName));
}

// Guards against a book of hundreds of megabytes read whole into memory, and a book saved that cannot be read back.
TEST_F(BookFileTest, ABookLargerThanTheBoundIsDamaged)
{
    // A header of the most pages, then zeros up to one byte past the bound
    // (a sparse file: it costs no disk).
    StoryBoard big;
    big.initBook();
    big.header.pageCount = BookFile::MaxPages;
    const QByteArray header = BookFile::encode(big.header, {}).value();
    const QString file = path(QStringLiteral("big.book"));
    writeBytes(file, header);
    ASSERT_TRUE(QFile::resize(file, BookFile::MaxBookBytes + 1));

    const auto outcome = hv::test::inChild([&] {
        StoryBoard s;
        s.initBook();
        s.header.bookName = QStringLiteral("untouched");
        const auto fail = BookFile::read(s, file);
        return (fail ? fail->message() : QStringLiteral("read")) + u'|' + s.header.bookName;
    });
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->startsWith(QStringLiteral("Error 63 Reading book file. "))) << qPrintable(*outcome);
    EXPECT_TRUE(outcome->endsWith(QStringLiteral("|untouched"))) << qPrintable(*outcome);

    // Pages whose texts pass the bound together are not saved; the texts are shared, so the store stays small.
    StoryBoard large;
    large.initBook();
    PageRecord full;
    full.title = full.textRtf = full.questionText = QString(65535, QLatin1Char('x'));
    large.header.pageCount = qint32(BookFile::MaxBookBytes / (3 * 65537)) + 1;
    large.pages = QList<PageRecord>(large.header.pageCount + 1, full);
    large.loadCurrentPage();
    const auto fail = BookFile::write(large, path(QStringLiteral("large.book")));
    ASSERT_TRUE(fail);
    EXPECT_EQ(fail->action, QStringLiteral("Saving book file. "));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("large.book"))));
}

// Guards against book files that others cannot read, as files the platform makes can be.
TEST_F(BookFileTest, IsWrittenAsThePlatformMakesFiles)
{
    StoryBoard s = fullBook();
    const QString file = path(QStringLiteral("mode.book"));
    const mode_t old = ::umask(022);
    const auto fail = BookFile::write(s, file);
    ::umask(old);
    ASSERT_FALSE(fail);
    struct stat st
    {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}
