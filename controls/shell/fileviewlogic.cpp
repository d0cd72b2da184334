/*
 * Makes the view's decisions that need no widget: which names pass a wildcard filter, which
 * attributes the settings allow, the order a folder's entries are listed in, where Up leads, and
 * what a path is on disk now. FileView's listing and search call matchesFilter and
 * attributesAllowed for each entry and listingOrder once per folder, and goUp calls upTarget. The
 * shared state is settings, which the setters in FileView write and these methods read.
 */
#include "controls/shell/fileviewlogic.h"

#include "platform/shellfs/volumes.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace hv::controls::shell {

bool FileViewLogic::isVirtualRoot(const QString &path)
{
    return sameName(path, myComputer()) || sameName(path, myFolders()) || sameName(path, myDocuments());
}

// Turns the pattern into an anchored, case-insensitive regular expression. ? is one character, *
// any run, # one digit, and [list] a class where a leading ! negates and - keeps its range
// meaning; a [ with no ] is literal. Example: a#*.txt becomes a[0-9].*\.txt and matches A7b.TXT.
bool FileViewLogic::matchesFilter(const QString &name, const QString &filter)
{
    if (filter.isEmpty())
        return true;
    // A listing asks with one pattern for every entry: it is translated once.
    thread_local QString cachedFilter;
    thread_local QRegularExpression cachedPattern;
    // The last pattern per thread is kept, so repeated calls with the same filter skip the
    // translation. An invalid pattern matches nothing.
    if (filter == cachedFilter)
        return cachedPattern.isValid() && cachedPattern.match(name).hasMatch();
    QString rx;
    for (int i = 0; i < filter.size(); ++i) {
        const QChar c = filter[i];
        if (c == u'?') {
            rx += u'.';
        } else if (c == u'*') {
            rx += QStringLiteral(".*");
        } else if (c == u'#') {
            rx += QStringLiteral("[0-9]");
        } else if (c == u'[') {
            const int close = filter.indexOf(u']', i + 1);
            if (close < 0) {
                rx += QRegularExpression::escape(QString(c));
                continue;
            }
            QString list = filter.mid(i + 1, close - i - 1);
            const bool negate = list.startsWith(u'!');
            if (negate)
                list.remove(0, 1);
            QString cls;
            for (const QChar l : list)
                cls += (l == u'-') ? QString(l) : QRegularExpression::escape(QString(l));
            rx += (negate ? QStringLiteral("[^") : QStringLiteral("[")) + cls + u']';
            i = close;
        } else {
            rx += QRegularExpression::escape(QString(c));
        }
    }
    const QRegularExpression re(QRegularExpression::anchoredPattern(rx),
                                QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    cachedFilter = filter;
    cachedPattern = re;
    return re.isValid() && re.match(name).hasMatch();
}

bool FileViewLogic::attributesAllowed(int attributes) const
{
    if ((attributes & shellfs::attr::Hidden) && !settings.allowHidden)
        return false;
    if ((attributes & shellfs::attr::System) && !settings.allowSystem)
        return false;
    return true;
}

QList<FileViewLogic::Listed> FileViewLogic::listingOrder(const QList<shellfs::FileEntry> &entries) const
{
    // Folders come first, then every other entry, then links that are neither file nor folder.
    // With ShowFolders off, folders and those links are left out. Every entry must also pass the
    // filter.
    const auto isFolderLink = [](const shellfs::FileEntry &e) { return e.isLink && !e.isFile && !e.isFolder; };
    QList<Listed> out;
    out.reserve(entries.size());
    const auto pass = [&](auto takes, bool asFolder) {
        for (const shellfs::FileEntry &e : entries)
            if (takes(e) && matchesFilter(e.name, settings.filter))
                out.append({&e, asFolder});
    };
    if (settings.showFolders)
        pass([](const shellfs::FileEntry &e) { return e.isFolder; }, true);
    pass([&](const shellfs::FileEntry &e) { return !e.isFolder && !isFolderLink(e); }, false);
    if (settings.showFolders)
        pass(isFolderLink, false);
    return out;
}

std::optional<QString> FileViewLogic::upTarget(const QString &path, const QString &myFoldersEntry,
                                                const QString &myDocumentsPath) const
{
    QString parent;
    // When path is myFoldersEntry, Up leads to My Folders. From a virtual root, or a path with no
    // parent, Up leads to PathRoot.
    if (path != myFoldersEntry) {
        parent = isVirtualRoot(path) ? QString() : shellfs::parentPath(path);
        if (parent.isEmpty())
            parent = settings.pathRoot;
    } else {
        parent = myFolders();
    }
    if (!sameName(settings.pathRoot, myComputer()) && !sameName(settings.pathRoot, myFolders())) {
        if (sameName(settings.pathRoot, myDocuments())) {
            if (path == myDocumentsPath)
                return std::nullopt;
        } else if (settings.limitToRoot) {
            // Whole components: /data is not inside /dat.
            const QString rootPath = QDir::cleanPath(settings.pathRoot);
            const QString within = rootPath.endsWith(u'/') ? rootPath : rootPath + u'/';
            // Example: root /dat gives within /dat/. Parent /data neither equals /dat nor starts
            // with /dat/, so Up is refused.
            if (parent != rootPath && !parent.startsWith(within))
                return std::nullopt;
        }
    }
    return parent;
}

FileViewLogic::Now FileViewLogic::nowAt(const QString &path)
{
    const QFileInfo fi(path);
    // A symbolic link counts as a file, even a broken one or one pointing at a folder, because
    // isDir follows the link. Only a real folder falls through.
    if ((fi.exists() || fi.isSymLink()) && !(fi.isDir() && !fi.isSymLink()))
        return Now::File;
    if (fi.isDir())
        return Now::Folder;
    // A path that does not exist may still name a volume.
    if (shellfs::Volumes::find(path))
        return Now::Drive;
    return Now::Gone;
}

} // namespace hv::controls::shell
