/*
 * Tests the code page mapping, the little-endian reader and writer, atomic writes and bounded
 * reads of regular files. Each test builds its own data or temporary directory, so the tests share
 * no state. The read test compares each outcome as one string of status number, data and truncated
 * flag, so a single comparison covers all three.
 */
#include "platform/binaryfile/binaryfile.h"
#include "testsupport/inchild.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace hv::binaryfile;

// Guards against texts that change on the way through the code page.
TEST(Cp1252Test, MapsTheCodePageBothWays)
{
    struct Case
    {
        QString text;
        QByteArray bytes;
    };
    // The cases cover plain ASCII, the first entry of kHigh, an entry in the middle, the last
    // entry, and bytes from 0xA0 to 0xFF that map to the character with the same value.
    const Case cases[] = {
        {QStringLiteral("plain"), QByteArray("plain")},
        {QString(QChar(0x20AC)), QByteArray("\x80")},
        {QString(QChar(0x2019)), QByteArray("\x92")},
        {QString(QChar(0x0178)), QByteArray("\x9f")},
        {QStringLiteral("caf\u00e9 \u00ff"), QByteArray("caf\xe9 \xff")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(toCp1252(c.text), c.bytes) << c.text.toStdString();
        EXPECT_EQ(fromCp1252(c.bytes), c.text) << c.text.toStdString();
    }
}

// Guards against a character outside the code page widening or vanishing.
TEST(Cp1252Test, UnmappableCharactersBecomeOneQuestionMark)
{
    // A single character outside the code page must give exactly one '?' and must not change its
    // neighbours.
    EXPECT_EQ(toCp1252(QStringLiteral("a\u4e2db")), QByteArray("a?b"));
    EXPECT_EQ(toCp1252(QString::fromUtf8("a\xF0\x9F\x98\x80"
                                         "b")),
              QByteArray("a?b")); // a surrogate pair
    EXPECT_EQ(toCp1252(QString(QChar(0xD800))), QByteArray("?")); // a lone surrogate
}

// Guards against a wrong byte order or width of the fields.
TEST(BinaryFileTest, WritesLittleEndianAndReadsBack)
{
    Writer w;
    w.i16(-2);
    w.u16(0x1234);
    w.i32(-1);
    w.f32(1.5f);
    w.f64(-0.25);
    ASSERT_TRUE(w.text16(QStringLiteral("Abc")));
    ASSERT_TRUE(w.text32(QString()));
    // -2 as an i16 is FE FF, 0x1234 is 34 12, and -1 as an i32 is four FF bytes, each with the low
    // byte first.
    EXPECT_EQ(w.data().left(8), QByteArray("\xfe\xff\x34\x12\xff\xff\xff\xff", 8));
    // 1.5f has the IEEE bit pattern 0x3FC00000, stored low byte first as 00 00 C0 3F.
    EXPECT_EQ(w.data().mid(8, 4), QByteArray("\x00\x00\xc0\x3f", 4));

    Reader r(w.data());
    qint16 a = 0;
    quint16 b = 0;
    qint32 c = 0;
    float d = 0;
    double e = 0;
    // g starts as "x", so the empty text32 is shown to overwrite it, not to leave it alone.
    QString f, g = QStringLiteral("x");
    ASSERT_TRUE(r.i16(a) && r.u16(b) && r.i32(c) && r.f32(d) && r.f64(e) && r.text16(f) && r.text32(g));
    EXPECT_EQ(a, -2);
    EXPECT_EQ(b, 0x1234);
    EXPECT_EQ(c, -1);
    EXPECT_EQ(d, 1.5f);
    EXPECT_EQ(e, -0.25);
    EXPECT_EQ(f, QStringLiteral("Abc"));
    EXPECT_TRUE(g.isEmpty());
    // atEnd() confirms that the reads used every byte written, no more and no fewer.
    EXPECT_TRUE(r.atEnd());
}

// Guards against reading past the end of a short or hostile file.
TEST(BinaryFileTest, ShortAndHostileLengthsFailAndStayFailed)
{
    struct Case
    {
        const char *name;
        QByteArray data;
        bool wide;
    };
    // The cases run from an empty buffer and half a length field, through lengths larger than the
    // bytes that follow, to a 32-bit length of -1.
    const Case cases[] = {
        {"empty", QByteArray(), false},
        {"half a length", QByteArray("\x05", 1), false},
        {"length past the end",
         QByteArray("\x05\x00"
                    "ab",
                    4),
         false},
        {"32-bit length past the end",
         QByteArray("\xff\xff\xff\x7f"
                    "ab",
                    6),
         true},
        {"negative length",
         QByteArray("\xff\xff\xff\xff"
                    "ab",
                    6),
         true},
    };
    for (const Case &c : cases) {
        Reader r(c.data);
        // text starts as "kept", to show that a failed read leaves the caller's value unchanged.
        QString text = QStringLiteral("kept");
        const bool read = c.wide ? r.text32(text) : r.text16(text);
        EXPECT_FALSE(read) << c.name;
        EXPECT_EQ(text, QStringLiteral("kept")) << c.name;
        EXPECT_FALSE(r.ok()) << c.name;
        quint8 byte = 0;
        EXPECT_FALSE(r.u8(byte)) << c.name; // no read after a failure
    }
}

// Guards against a 16-bit length that silently wraps.
TEST(BinaryFileTest, TextTooLongForItsLengthIsRefused)
{
    Writer w;
    // 70000 one-byte characters exceed 65535, so nothing may be written. The next line shows that
    // exactly 65535 is accepted.
    EXPECT_FALSE(w.text16(QString(70000, QLatin1Char('a'))));
    EXPECT_TRUE(w.data().isEmpty());
    EXPECT_TRUE(w.text16(QString(65535, QLatin1Char('a'))));
}

// Guards against a half-written file and a private file others can read.
TEST(BinaryFileTest, AtomicWriteReplacesWholeAndKeepsOwnerOnly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.dat"));
    ASSERT_TRUE(writeAtomically(path, QByteArray("first"), nullptr, true));
    // The second write must fully replace the first, not append to it.
    ASSERT_TRUE(writeAtomically(path, QByteArray("second"), nullptr, true));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("second"));
    struct stat st
    {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Only data.dat remains in the directory, so no temporary file was left behind by either
    // write.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("data.dat")});

    QString error;
    // The parent directory does not exist, so the open fails and the error text must be filled in.
    EXPECT_FALSE(writeAtomically(dir.filePath(QStringLiteral("missing/x.dat")), QByteArray("x"), &error));
    EXPECT_FALSE(error.isEmpty());
}

// Guards against a reader that hangs on a FIFO, reads a device without end, or reads past its bound.
TEST(BinaryFileTest, OnlyRegularFilesAreReadAndNeverPastTheBound)
{
    using Status = BoundedRead::Status;
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString plain = dir.filePath(QStringLiteral("plain"));
    {
        QFile f(plain);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("0123456789");
    }
    const QString toPlain = dir.filePath(QStringLiteral("to-plain"));
    const QString toZero = dir.filePath(QStringLiteral("to-zero"));
    const QString toFifo = dir.filePath(QStringLiteral("to-fifo"));
    ASSERT_TRUE(QFile::link(plain, toPlain));
    // The links make the check on the open descriptor matter: stat follows a link, and the
    // target's real kind must still decide the outcome.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), toZero));
    ASSERT_TRUE(QFile::link(fifo, toFifo));

    const auto outcome = [](const QString &path, qint64 bound) {
        return hv::test::inChild([&] {
            const BoundedRead r = readRegularFile(path, bound);
            return QStringLiteral("%1 %2 %3").arg(int(r.status)).arg(QString::fromLatin1(r.data)).arg(r.truncated);
        });
    };
    const auto expected = [](Status status, const char *data = "", bool truncated = false) {
        return QStringLiteral("%1 %2 %3").arg(int(status)).arg(QString::fromLatin1(data)).arg(truncated);
    };
    const struct
    {
        QString path;
        qint64 bound;
        QString outcome;
    } cases[] = {
        {plain, 100, expected(Status::Ok, "0123456789")},
        {plain, 10, expected(Status::Ok, "0123456789")},
        {plain, 4, expected(Status::Ok, "0123", true)},
        {toPlain, 100, expected(Status::Ok, "0123456789")},
        {fifo, 100, expected(Status::NotRegular)},
        {toFifo, 100, expected(Status::NotRegular)},
        {QStringLiteral("/dev/zero"), 100, expected(Status::NotRegular)},
        {toZero, 1 << 30, expected(Status::NotRegular)},
        {dir.path(), 100, expected(Status::NotRegular)},
        {dir.filePath(QStringLiteral("missing")), 100, expected(Status::Missing)},
        {QString(), 100, expected(Status::Missing)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(outcome(c.path, c.bound), std::optional<QString>(c.outcome)) << qPrintable(c.path);
}
