#include "controls/shell/clipfile.h"

#include "platform/shellfs/nativepath.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

namespace hv::controls::shell {

void fillFileListData(QMimeData *data, const QStringList &paths)
{
    QList<QUrl> urls;
    QByteArray gnome = "copy";
    for (const QString &p : paths) {
        if (p.isEmpty())
            continue;
        // A name that is not UTF-8 goes out by its bytes, as other programs name it.
        const QUrl url = shellfs::isPlainPath(p) ? QUrl::fromLocalFile(p) : QUrl(shellfs::fileUrlOf(p));
        urls << url;
        gnome += '\n' + url.toEncoded();
    }
    data->setUrls(urls);
    data->setData(QStringLiteral("x-special/gnome-copied-files"), gnome);
}

QMimeData *fileListData(const QStringList &paths)
{
    auto *data = new QMimeData;
    fillFileListData(data, paths);
    return data;
}

bool hasFileList(const QMimeData *data)
{
    return !fileListFrom(data).isEmpty();
}

QString localFilePath(const QUrl &url)
{
    // Only an absolute file: URI of this machine names a local file: a relative
    // one would act on the working folder, another host's on a path here.
    if (!url.isValid() || url.scheme().compare(QStringLiteral("file"), Qt::CaseInsensitive) != 0)
        return {};
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) != 0)
        return {};
    // The path's bytes: a name that is not UTF-8 keeps them (nativepath.h).
    const QString path = shellfs::decodePath(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
    return path.startsWith(u'/') ? path : QString();
}

QStringList fileListFrom(const QMimeData *data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl &url : data->urls()) {
        const QString path = localFilePath(url);
        if (!path.isEmpty())
            paths << path;
    }
    return paths;
}

bool clipboardSetFiles(const QStringList &paths)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->clear();
    clipboard->setMimeData(fileListData(paths));
    return true;
}

bool clipboardGetFiles(QStringList &paths)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    const QStringList read = fileListFrom(clipboard->mimeData());
    if (read.isEmpty())
        return false;
    paths = read;
    return true;
}

} // namespace hv::controls::shell
