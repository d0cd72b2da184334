#pragma once
// Little-endian binary files with 8-bit texts in the Windows-1252 code page:
// the layout of the theme, book and connections files. A reader never reads
// past its buffer; a writer's file lands whole or not at all; files are read
// only when they are regular files, and never past their format's bound.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

namespace hv::binaryfile {

// A character the code page cannot hold becomes '?'.
QByteArray toCp1252(const QString &text);
QString fromCp1252(QByteArrayView bytes);

class Reader
{
public:
    explicit Reader(QByteArrayView data) : m_data(data) {}

    // Each read fails (returns false, leaves the value alone) when the buffer
    // ends first; after one failure every later read fails too.
    bool u8(quint8 &value);
    bool i16(qint16 &value);
    bool u16(quint16 &value);
    bool i32(qint32 &value);
    bool u32(quint32 &value);
    bool f32(float &value);
    bool f64(double &value);
    bool bytes(qsizetype count, QByteArray &value);
    // A text with a 16-bit (unsigned) or 32-bit (signed, never negative) length before it.
    bool text16(QString &value);
    bool text32(QString &value);

    bool ok() const { return m_ok; }
    bool atEnd() const { return m_pos == m_data.size(); }
    qsizetype position() const { return m_pos; }
    qsizetype remaining() const { return m_data.size() - m_pos; }

private:
    bool take(qsizetype count, const char *&at);

    QByteArrayView m_data;
    qsizetype m_pos = 0;
    bool m_ok = true;
};

class Writer
{
public:
    void u8(quint8 value);
    void i16(qint16 value);
    void u16(quint16 value);
    void i32(qint32 value);
    void u32(quint32 value);
    void f32(float value);
    void f64(double value);
    void bytes(QByteArrayView value) { m_data.append(value.data(), value.size()); }
    // False (and nothing written) when the encoded text is too long for its length field.
    bool text16(const QString &value);
    bool text32(const QString &value);

    const QByteArray &data() const { return m_data; }

private:
    QByteArray m_data;
};

// A file read as a format bounds it. The file is opened without blocking, so
// that a FIFO or a device never stalls the open, and is read only when the
// open descriptor is a regular file (a link to one is followed); then at most
// `maxBytes` are read, and `truncated` says the file held more.
struct BoundedRead
{
    enum class Status { Ok, Missing, NotRegular, Failed };
    Status status = Status::Failed;
    QByteArray data;
    bool truncated = false;
    QString error; // the system's reason, when not Ok
    // Of the file read, when Ok: its owner's user id and its permission bits.
    uint owner = 0;
    uint permissions = 0;

    bool ok() const { return status == Status::Ok; }
};
BoundedRead readRegularFile(const QString &path, qint64 maxBytes);
// The same for a path given as the file system's own bytes.
BoundedRead readRegularNativeFile(const QByteArray &name, qint64 maxBytes);

// Writes to a temporary file beside `path` and renames it over `path`, so a
// reader sees the old file or the new one, never a part. `ownerOnly` makes the
// file readable by its owner alone (0600). On failure `error` says why.
bool writeAtomically(const QString &path, QByteArrayView data, QString *error = nullptr, bool ownerOnly = false);

} // namespace hv::binaryfile
