// FileView: the search through a folder and its subfolders.
#include "controls/shell/fileview.h"
#include "controls/shell/fileview_p.h"

#include "platform/shellfs/fileentry.h"
#include "platform/shellfs/fileoperations.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>

namespace hv::controls::shell {

using namespace fileview_p;

QVariant FileView::search(const QString &searchFor, const QString &searchRoot, bool searchSubdirectories)
{
    // A new generation stops any listing or search still running. m_path stays empty while the
    // results span many folders.
    const int generation = ++m_generation; // stops a listing or search still yielding
    const QPointer<FileView> self(this);
    m_path.clear();
    m_totalSize = qint64(0);
    clearList();
    purgeFileImages();
    // If the host cancels any one file, m_addCancelled ends the whole search.
    m_addCancelled = false;
    if (sameName(searchRoot, myDocuments()))
        searchFolder(m_myDocumentsPath, searchSubdirectories, searchFor, generation);
    else if (sameName(searchRoot, myComputer()))
        searchMyComputer(searchSubdirectories, searchFor, generation);
    else if (sameName(searchRoot, myFolders()))
        searchMyFolders(searchSubdirectories, searchFor, generation);
    else
        searchFolder(searchRoot, searchSubdirectories, searchFor, generation);
    if (self && !stale(generation))
        finishPaint();
    return {};
}

void FileView::searchMyFolders(bool subfolders, const QString &searchFor, int generation)
{
    m_addCancelled = false;
    // Iterates a copy, because events run during the search and the host may change the list.
    for (const QString &entry : QStringList(m_myFoldersList))
        if (shellfs::isRealFolder(entry) && QDir::isAbsolutePath(entry))
            searchFolder(entry, subfolders, searchFor, generation);
}

void FileView::searchMyComputer(bool subfolders, const QString &searchFor, int generation)
{
    m_addCancelled = false;
    // Only volumes that are ready are searched.
    for (const shellfs::Volume &v : shellfs::Volumes::list())
        if (v.ready)
            searchFolder(v.rootPath, subfolders, searchFor, generation);
}

void FileView::searchFolder(const QString &folder, bool subfolders, const QString &searchFor, int generation)
{
    m_listing = true;
    if (m_addCancelled || stale(generation))
        return;
    // Never into a link or a pseudo file system: the walk always ends.
    if (!QDir::isAbsolutePath(folder) || !shellfs::isRealFolder(folder) || shellfs::isPseudoFolder(folder))
        return;
    QPointer<FileView> self(this);
    // Unlike listing, each added item runs all pending events.
    auto yield = [&] {
        QCoreApplication::processEvents();
        return self && !stale(generation);
    };
    // One pass over the folder: each entry's attributes, and the folder's hidden list read once.
    const QList<shellfs::FileEntry> entries = shellfs::folderEntries(folder);
    // The files of this folder come first; its folders follow in a second pass.
    for (const shellfs::FileEntry &e : entries) {
        if (!e.isFile || !matchesFilter(e.name, searchFor) || !attributesAllowed(e.attributes))
            continue;
        addFileEntry(e, e.path);
        if (!yield())
            return;
        // Only files that pass the filter and the attributes add to the total.
        m_totalSize = m_totalSize.toLongLong() + e.size;
    }
    for (const shellfs::FileEntry &e : entries) {
        if (!e.isFolder || !attributesAllowed(e.attributes))
            continue;
        // Subfolders are searched before the folder itself is added, so a matching folder appears
        // after the files found inside it.
        if (subfolders)
            searchFolder(e.path, subfolders, searchFor, generation);
        if (!self || stale(generation))
            return;
        if (matchesFilter(e.name, searchFor)) {
            // addFolderEntry does not ask the host, so the event is raised here. A cancel skips
            // only this folder.
            if (!raiseBeforeAddItem(e.path))
                addFolderEntry(e);
            if (!yield())
                return;
        }
    }
    if (!yield())
        return;
    m_listing = false;
}

} // namespace hv::controls::shell
