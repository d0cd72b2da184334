#pragma once

#include <QPixmap>
#include <QString>

namespace hv::controls {

// A theme's background picture, read as every file is read: only a regular
// file (a FIFO or a device is never waited on) and no more of it than a
// picture can sensibly hold. A null pixmap when it is no picture.
QPixmap readPicture(const QString &path);

} // namespace hv::controls
