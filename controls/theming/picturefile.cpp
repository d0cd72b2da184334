#include "controls/theming/picturefile.h"

#include "platform/binaryfile/binaryfile.h"

#include <QFileInfo>

namespace hv::controls {

namespace {

// Far past any background picture; a file past it is not taken for one.
constexpr qint64 MaxPictureBytes = 64 * 1024 * 1024;

} // namespace

QPixmap readPicture(const QString &path)
{
    QPixmap picture;
    if (path.isEmpty())
        return picture;
    const binaryfile::BoundedRead file = binaryfile::readRegularFile(path, MaxPictureBytes);
    if (!file.ok() || file.truncated)
        return picture;
    // The content names its format; the name's extension helps those whose content does not.
    if (!picture.loadFromData(file.data))
        picture.loadFromData(file.data, QFileInfo(path).suffix().toLatin1().constData());
    return picture;
}

} // namespace hv::controls
