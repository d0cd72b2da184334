#include "controls/theming/themefile.h"
#include "testsupport/inchild.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace hv::controls;

namespace {

// Every field away from its default, texts of three different lengths.
ThemeRecord fullRecord()
{
    ThemeRecord t;
    t.themeName = QStringLiteral("Autumn \u20AC caf\u00e9"); // euro and e-acute are single bytes
    t.pictureFilename = QStringLiteral("/srv/pictures/leaves.png");
    t.pictureStyle = hvPicTiled;
    t.fontChange = true;
    t.fontBold = true;
    t.fontCharset = 238;
    t.fontItalic = true;
    t.fontName = QStringLiteral("DejaVu Serif");
    t.fontSize = 13.5f;
    t.fontStrikethrough = true;
    t.fontUnderline = true;
    t.fontWeight = 700;
    t.interval = 2500;
    t.backgroundStyle = hvVariedColor;
    t.wandStyle = hvWandLightning;
    t.wandColored = true;
    t.backColor = 0x123456;
    t.foreColorChange = true;
    t.foreColor = 0x80000012;
    t.mouseChange = true;
    t.windowColor = 0xABCDEF;
    t.windowColorChange = true;
    t.colorMinimum = 17;
    t.colorMaximum = 201;
    t.colorStepRate = 33;
    return t;
}

QByteArray le16(qint16 v)
{
    v = qToLittleEndian(v);
    return QByteArray(reinterpret_cast<const char *>(&v), 2);
}

QByteArray le32(quint32 v)
{
    v = qToLittleEndian(v);
    return QByteArray(reinterpret_cast<const char *>(&v), 4);
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// Guards against a layout that differs from the file format's: sizes, order, offsets, byte order.
TEST(ThemeFile, BytesFollowTheLayout)
{
    ThemeRecord example;
    example.fontName = QStringLiteral("Arial");
    const QByteArray bytes = *themefile::encode(example);
    ASSERT_EQ(bytes.size(), 77) << "58 + 14 + 0 + 5";
    EXPECT_EQ(bytes.left(16), QByteArray("\x0E\x00", 2) + "ChameleonTheme");
    EXPECT_EQ(bytes.mid(16, 2), QByteArray("\x00\x00", 2)) << "the empty picture name";

    const ThemeRecord t = fullRecord();
    const QByteArray full = *themefile::encode(t);
    const int l1 = 13, l2 = 24, l3 = 12, s = l1 + l2 + l3;
    ASSERT_EQ(full.size(), 58 + s);
    float size = 13.5f;
    quint32 sizeBits;
    std::memcpy(&sizeBits, &size, 4);
    struct Field
    {
        int offset;
        QByteArray bytes;
    } fields[] = {
        {0, le16(l1)},
        {2, QByteArray("Autumn \x80 caf\xe9")},
        {2 + l1, le16(l2)},
        {4 + l1, QByteArray("/srv/pictures/leaves.png")},
        {4 + l1 + l2, le16(8)},
        {6 + l1 + l2, le16(-1)},
        {8 + l1 + l2, le16(-1)},
        {10 + l1 + l2, le16(238)},
        {12 + l1 + l2, le16(-1)},
        {14 + l1 + l2, le16(l3)},
        {16 + l1 + l2, QByteArray("DejaVu Serif")},
        {16 + s, le32(sizeBits)},
        {20 + s, le16(-1)},
        {22 + s, le16(-1)},
        {24 + s, le16(700)},
        {26 + s, le16(2500)},
        {28 + s, le16(3)},
        {30 + s, le16(5)},
        {32 + s, le16(-1)},
        {34 + s, le32(0x123456)},
        {38 + s, le16(-1)},
        {40 + s, le32(0x80000012)},
        {44 + s, le16(-1)},
        {46 + s, le32(0xABCDEF)},
        {50 + s, le16(-1)},
        {52 + s, le16(17)},
        {54 + s, le16(201)},
        {56 + s, le16(33)},
    };
    for (const Field &f : fields)
        EXPECT_EQ(full.mid(f.offset, f.bytes.size()).toHex(), f.bytes.toHex()) << "offset " << f.offset;
}

// Guards against a field lost or altered between saving and reading, and against a record read in part.
TEST(ThemeFile, RoundTripsEveryFieldThroughAFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Autumn.dat"));
    const ThemeRecord saved = fullRecord();
    ASSERT_FALSE(themefile::write(path, saved));
    ThemeRecord read;
    ASSERT_FALSE(themefile::read(path, read));
    EXPECT_EQ(read, saved);

    // A character the code page cannot hold comes back as '?'.
    ThemeRecord odd;
    odd.themeName = QStringLiteral("Stra\u1E9Ee \U0001F308");
    ASSERT_FALSE(themefile::write(path, odd));
    ASSERT_FALSE(themefile::read(path, read));
    EXPECT_EQ(read.themeName, QStringLiteral("Stra?e ?"));

    // Bytes after the record (an older, longer file) are not read.
    writeBytes(path, *themefile::encode(saved) + QByteArray("left over from a longer theme"));
    ThemeRecord again;
    EXPECT_FALSE(themefile::read(path, again));
    EXPECT_EQ(again, saved);
}

// Guards against a damaged, missing or hostile file that changes settings or reports the wrong failure.
TEST(ThemeFile, FailuresReportTheirStepAndChangeNothing)
{
    QTemporaryDir dir;
    const ThemeRecord before = fullRecord();
    ThemeRecord record = before;

    auto failed = themefile::read(dir.filePath(QStringLiteral("missing.dat")), record);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->action, "Opening theme file. ");
    EXPECT_EQ(failed->text(), "Error 53 Opening theme file. File not found");
    EXPECT_EQ(record, before);

    const QByteArray good = *themefile::encode(ThemeRecord{});
    const QString path = dir.filePath(QStringLiteral("short.dat"));
    for (qsizetype length = 0; length < good.size(); ++length) {
        writeBytes(path, good.left(length));
        failed = themefile::read(path, record);
        ASSERT_TRUE(failed) << length;
        EXPECT_EQ(failed->text(), "Error 62 Reading theme file. Input past end of file") << length;
        EXPECT_EQ(record, before) << length;
    }

    // A length past the end of the file is refused, not trusted.
    writeBytes(path, le16(-1) + QByteArray(100, 'x'));
    failed = themefile::read(path, record);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->action, "Reading theme file. ");
    EXPECT_EQ(record, before);

