#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

namespace hv::utility {

// One named database connection of the connections manager.
struct ConnectionRecord
{
    QString ConName;
    QString DSN;
    QString ServerName;

    bool operator==(const ConnectionRecord &) const = default;
};

// The connections file's content: its header and slots 0 to N. Slot 0 is
// never used; a slot with an empty ConName is a free hole.
struct ConnectionsData
{
    static constexpr qint32 kFormatVersion = 2;

    qint32 FormatVersion = kFormatVersion;
    qint32 ConnectionCount = 0;
    qint32 LastConnection = 0;
    QString LastUsername;
    qint32 Reserved = 0;
    double LastConnectionDate = 0;
    QList<ConnectionRecord> records{ConnectionRecord{}};

    // The highest slot number.
    qint32 highestSlot() const { return qint32(records.size()) - 1; }
    bool operator==(const ConnectionsData &) const = default;
};

// The file's byte layout: little-endian numbers, texts in Windows-1252 with a
// 16-bit length before them.
namespace connectionsfile {

// The file of a product in the user's data folder; the product name is made
// one file-name component, so it can never point elsewhere.
QString pathFor(const QString &productName);

// The header and slots as written (ConnectionCount is taken from the slots).
QByteArray serialize(const ConnectionsData &data);

enum class ParseResult { Ok, OtherVersion, Damaged };
// Reads a whole file into `out`. A file of another format version or a
// damaged one (ending early, counts past its end) leaves `out` untouched.
ParseResult parse(QByteArrayView bytes, ConnectionsData &out);

} // namespace connectionsfile

} // namespace hv::utility
