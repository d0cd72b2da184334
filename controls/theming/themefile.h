#pragma once

#include "controls/theming/themerecord.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace hv::controls {

// Theme files: one ThemeRecord, little-endian and unpadded, each text a
// 16-bit byte count and its Windows-1252 bytes. A file is read whole into a
// record of its own before anyone sees it, and written to a temporary file
// that replaces the old one.
namespace themefile {

inline const QString SavingAction = QStringLiteral("Saving theme file. ");
inline const QString OpeningAction = QStringLiteral("Opening theme file. ");
inline const QString ReadingAction = QStringLiteral("Reading theme file. ");
inline const QString DefaultFilename = QStringLiteral("ChameleonTheme.dat");

// One failed step: the action, the error's number and its description.
struct Failure
{
    QString action;
    qint32 number = 0;
    QString description;

    // "Error <number> <action><description>"
    QString text() const;
};

// The record's bytes; nullopt when a text is too long for its length.
std::optional<QByteArray> encode(const ThemeRecord &record);
// The record the bytes begin with; nullopt when they end before it does.
// Bytes after the record are left alone.
std::optional<ThemeRecord> decode(QByteArrayView bytes);

std::optional<Failure> write(const QString &path, const ThemeRecord &record);
// `record` is replaced only when the whole record was read.
std::optional<Failure> read(const QString &path, ThemeRecord &record);

} // namespace themefile

} // namespace hv::controls
