/*
 * Reads and writes little-endian binary data whose text fields are single bytes in the
 * Windows-1252 code page, and reads and writes whole files. kHigh maps the code page's bytes 0x80
 * to 0x9F both ways; every other byte stands for the character with the same value. A Reader walks
 * a borrowed view through take(), which checks every read against the bytes left and, after one
 * failure, refuses all later reads. A Writer only appends to its own QByteArray.
 * readRegularNativeFile checks that a path is a regular file before and after opening it, and
 * reads at most one byte past the bound. writeAtomically goes through QSaveFile.
 */
#include "platform/binaryfile/binaryfile.h"

#include <QFile>
#include <QFileDevice>
#include <QSaveFile>
#include <QtEndian>

#include <array>
#include <cerrno>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hv::binaryfile {

namespace {

// 0x80..0x9F of the code page; 0 marks the five positions it leaves unused.
constexpr std::array<char16_t, 32> kHigh = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                            0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Bytes 0x00 to 0x7F and 0xA0 to 0xFF stand for the character with the same value. Any other
// character is looked up in kHigh by a linear search over its 32 entries, and gets 0x80 plus its
// index there.
char encodeOne(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] != 0 && kHigh[i] == c)
            return static_cast<char>(0x80 + i);
    return '?';
}

// memcpy reads from a position that may not be aligned without breaking aliasing rules, and
// qFromLittleEndian then puts the bytes in host order.
template <typename T> T fromLittleEndian(const char *at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    return qFromLittleEndian(value);
}

template <typename T> void appendLittleEndian(QByteArray &data, T value)
{
    const T le = qToLittleEndian(value);
    data.append(reinterpret_cast<const char *>(&le), sizeof le);
}

} // namespace

// The reserve is exact, or more than enough: each UTF-16 unit gives at most one byte, and a
// surrogate pair gives one byte for two units.
QByteArray toCp1252(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A pair of surrogates is one character the code page cannot hold.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        // For a pair, c is the high surrogate. It matches no entry, so the pair becomes a single
        // '?'. A lone surrogate also becomes '?'.
        out.append(encodeOne(c.unicode()));
    }
    return out;
}

QString fromCp1252(QByteArrayView bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        if (u >= 0x80 && u <= 0x9F && kHigh[u - 0x80] != 0)
            out.append(QChar(kHigh[u - 0x80]));
        else
            out.append(QChar(u)); // the unused five map through, as the platform does
    }
    return out;
}

// On failure the position and the caller's pointer stay unchanged, and m_ok stays false, so every
// later read also fails. A negative count fails here as well.
bool Reader::take(qsizetype count, const char *&at)
{
    if (!m_ok || count < 0 || count > remaining()) {
        m_ok = false;
        return false;
    }
    at = m_data.data() + m_pos;
    m_pos += count;
    return true;
}

// Each reader takes sizeof(type) bytes and converts them from little-endian. The value is assigned
// only after take() succeeds, so a failed read leaves it alone.
#define HV_READ(name, type)                                                                                            \
    bool Reader::name(type &value)                                                                                     \
    {                                                                                                                  \
        const char *at = nullptr;                                                                                      \
        if (!take(sizeof(type), at))                                                                                   \
            return false;                                                                                              \
        value = fromLittleEndian<type>(at);                                                                            \
        return true;                                                                                                   \
    }
HV_READ(u8, quint8)
HV_READ(i16, qint16)
HV_READ(u16, quint16)
HV_READ(i32, qint32)
HV_READ(u32, quint32)
#undef HV_READ

