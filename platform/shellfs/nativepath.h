#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace hv::shellfs {

// A file name is bytes; the controls show and pass texts. The bytes of a name
// that are not UTF-8 travel in its text one each, as a character of a
// private-use block (U+F780 + byte - 0x80), so that the text names the same
// file again: every call in this layer that hands a path to the system
// encodes it here, and every name it reads is decoded here.
QByteArray encodePath(const QString &path);
QString decodePath(QByteArrayView bytes);

// Whether the text is its bytes' UTF-8 (no byte carried), so that Qt's own
// file classes reach the file too.
bool isPlainPath(const QString &path);

// The name as a person sees it: each carried byte shown as U+FFFD.
QString shownName(const QString &name);

// A file: URL naming the path's bytes, for a program that takes URLs.
QString fileUrlOf(const QString &path);

} // namespace hv::shellfs
