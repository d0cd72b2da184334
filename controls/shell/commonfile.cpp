/*
 * Shell helpers the controls share: pasting the clipboard's files through the copy and move
 * routines, the stock rename and folder messages, lightening an image to show a hidden item, the
 * shown names of shares, drives and folders, and a free name for a new folder. The display names
 * build on one another: folderDisplayName looks the path up among the volumes and hands a mount
 * point to driveDisplayName, which uses shareDisplayName for a shared volume.
 */
#include "controls/shell/commonfile.h"

#include "controls/shell/clipfile.h"
#include "controls/shell/fileicon.h"
#include "controls/shell/filesys.h"
#include "platform/shellfs/fileentry.h"
#include "platform/shellfs/nativepath.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace hv::controls::shell {

QVariant pasteFiles(QWidget *owner, const QString &destination, bool copyMode)
{
    QStringList files;
    // No files on the clipboard gives an invalid QVariant, which callers can tell apart from a
    // failed copy or move.
    if (!clipboardGetFiles(files))
        return {};
    const QString failure = copyMode ? copyFiles(owner, files, destination) : moveFiles(owner, files, destination);
    // Any failure text, however short, turns the result into an empty String instead of the list.
    if (!failure.isEmpty())
        return QString();
    return files;
}

QStringList dropFileList(const QMimeData *data)
{
    return fileListFrom(data);
}

gui::Answer confirmExtensionChange(QWidget *parent)
{
    return gui::Desktop::message(QStringLiteral("If you change a filename extension, the file may become unusable.\r\n\r\n"
                                                "Are you sure you want to change it?"),
                                 gui::Buttons::YesNo, gui::Icon::Exclamation, QStringLiteral("Rename"), parent);
}

gui::Answer showFolderNotAccessible(const QString &path, QWidget *parent)
{
    return gui::Desktop::message(path + QStringLiteral(" is not accessible.\r\n\r\nThis folder was moved or removed."),
                                 gui::Buttons::Ok, gui::Icon::Critical, QStringLiteral("Folder Not Accessible"), parent);
}

gui::Answer showInvalidNameCharacters(QWidget *parent)
{
    return gui::Desktop::message(QStringLiteral("A file cannot contain any of the following characters:\r\n"
                                                "              \\ / : * ? \" < > |"),
                                 gui::Buttons::Ok, gui::Icon::Critical, QStringLiteral("Rename"), parent);
}

void ghostPicture(QImage &image, const QColor &transparent)
{
    // The loop reads each pixel as a 32-bit QRgb, so any other format is converted first.
    if (image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_ARGB32);
    // Colours are compared without their alpha, so a pixel of the transparent colour is skipped at
    // any opacity.
    const QRgb mask = transparent.rgb() & 0xFFFFFF;
    // Halves the distance to 255 and rounds: 0 gives 127.5, which rounds to 128; 200 gives 227.5,
    // which rounds to 228.
    auto lighten = [](int c) { return int(std::lrint(255.0 - (255.0 - c) / 2.0)); };
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            if (qAlpha(p) == 0 || (p & 0xFFFFFF) == mask)
                continue;
            line[x] = qRgba(lighten(qRed(p)), lighten(qGreen(p)), lighten(qBlue(p)), qAlpha(p));
        }
    }
}

QString shareDisplayName(const QString &share)
{
    QString server, name;
    // A UNC form: once backslashes are slashes, "//srv/docs" splits into "", "", "srv", "docs", so
    // parts 2 and 3 are the server and the share, and a missing part gives an empty string.
    if (share.startsWith(QStringLiteral("//")) || share.startsWith(QStringLiteral("\\\\"))) {
        QString s = share;
        s.replace(u'\\', u'/');
        const QStringList parts = s.split(u'/');
        server = parts.value(2);
        name = parts.value(3);
    } else {
        // With no colon, indexOf gives -1, so left() and mid(0) both return the whole string as
        // server and name.
        const int colon = share.indexOf(u':');
        server = share.left(colon);
        name = share.mid(colon + 1);
    }
    // The trailing space keeps the share apart from the "(root)" that driveDisplayName appends.
    return name + QStringLiteral(" on '") + server + QStringLiteral("' ");
}

QString driveDisplayName(const shellfs::Volume &volume)
{
    QString name;
    // A share name takes priority over the label, and a volume that is not ready shows only its
    // root in parentheses.
    if (!volume.shareName().isEmpty())
        name = shareDisplayName(volume.shareName());
    else if (volume.ready)
        name = (volume.label.isEmpty() ? driveTypeName(volume) : volume.label) + u' ';
    return name + u'(' + volume.rootPath + u')';
}

QString folderDisplayName(const QString &path)
{
    shellfs::Volume volume;
    if (shellfs::Volumes::find(path, &volume))
        return driveDisplayName(volume);
    // cleanPath drops a trailing slash so that fileName gets the last part; "/" has no file name
    // and gets the fallback text.
    const QString name = shellfs::shownName(QFileInfo(QDir::cleanPath(path)).fileName());
    return name.isEmpty() ? QStringLiteral("Unknown drive or folder") : name;
}

QString uniqueFolderName(const QString &parent, const QString &name)
{
    const QString base = name.isEmpty() ? QStringLiteral("New Folder") : name;
    QString candidate = shellfs::joinPath(parent, base);
    // A name is taken whatever holds it: a file, a folder or a link, even a dangling one.
    const auto taken = [](const QString &path) {
        const QFileInfo fi(path);
        return fi.exists() || fi.isSymLink();
    };
    // Numbers start at 1 and rise until a path is free: with "New Folder" and "New Folder (1)"
    // taken, the result is "New Folder (2)".
    for (int n = 1; taken(candidate); ++n)
        candidate = shellfs::joinPath(parent, name.isEmpty() ? QStringLiteral("%1 (%2)").arg(base).arg(n)
                                                             : QStringLiteral("Copy (%1) of %2").arg(n).arg(name));
    return candidate;
}

} // namespace hv::controls::shell
