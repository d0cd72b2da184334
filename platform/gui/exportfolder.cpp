#include "platform/gui/exportfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace hv::gui {

namespace {

QString &lastFolder()
{
    static QString folder;
    return folder;
}

} // namespace

QString ExportFolder::folder()
{
    if (!lastFolder().isEmpty() && QFileInfo(lastFolder()).isDir())
        return lastFolder();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A chooser given a folder that does not exist starts in the working
    // folder, which means nothing to the person.
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

QString ExportFolder::startFor(const QString &fileName)
{
    return QDir(folder()).filePath(fileName);
}

void ExportFolder::remember(const QString &writtenFile)
{
    if (!writtenFile.isEmpty())
        lastFolder() = QFileInfo(writtenFile).absolutePath();
}

void ExportFolder::reset()
{
    lastFolder().clear();
}

} // namespace hv::gui