    failed = themefile::read(dir.path(), record);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->text(), "Error 75 Reading theme file. Path/File access error");

    failed = themefile::write(dir.filePath(QStringLiteral("no/such/folder/t.dat")), before);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->text(), "Error 76 Saving theme file. Path not found");

    // A text too long for its length is refused, and the old file stays.
    const QString kept = dir.filePath(QStringLiteral("kept.dat"));
    ASSERT_FALSE(themefile::write(kept, before));
    ThemeRecord huge = before;
    huge.pictureFilename = QString(70000, QLatin1Char('p'));
    failed = themefile::write(kept, huge);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->text(), "Error 6 Saving theme file. Overflow");
    ASSERT_FALSE(themefile::read(kept, record));
    EXPECT_EQ(record, before);
}

// Guards against a theme file that is a FIFO hanging the control, or a device read as a blank or random theme.
TEST(ThemeFile, OnlyARegularFileIsRead)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo.dat"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString toZero = dir.filePath(QStringLiteral("zero.dat"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), toZero));
    const QString toFifo = dir.filePath(QStringLiteral("to-fifo.dat"));
    ASSERT_TRUE(QFile::link(fifo, toFifo));
    const QString good = dir.filePath(QStringLiteral("good.dat"));
    ASSERT_FALSE(themefile::write(good, fullRecord()));
    const QString toGood = dir.filePath(QStringLiteral("to-good.dat"));
    ASSERT_TRUE(QFile::link(good, toGood));

    const auto outcome = [](const QString &path) {
        return hv::test::inChild([&] {
            ThemeRecord record = fullRecord();
            record.themeName = QStringLiteral("untouched");
            const auto failed = themefile::read(path, record);
            return (failed ? failed->text() : QStringLiteral("read")) + u'|' + record.themeName;
        });
    };
    const QString refused = QStringLiteral("Error 75 Reading theme file. Path/File access error|untouched");
    for (const QString &path : {fifo, toFifo, QStringLiteral("/dev/zero"), QStringLiteral("/dev/urandom"), toZero})
        EXPECT_EQ(outcome(path), std::optional<QString>(refused)) << qPrintable(path);
    // A link to a theme file is a theme file.
    EXPECT_EQ(outcome(toGood), std::optional<QString>(QStringLiteral("read|") + fullRecord().themeName));
}

// Guards against theme files that others cannot read, as files the platform makes can be.
TEST(ThemeFile, IsWrittenAsThePlatformMakesFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.dat"));
    const mode_t old = ::umask(022);
    const auto failed = themefile::write(path, fullRecord());
    ::umask(old);
    ASSERT_FALSE(failed);
    struct stat st
    {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}
