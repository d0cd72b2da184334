/*
 * Carries file names between the system's bytes and Qt text. Bytes that form well-formed UTF-8
 * become their characters; any other byte from 0x80 to 0xFF becomes one private-use character in
 * U+F780..U+F7FF, which encodePath turns back into that byte. shownName swaps carried characters
 * for U+FFFD for display, and fileUrlOf percent-encodes the path's bytes into a file URL.
 */
#include "platform/shellfs/nativepath.h"

#include <QDir>
#include <QFileInfo>

namespace hv::shellfs {

namespace {

// Byte b is carried as U+F780 + (b - 0x80): byte 0xE9 becomes U+F7E9, and encodePath maps it back.
constexpr char16_t CarriedFirst = 0xF780; // byte 0x80
constexpr char16_t CarriedLast = 0xF7FF;  // byte 0xFF

bool isCarried(char16_t c)
{
    return c >= CarriedFirst && c <= CarriedLast;
}

void carry(QString &out, uchar byte)
{
    out.append(QChar(char16_t(CarriedFirst + (byte - 0x80))));
}

bool isContinuation(uchar b)
{
    return (b & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at `at` (RFC 3629: no overlong
// forms, no surrogates, nothing past U+10FFFF), or 0.
int sequenceLength(const uchar *at, qsizetype left)
{
    const uchar b = at[0];
    int length = 0;
    // The second byte's range rejects the bad forms: after 0xE0 it must be at least 0xA0 (else
    // overlong), after 0xED at most 0x9F (else a surrogate), after 0xF4 at most 0x8F (else past
    // U+10FFFF).
    uchar low = 0x80, high = 0xBF; // the second byte's range
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        if (b == 0xE0)
            low = 0xA0;
        else if (b == 0xED)
            high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        if (b == 0xF0)
            low = 0x90;
        else if (b == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the name also gives 0, so each of its bytes is carried.
    if (left < length || at[1] < low || at[1] > high)
        return 0;
    for (int i = 2; i < length; ++i)
        if (!isContinuation(at[i]))
            return 0;
    return length;
}

} // namespace

bool isPlainPath(const QString &path)
{
    for (const QChar c : path)
        if (isCarried(c.unicode()))
            return false;
    return true;
}

QByteArray encodePath(const QString &path)
{
    QByteArray out;
    qsizetype from = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t c = path.at(i).unicode();
        if (!isCarried(c))
            continue;
        if (out.isEmpty())
            out.reserve(path.size() * 3);
        out += QStringView(path).mid(from, i - from).toUtf8();
        out += char(0x80 + (c - CarriedFirst));
        from = i + 1;
    }
    if (from == 0)
        return path.toUtf8();
    out += QStringView(path).mid(from).toUtf8();
    return out;
}

QString decodePath(QByteArrayView bytes)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype plain = 0;
    // Leading ASCII is counted once: an all-ASCII name returns through Latin-1, otherwise the byte
    // loop starts after it.
    while (plain < size && data[plain] < 0x80)
        ++plain;
    if (plain == size)
        return QString::fromLatin1(bytes.data(), size);
    // Most names are UTF-8: decoded whole, unless a byte has to be carried.
    QString whole = QString::fromUtf8(bytes);
    // A U+FFFD marks bytes the decoder rejected, and a decoded carried character would encode back
    // to a different byte; either sends the name to the byte loop.
    if (!whole.contains(QChar::ReplacementCharacter) && isPlainPath(whole))
        return whole;
    QString out = QString::fromLatin1(bytes.data(), plain);
    out.reserve(size);
    for (qsizetype i = plain; i < size;) {
        if (data[i] < 0x80) {
            out.append(QChar(char16_t(data[i])));
            ++i;
            continue;
        }
        const int length = sequenceLength(data + i, size - i);
        if (length == 0) {
            carry(out, data[i]);
            ++i;
            continue;
        }
        const QString decoded = QString::fromUtf8(bytes.data() + i, length);
        // A name that holds a carrying character itself keeps its bytes as bytes,
        // so that the text always encodes back to the name.
        if (decoded.size() == 1 && isCarried(decoded.at(0).unicode())) {
            // U+F780 arrives as EF 9E 80 and is kept as U+F7EF, U+F79E, U+F780.
            for (int k = 0; k < length; ++k)
                carry(out, data[i + k]);
        } else {
            out += decoded;
        }
        i += length;
    }
    return out;
}

QString shownName(const QString &name)
{
    if (isPlainPath(name))
        return name;
    QString shown = name;
    for (QChar &c : shown)
        if (isCarried(c.unicode()))
            c = QChar::ReplacementCharacter;
    return shown;
}

QString fileUrlOf(const QString &path)
{
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // toPercentEncoding escapes every byte but unreserved ASCII and '/', so carried bytes appear
    // as their own %XX.
    return QStringLiteral("file://") + QString::fromLatin1(encodePath(absolute).toPercentEncoding("/"));
}

} // namespace hv::shellfs
