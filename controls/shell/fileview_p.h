// Helpers shared by the files of FileView: column texts, names and the
// read-only property error.
#pragma once

#include "controls/shell/fileview.h"
#include "platform/values/error.h"

#include <QDateTime>
#include <QLocale>

namespace hv::controls::shell::fileview_p {

inline const QString RemoveThis = QStringLiteral("RemoveThis");
inline const QString ExeTag = QStringLiteral("exe");

inline QString generalDate(const QDateTime &when)
{
    return when.isValid() ? QLocale().toString(when, QLocale::ShortFormat) : QString();
}

inline QString sortableDate(const QDateTime &when)
{
    return when.isValid() ? when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : QString();
}

inline QString padded(qint64 number)
{
    return QStringLiteral("%1").arg(number, 12, 10, QLatin1Char('0'));
}

inline QString changedText(const QDateTime &modified, const QDateTime &created)
{
    return modified.toSecsSinceEpoch() == created.toSecsSinceEpoch() ? QString() : QStringLiteral("Yes");
}

inline bool sameName(const QString &a, const QString &b)
{
    return FileViewLogic::sameName(a, b);
}

// Per-file images: executables, and files without an extension, whose
// icon comes from their own MIME type.
inline bool isPerFileKey(const QString &key)
{
    return key.isEmpty() || sameName(key, ExeTag);
}

inline qint16 shiftOf(Qt::KeyboardModifiers m)
{
    return shiftStateOf(m);
}

[[noreturn]] inline void readOnly(bool design)
{
    raiseError(design ? errnum::SetNotPermitted : errnum::SetNotSupportedAtRunTime);
}

} // namespace hv::controls::shell::fileview_p
