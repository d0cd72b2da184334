/*
 * Turns a ThemeRecord into bytes and back and maps each way a theme file can fail to a numbered
 * Failure. encode and decode walk the same fields in one fixed order, so the two must change
 * together. write encodes before touching the disk, then checks the path and its folder before
 * writing. read caps how much it takes, decodes into a record of its own, and only then copies it
 * over the caller's.
 */
#include "controls/theming/themefile.h"

#include "platform/binaryfile/binaryfile.h"
#include "platform/values/error.h"

#include <QDir>
#include <QFileInfo>

#include <limits>

namespace hv::controls::themefile {

namespace {

// The longest record: the fixed fields and three texts of the longest length.
constexpr qint64 MaxRecordBytes = 58 + 3 * qint64(std::numeric_limits<quint16>::max());

// Reported for a path that is a folder or cannot be written or read, for a missing folder, and for
// a file that ends before its record does.
constexpr qint32 PathFileAccessError = 75;
constexpr qint32 PathNotFound = 76;
constexpr qint32 InputPastEndOfFile = 62;

// Takes the description from the number, so the two always match.
Failure failure(const QString &action, qint32 number)
{
    return {action, number, errorDescription(number)};
}

void boolean(binaryfile::Writer &w, bool value)
{
    // True is stored as -1 and false as 0.
    w.i16(value ? -1 : 0);
}

bool boolean(binaryfile::Reader &r, bool &value)
{
    qint16 raw = 0;
    if (!r.i16(raw))
        return false;
    // Any nonzero value is true, so a file holding 1 decodes the same as one holding -1.
    value = raw != 0;
    return true;
}

bool color(binaryfile::Reader &r, quint32 &value)
{
    // Colours are read as raw 32-bit values, with no conversion.
    return r.u32(value);
}

} // namespace

QString Failure::text() const
{
    // Each action ends in ". ", so number 62 while reading gives "Error 62 Reading theme file. "
    // followed directly by its description.
    return QStringLiteral("Error ") + QString::number(number) + QLatin1Char(' ') + action + description;
}

std::optional<QByteArray> encode(const ThemeRecord &t)
{
    binaryfile::Writer w;
    // Only the texts can fail, when one is longer than a 16-bit byte count allows.
    if (!w.text16(t.themeName) || !w.text16(t.pictureFilename))
        return std::nullopt;
    // This order must match decode field by field: moving one field shifts every field read after
    // it.
    w.i16(t.pictureStyle);
    boolean(w, t.fontChange);
    boolean(w, t.fontBold);
    w.i16(t.fontCharset);
    boolean(w, t.fontItalic);
    if (!w.text16(t.fontName))
        return std::nullopt;
    w.f32(t.fontSize);
    boolean(w, t.fontStrikethrough);
    boolean(w, t.fontUnderline);
    w.i16(t.fontWeight);
    w.i16(t.interval);
    w.i16(t.backgroundStyle);
    w.i16(t.wandStyle);
    boolean(w, t.wandColored);
    w.u32(t.backColor);
    boolean(w, t.foreColorChange);
    w.u32(t.foreColor);
    boolean(w, t.mouseChange);
    w.u32(t.windowColor);
    boolean(w, t.windowColorChange);
    w.i16(t.colorMinimum);
    w.i16(t.colorMaximum);
    w.i16(t.colorStepRate);
    return w.data();
}

std::optional<ThemeRecord> decode(QByteArrayView bytes)
{
    binaryfile::Reader r(bytes);
    ThemeRecord t;
    // The && chain stops at the first field that runs out of bytes; the partly filled t is then
    // thrown away.
    const bool ok = r.text16(t.themeName) && r.text16(t.pictureFilename) && r.i16(t.pictureStyle)
                    && boolean(r, t.fontChange) && boolean(r, t.fontBold) && r.i16(t.fontCharset)
                    && boolean(r, t.fontItalic) && r.text16(t.fontName) && r.f32(t.fontSize)
                    && boolean(r, t.fontStrikethrough) && boolean(r, t.fontUnderline) && r.i16(t.fontWeight)
                    && r.i16(t.interval) && r.i16(t.backgroundStyle) && r.i16(t.wandStyle)
                    && boolean(r, t.wandColored) && color(r, t.backColor) && boolean(r, t.foreColorChange)
                    && color(r, t.foreColor) && boolean(r, t.mouseChange) && color(r, t.windowColor)
                    && boolean(r, t.windowColorChange) && r.i16(t.colorMinimum) && r.i16(t.colorMaximum)
                    && r.i16(t.colorStepRate);
    if (!ok)
        return std::nullopt;
    return t;
}

std::optional<Failure> write(const QString &path, const ThemeRecord &record)
{
    // Encoding comes first, so an over-long text is reported as an overflow even when the path is
    // empty too.
    const std::optional<QByteArray> bytes = encode(record);
    if (!bytes) // a text too long for its 16-bit length
        return failure(SavingAction, errnum::Overflow);
    if (path.isEmpty())
        return failure(SavingAction, errnum::FileNotFound);
    const QFileInfo info(path);
    // For a relative path the folder is resolved against the current directory.
    if (!info.absoluteDir().exists())
        return failure(SavingAction, PathNotFound);
    // A folder at the path is refused before any write, and a failed write gets the same number.
    if (info.isDir() || !binaryfile::writeAtomically(path, *bytes))
        return failure(SavingAction, PathFileAccessError);
    return std::nullopt;
}

std::optional<Failure> read(const QString &path, ThemeRecord &record)
{
    // Never more than the longest record, whatever the file holds after it.
    const binaryfile::BoundedRead file = binaryfile::readRegularFile(path, MaxRecordBytes);
    // Only a missing file is reported under the opening action; every other failure is reported as
    // reading.
    if (file.status == binaryfile::BoundedRead::Status::Missing)
        return failure(OpeningAction, errnum::FileNotFound);
    if (!file.ok()) // a folder, a FIFO, a device, or a read that failed
        return failure(ReadingAction, PathFileAccessError);
    // A short or empty file fails here, and the caller's record stays as it was.
    std::optional<ThemeRecord> read = decode(file.data);
    if (!read)
        return failure(ReadingAction, InputPastEndOfFile);
    record = *read;
    return std::nullopt;
}

} // namespace hv::controls::themefile
