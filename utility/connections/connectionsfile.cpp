/*
 * Converts ConnectionsData to the connections file's bytes and back, and builds the file's path.
 * serialize writes a fixed header (version, highest slot, last connection, user name, reserved
 * value, date) followed by every slot including slot 0, and parse reads fields in that same order.
 * parse checks the version first and checks the slot count against the bytes left before
 * allocating anything. It fills a local copy and assigns it to out only on success, so on any
 * failure the caller keeps its old data.
 */
#include "utility/connections/connectionsfile.h"

#include "platform/binaryfile/binaryfile.h"

#include <QDir>
#include <QStandardPaths>

namespace hv::utility::connectionsfile {

namespace {

// The smallest record: three empty texts.
constexpr qsizetype kMinRecordBytes = 6;

// A text longer than its length field holds is cut rather than breaking the file.
void writeText(binaryfile::Writer &writer, const QString &text)
{
    // A failed write is taken as the text not fitting; the retry keeps only the first 0xFFFF
    // characters, the most a 16-bit length can count.
    if (!writer.text16(text))
        writer.text16(text.left(0xFFFF));
}

// Replaces path separators and control characters with underscores, e.g. "a/b" becomes "a_b". A
// bare ".." is kept as is, but once pathFor appends the suffix it becomes ".._Connections.dat",
// which names a file and not a parent folder.
QString fileNameComponent(const QString &productName)
{
    QString name = productName;
    for (QChar &c : name)
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20)
            c = u'_';
    return name;
}

} // namespace

QString pathFor(const QString &productName)
{
    // Falls back to the home folder when Qt reports no data location, which it does as an empty
    // string.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return QDir(folder).filePath(fileNameComponent(productName) + QStringLiteral("_Connections.dat"));
}

QByteArray serialize(const ConnectionsData &data)
{
    binaryfile::Writer writer;
    writer.i32(ConnectionsData::kFormatVersion);
    // The count comes from the record list, not from the stored ConnectionCount field, so the
    // header always matches the slots that follow. For example, four records give 3.
    writer.i32(data.highestSlot());
    writer.i32(data.LastConnection);
    writeText(writer, data.LastUsername);
    writer.i32(data.Reserved);
    writer.f64(data.LastConnectionDate);
    // Slot 0 is written too, as three empty texts, so N+1 records follow the header.
    for (const ConnectionRecord &slot : data.records) {
        writeText(writer, slot.ConName);
        writeText(writer, slot.DSN);
        writeText(writer, slot.ServerName);
    }
    return writer.data();
}

ParseResult parse(QByteArrayView bytes, ConnectionsData &out)
{
    binaryfile::Reader reader(bytes);
    ConnectionsData data;
    if (!reader.i32(data.FormatVersion))
        return ParseResult::Damaged;
    if (data.FormatVersion != ConnectionsData::kFormatVersion)
        return ParseResult::OtherVersion;
    if (!reader.i32(data.ConnectionCount) || !reader.i32(data.LastConnection) || !reader.text16(data.LastUsername)
        || !reader.i32(data.Reserved) || !reader.f64(data.LastConnectionDate))
        return ParseResult::Damaged;
    // The count is judged against the bytes left before anything is sized by it.
    if (data.ConnectionCount < 0 || qint64(data.ConnectionCount) + 1 > reader.remaining() / kMinRecordBytes)
        return ParseResult::Damaged;
    data.records.clear();
    // The reservation is bounded by the check above. With the 15 record bytes of the tests'
    // example file, 15/6 = 2, so at most 2 slots are allowed and N can be at most 1.
    data.records.reserve(data.ConnectionCount + 1);
    // The loop runs from 0 to N inclusive, so a count of 1 reads slots 0 and 1.
    for (qint32 i = 0; i <= data.ConnectionCount; ++i) {
        ConnectionRecord slot;
        if (!reader.text16(slot.ConName) || !reader.text16(slot.DSN) || !reader.text16(slot.ServerName))
            return ParseResult::Damaged;
        data.records.append(slot);
    }
    // out changes only here, after every field has been read.
    out = data;
    return ParseResult::Ok;
}

} // namespace hv::utility::connectionsfile