bool Reader::f32(float &value)
{
    quint32 bits = 0;
    if (!u32(bits))
        return false;
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

bool Reader::f64(double &value)
{
    // There is no 64-bit integer reader, so the eight bytes are taken directly and copied into the
    // double.
    const char *at = nullptr;
    if (!take(sizeof(quint64), at))
        return false;
    const quint64 bits = fromLittleEndian<quint64>(at);
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

bool Reader::bytes(qsizetype count, QByteArray &value)
{
    const char *at = nullptr;
    if (!take(count, at))
        return false;
    value = QByteArray(at, count);
    return true;
}

bool Reader::text16(QString &value)
{
    quint16 length = 0;
    QByteArray raw;
    // Reading the length first means a length that runs past the end fails in bytes() and never in
    // the conversion. For example, a length of 5 followed by two bytes fails.
    if (!u16(length) || !bytes(length, raw))
        return false;
    value = fromCp1252(raw);
    return true;
}

bool Reader::text32(QString &value)
{
    qint32 length = 0;
    QByteArray raw;
    // The length is signed, so a value such as 0xFFFFFFFF arrives as -1 and take() rejects it.
    if (!i32(length) || !bytes(length, raw)) // a negative length fails in bytes()
        return false;
    value = fromCp1252(raw);
    return true;
}

void Writer::u8(quint8 value)
{
    appendLittleEndian(m_data, value);
}
void Writer::i16(qint16 value)
{
    appendLittleEndian(m_data, value);
}
void Writer::u16(quint16 value)
{
    appendLittleEndian(m_data, value);
}
void Writer::i32(qint32 value)
{
    appendLittleEndian(m_data, value);
}
void Writer::u32(quint32 value)
{
    appendLittleEndian(m_data, value);
}

void Writer::f32(float value)
{
    // The float's bit pattern goes out through u32, so it is stored in the same byte order as the
    // integers.
    quint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    u32(bits);
}

void Writer::f64(double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    appendLittleEndian(m_data, bits);
}

bool Writer::text16(const QString &value)
{
    const QByteArray raw = toCp1252(value);
    // The size is checked before anything is appended, so a text that is refused leaves the buffer
    // untouched. For example, 70000 bytes exceeds 65535 and is rejected.
    if (raw.size() > std::numeric_limits<quint16>::max())
        return false;
    u16(static_cast<quint16>(raw.size()));
    bytes(raw);
    return true;
}

bool Writer::text32(const QString &value)
{
    const QByteArray raw = toCp1252(value);
    if (raw.size() > std::numeric_limits<qint32>::max())
        return false;
    i32(static_cast<qint32>(raw.size()));
    bytes(raw);
    return true;
}

BoundedRead readRegularFile(const QString &path, qint64 maxBytes)
{
    return readRegularNativeFile(QFile::encodeName(path), maxBytes);
}

BoundedRead readRegularNativeFile(const QByteArray &name, qint64 maxBytes)
{
    BoundedRead result;
    // The system's reason is recorded and any partial data is dropped. Every return after a
    // failure goes through this lambda.
    const auto failed = [&](BoundedRead::Status status, int error) {
        result.status = status;
        result.error = QString::fromLocal8Bit(std::strerror(error));
        result.data.clear();
        return result;
    };
    const auto notRegular = [&](const struct stat &st) {
        failed(BoundedRead::Status::NotRegular, 0);
        // strerror(0) has no meaning here, so the reason is replaced with a fixed text.
        result.error = S_ISDIR(st.st_mode) ? QStringLiteral("Is a directory") : QStringLiteral("Not a regular file");
        return result;
    };
    // An empty name is reported as Missing without touching the file system.
    if (name.isEmpty())
        return failed(BoundedRead::Status::Missing, ENOENT);
    struct stat st
    {};
    // A device is not even opened when it shows beforehand (opening some has
    // effects); the check on the open descriptor closes the gap between the two.
    if (::stat(name.constData(), &st) == 0 && !S_ISREG(st.st_mode))
        return notRegular(st);
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer. O_NOCTTY keeps a terminal
    // from becoming the process's controlling terminal. O_CLOEXEC keeps the descriptor out of
    // programs started by exec.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return failed(errno == ENOENT || errno == ENOTDIR ? BoundedRead::Status::Missing : BoundedRead::Status::Failed,
                      errno);
    // Closer closes the descriptor on every return from here on, including the failure paths.
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (::fstat(fd, &st) != 0)
        return failed(BoundedRead::Status::Failed, errno);
    if (!S_ISREG(st.st_mode))
        return notRegular(st);
    result.owner = uint(st.st_uid);
    // The mask keeps the setuid, setgid and sticky bits along with the rwx bits.
    result.permissions = uint(st.st_mode & 07777);
    // One byte past the bound tells a file that holds more.
    const qint64 want = qMax<qint64>(0, maxBytes) + 1;
    // Sizing the buffer to st_size + 1 leaves room for the read that returns 0 at end of file, so
    // an unchanging file needs no resize. For example, with a 10-byte file and a bound of 4, want
    // is 5 and the buffer holds 5 bytes.
    result.data.resize(qMin<qint64>(want, qint64(st.st_size) + 1));
    qint64 got = 0;
    while (got < want) {
        if (got == result.data.size())
            result.data.resize(qMin<qint64>(want, got * 2 + 4096)); // the file grew while it was read
        const ssize_t n = ::read(fd, result.data.data() + got, size_t(result.data.size() - got));
        // A read interrupted by a signal is retried, not reported as a failure.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return failed(BoundedRead::Status::Failed, errno);
        if (n == 0)
            break;
        got += n;
    }
    // In the example above, got is 5 after reading stops at want, so truncated is true and the
    // data is cut back to 4 bytes. With a bound of 10, read returns 0 after 10 bytes and the file
    // is not truncated.
    result.truncated = got > maxBytes;
    result.data.resize(qMin(got, qMax<qint64>(0, maxBytes)));
    result.status = BoundedRead::Status::Ok;
    return result;
}

bool writeAtomically(const QString &path, QByteArrayView data, QString *error, bool ownerOnly)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (ownerOnly)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(data.data(), data.size()) != data.size()) {
        if (error)
            *error = file.errorString();
        // cancelWriting stops commit from ever replacing the target with the partial data.
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace hv::binaryfile
