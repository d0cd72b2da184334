// FileView: the change check that brings the shown items up to date.
#include "controls/shell/fileview.h"
#include "controls/shell/fileview_p.h"

#include "controls/shell/eventthrottle.h"
#include "platform/shellfs/fileentry.h"
#include "platform/shellfs/fileoperations.h"

#include <QAbstractItemView>
#include <QDir>
#include <QPointer>
#include <QSet>

namespace hv::controls::shell {

using namespace fileview_p;

// The test is on the configured root, not on the folder now shown. Under My Folders the cached
// list is emptied so that listMyFolders rebuilds it, under My Computer nothing happens, and any
// other root runs the change check.
void FileView::refresh()
{
    if (sameName(m_logic.settings.pathRoot, myFolders())) {
        m_myFoldersList.clear(); // the host is asked again
        listMyFolders();
    } else if (!sameName(m_logic.settings.pathRoot, myComputer())) {
        checkForChanges();
    }
}

// Does nothing in design mode. Unlike refresh, it never rebuilds the My Folders list, so under
// either virtual root it does nothing.
void FileView::refreshTick()
{
    if (designMode())
        return;
    if (!sameName(m_logic.settings.pathRoot, myFolders()) && !sameName(m_logic.settings.pathRoot, myComputer()))
        checkForChanges();
}

// Nothing is checked while a listing is running, with no path, or on a virtual path.
void FileView::checkForChanges()
{
    if (m_listing || m_path.isEmpty() || isVirtualRoot(m_path))
        return;
    // Taken before any work so that later stale(generation) calls can tell whether the view moved
    // on while events were being processed.
    const int generation = m_generation;
    // Put back once the pass is done, so the current item index is the one from before the check.
    const qint32 remembered = m_itemIndex;
    m_foundChanges = false;
    // With no items there are no rows to walk, so only new entries are looked for.
    if (m_model->count() == 0) {
        // An empty list still learns of new entries (a paste into an empty folder).
        if (!shellfs::isRealFolder(m_path))
            return;
        // addNewItems processes events, so the view can be destroyed meanwhile; the guard is
        // tested before any member is touched again.
        const QPointer<FileView> self(this);
        addNewItems(generation);
        if (!self || stale(generation) || m_model->count() == 0)
            return;
        m_totalSize = shellfs::folderSize(m_path, [this, generation] { return !stale(generation); });
        finishPaint();
        m_itemIndex = remembered;
        return;
    }
    // The walk starts at the first row whose rectangle reaches the viewport's top. If no row does,
    // it starts at row 1.
    QAbstractItemView *view = currentView();
    const QRect area = view->viewport()->rect();
    // Positions are plain ints: no 16-bit limit on the first visible item.
    int start = 1;
    for (int i = 1; i <= m_model->count(); ++i) {
        const QRect r = view->visualRect(m_model->index(i - 1, 0));
        if (r.isValid() && r.bottom() >= area.top()) {
            start = i;
            break;
        }
    }
    // Each row from the start is checked in turn, until the list ends or a row lies past the
    // visible area. Positions are 1-based.
    int i = start;
    int marked = 0;
    bool reachedEnd = true;
    for (;;) {
        // The entry's current state on disk decides what happens to the row.
        switch (FileViewLogic::nowAt(shellfs::joinPath(m_path, m_model->item(i).text[FileItem::RealName]))) {
        case FileViewLogic::Now::File:
            refreshFileItem(i);
            break;
        case FileViewLogic::Now::Folder:
            refreshFolderItem(i);
            break;
        case FileViewLogic::Now::Drive: // left alone
            break;
        case FileViewLogic::Now::Gone:
            ++marked;
            // Marked rather than removed at once, so the indexes of the rows still to walk stay
            // valid.
            m_model->setText(i, FileItem::Refresh, RemoveThis);
            break;
        }
        ++i;
        if (i > m_model->count())
            break;
        const QRect r = view->visualRect(m_model->index(i - 1, 0));
        // Rows that will be removed pull later rows up, so the stop line moves down by one row
        // height for each mark. Example: a viewport 400 high, rows 20 high and 3 marks stop the
        // walk at the first row whose top is below 460.
        if (area.height() + r.height() * marked < r.top()) {
            reachedEnd = false;
            break;
        }
    }
    // When the walk ran off the end, i is count + 1, so it is clamped to the last row.
    const int last = std::min(i, m_model->count());
    // Removed from the bottom up, so each removal leaves the lower indexes still to visit
    // unchanged.
    for (int j = last; j >= start; --j) {
        if (sameName(m_model->item(j).text[FileItem::Refresh], RemoveThis)) {
            m_model->remove(j);
            m_foundChanges = true;
        }
    }
    const QPointer<FileView> self(this);
    // New entries are looked for only when the list is short (under 100 items) or the walk reached
    // its last row.
    if (m_model->count() < 100 || reachedEnd)
        addNewItems(generation);
    if (!self || stale(generation))
        return;
    // The size count stops early once the view has moved on.
    m_totalSize = shellfs::folderSize(m_path, [this, generation] { return !stale(generation); });
    finishPaint();
    m_itemIndex = remembered;
    // Raised only when a row was removed or updateColumn changed a column.
    if (m_foundChanges)
        emit refreshFoundChanges();
}

// Only items whose Folder column equals the cleaned current path are collected, so items listed
// from other folders never count as present.
QSet<QString> FileView::listedNames() const
{
    // File names compare exactly: a.txt and A.txt are two files here.
    const QString folder = QDir::cleanPath(m_path);
    QSet<QString> names;
    for (int i = 1; i <= m_model->count(); ++i) {
        const FileItem &item = m_model->item(i);
        if (item.text[FileItem::Folder] == folder)
            names.insert(item.text[FileItem::RealName]);
    }
    return names;
}

// The folder is copied because m_path can change while events are processed.
void FileView::addNewItems(int generation)
{
    const QString folder = m_path;
    if (!shellfs::isRealFolder(folder))
        return;
    QPointer<FileView> self(this);
    const QSet<QString> listed = listedNames();
    // Many new entries (a paste) reach the views in a few steps, as a listing's do.
    m_model->hold(true);
    collectDoEvents(30);
    // One pass of the folder: every name as its bytes, each entry's attributes at hand.
    const QList<shellfs::FileEntry> entries = shellfs::folderEntries(folder);
    // Folders are added in a pass before the files.
    if (m_logic.settings.showFolders) {
        for (const shellfs::FileEntry &e : entries) {
            // Folders and links that are not files pass here, but only real folders are added. The
            // rest still count as a listing step.
            if (!e.isFolder && !(e.isLink && !e.isFile))
                continue;
            if (e.isFolder && matchesFilter(e.name, m_logic.settings.filter) && !listed.contains(e.name))
                addFolderItem(e.path);
            showListingStep();
            collectDoEvents();
            // Stops as soon as the view is gone or a newer listing has begun.
            if (!self || stale(generation))
                return;
        }
    }
    collectDoEvents(100);
    // Files pass: folders are skipped. A link to a folder is skipped only when folders are hidden.
    for (const shellfs::FileEntry &e : entries) {
        // A link to a folder is listed with the files when folders are shown.
        const bool linkToFolder = e.isLink && !e.isFile;
        if (e.isFolder || (linkToFolder && !m_logic.settings.showFolders))
            continue;
        // Only entries that match the filter count as a listing step here, unlike in the folder
        // pass.
        if (matchesFilter(e.name, m_logic.settings.filter)) {
            if (!listed.contains(e.name))
                addFileEntry(e, e.path);
            showListingStep();
            collectDoEvents();
            if (!self || stale(generation))
                return;
        }
    }
    m_model->hold(false);
}

// A column is written only when its text differs by sameName. A write marks both the whole check
// (m_foundChanges) and the current item (m_itemChanged).
void FileView::updateColumn(int index, int column, const QString &text)
{
    if (sameName(m_model->item(index).text[column], text))
        return;
    m_foundChanges = true;
    m_itemChanged = true;
    m_model->setText(index, column, text);
}

// Returns whether any column changed. If the entry no longer exists, it returns false and leaves
// the row untouched.
bool FileView::refreshFileItem(int index)
{
    m_itemChanged = false;
    const QString full = shellfs::joinPath(m_path, m_model->item(index).text[FileItem::RealName]);
    const shellfs::FileEntry e = shellfs::FileEntry::of(full);
    if (!e.exists)
        return false;
    // A fresh item is built from the entry, and its columns are copied over one by one through
    // updateColumn.
    const FileItem now = fileItemOf(e);
    for (int c : {FileItem::Size, FileItem::Type, FileItem::Modified, FileItem::Created, FileItem::Changed, FileItem::Folder,
                  FileItem::SortedSize, FileItem::SortedModified, FileItem::SortedCreated, FileItem::RealName})
        updateColumn(index, c, now.text[c]);
    updateColumn(index, FileItem::SortName, m_model->item(index).text[FileItem::Name]);
    m_model->setGhosted(index, e.attributes & shellfs::attr::Hidden);
    // Clears any RemoveThis mark, since the entry was found.
    m_model->setText(index, FileItem::Refresh, {});
    return m_itemChanged;
}

// Returns whether any column changed. If the folder no longer exists, it returns false and leaves
// the row untouched.
bool FileView::refreshFolderItem(int index)
{
    m_itemChanged = false;
    const QString full = shellfs::joinPath(m_path, m_model->item(index).text[FileItem::RealName]);
    const shellfs::FileEntry e = shellfs::FileEntry::of(full);
    if (!e.exists)
        return false;
    // Size and date columns are kept up to date only when folder details are shown. The size
    // column then holds the count of files in the folder.
    if (m_showFolderDetails) {
        const int files = shellfs::folderCounts(e.path).files;
        updateColumn(index, FileItem::Size, QString::number(files));
        updateColumn(index, FileItem::Modified, generalDate(e.modified));
        updateColumn(index, FileItem::Created, generalDate(e.created));
        updateColumn(index, FileItem::Changed, changedText(e.modified, e.created));
        updateColumn(index, FileItem::SortedSize, padded(files));
        updateColumn(index, FileItem::SortedModified, sortableDate(e.modified));
        updateColumn(index, FileItem::SortedCreated, sortableDate(e.created));
    }
    updateColumn(index, FileItem::Folder, e.parent);
    // An entry with an empty name is given its whole path as the real name.
    updateColumn(index, FileItem::RealName, e.name.isEmpty() ? e.path : e.name);
    // The leading space makes folder sort names differ from file sort names.
    updateColumn(index, FileItem::SortName, u' ' + m_model->item(index).text[FileItem::Name]);
    m_model->setGhosted(index, e.attributes & shellfs::attr::Hidden);
    m_model->setText(index, FileItem::Refresh, {});
    return m_itemChanged;
}

} // namespace hv::controls::shell
