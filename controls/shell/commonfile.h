#pragma once

#include "platform/gui/desktop.h"
#include "platform/shellfs/volumes.h"

#include <QColor>
#include <QImage>
#include <QStringList>
#include <QVariant>

class QMimeData;
class QWidget;

namespace hv::controls::shell {

// Copies (or moves) the clipboard's files into `destination`: the pasted
// list, an empty String when the copy or move failed, an invalid QVariant
// when the clipboard held no files.
QVariant pasteFiles(QWidget *owner, const QString &destination, bool copyMode);
// The dropped paths, in order.
QStringList dropFileList(const QMimeData *data);

gui::Answer confirmExtensionChange(QWidget *parent = nullptr);
gui::Answer showFolderNotAccessible(const QString &path, QWidget *parent = nullptr);
gui::Answer showInvalidNameCharacters(QWidget *parent = nullptr);

// Lightens every pixel halfway to white, leaving the transparent colour (and
// transparent pixels) alone: the look of a hidden item.
void ghostPicture(QImage &image, const QColor &transparent);

// A folder's shown name: its name, or for a mount point the drive's name;
// "Unknown drive or folder" for a root whose drive is gone.
QString folderDisplayName(const QString &path);
// "Label (/mount)", "Local Disk (/)", "(/media/usb)" when not ready, and
// "docs on 'server' (/mnt/docs)" for a share.
QString driveDisplayName(const shellfs::Volume &volume);
QString shareDisplayName(const QString &share);
// A free folder path in `parent`: "New Folder", "New Folder (1)", ... or,
// for a given name that is taken, "Copy (1) of name", ... A name held by any
// entry (a file too) is taken.
QString uniqueFolderName(const QString &parent, const QString &name);

} // namespace hv::controls::shell
