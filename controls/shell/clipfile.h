#pragma once

#include <QStringList>

class QMimeData;
class QUrl;

namespace hv::controls::shell {

// A list of files on the desktop's clipboard, as file managers read it
// (text/uri-list, and GNOME's copied-files form).
bool clipboardSetFiles(const QStringList &paths);
// True when at least one local path was read; `paths` is left alone otherwise.
bool clipboardGetFiles(QStringList &paths);

// The data of a file list (for the clipboard and for drags), and the local
// paths a data object holds.
QMimeData *fileListData(const QStringList &paths);
void fillFileListData(QMimeData *data, const QStringList &paths);
bool hasFileList(const QMimeData *data);
QStringList fileListFrom(const QMimeData *data);
// The local path a URI names, or empty: only an absolute file: URI whose
// host is empty or "localhost" names a file of this machine.
QString localFilePath(const QUrl &url);

} // namespace hv::controls::shell
