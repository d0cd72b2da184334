// FileView: the items and their columns, and the listing of a folder, the volumes and the host's folders.
#include "controls/shell/fileview.h"
#include "controls/shell/fileview_p.h"

#include "controls/shell/eventthrottle.h"
#include "controls/shell/commonfile.h"
#include "controls/shell/fileicon.h"
#include "platform/gui/twips.h"
#include "platform/shellfs/fileentry.h"
#include "platform/shellfs/fileoperations.h"
#include "platform/shellfs/nativepath.h"

#include <QAbstractItemView>
#include <QDir>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>

namespace hv::controls::shell {

using namespace fileview_p;

namespace {

// About a screenful shows at once; each later step is as long as the list.
constexpr int FirstListingStep = 256;

// Indexed by column number minus one in sortColumn. A non-empty entry is the sort number to use
// for that column; an empty one means the column sorts by its own number. Column 1 thus sorts by
// number 13, key 12.
const char *const HeaderTags[] = {"13", "8", "", "9", "10", "", "", "", "", "", "", "", ""};

} // namespace

// Returns true when the host cancelled. A new name the host writes through the reference is not
// used.
bool FileView::raiseBeforeAddItem(const QString &path)
{
    bool cancel = false;
    QString fileName = path;
    emit beforeAddItem(cancel, fileName);
    return cancel;
}

int FileView::finishAdd(FileItem item)
{
    const int index = m_model->add(std::move(item));
    qint32 reported = index;
    emit afterAddItem(reported);
    return index;
}

// Fills every column from one entry. Name is the shown form, the Sorted* columns hold forms meant
// for ordering, RealName and SortName both keep the name on disk, and a hidden entry is drawn
// ghosted.
FileItem FileView::fileItemOf(const shellfs::FileEntry &e) const
{
    FileItem item;
    item.text[FileItem::Name] = shellfs::shownName(e.name);
    item.text[FileItem::Size] = m_texts.size(e.size);
    item.text[FileItem::Type] = shellfs::typeName(e);
    item.text[FileItem::Modified] = m_texts.generalDate(e.modified);
    item.text[FileItem::Created] = m_texts.generalDate(e.created);
    item.text[FileItem::Changed] = changedText(e.modified, e.created);
    item.text[FileItem::Folder] = e.parent;
    item.text[FileItem::SortedSize] = m_texts.padded(e.size);
    item.text[FileItem::SortedModified] = m_texts.sortableDate(e.modified);
    item.text[FileItem::SortedCreated] = m_texts.sortableDate(e.created);
    item.text[FileItem::RealName] = e.name;
    item.text[FileItem::SortName] = e.name;
    item.ghosted = e.attributes & shellfs::attr::Hidden;
    return item;
}

int FileView::addFileItem(const QString &path)
{
    return addFileEntry(shellfs::FileEntry::of(path), path);
}

int FileView::addFileEntry(const shellfs::FileEntry &e, const QString &path)
{
    // Returns 0 and adds nothing for a missing entry, a folder, an attribute the settings forbid,
    // or a host cancel. Only a cancel sets m_addCancelled, which halts a running search.
    if (!e.exists || e.isFolder)
        return 0;
    if (!attributesAllowed(e.attributes))
        return 0;
    if (raiseBeforeAddItem(path)) {
        m_addCancelled = true;
        return 0;
    }
    if (m_model->count() == 0)
        showMessage({});
    FileItem item = fileItemOf(e);
    setFileItemIcon(item, e.path);
    return finishAdd(std::move(item));
}

int FileView::addFolderItem(const QString &path)
{
    // The host is asked before the entry is read. addFolderEntry itself never asks, so listFolder
    // and searchFolder raise the event before calling it.
    if (raiseBeforeAddItem(path))
        return 0;
    return addFolderEntry(shellfs::FileEntry::of(path));
}

int FileView::addFolderEntry(const shellfs::FileEntry &e)
{
    if (!e.exists || !e.isFolder)
        return 0;
    // The file system root and volume roots skip the attribute filter and are never ghosted.
    const bool root = e.path == QStringLiteral("/") || shellfs::Volumes::find(e.path);
    if (!root && !attributesAllowed(e.attributes))
        return 0;
    if (m_model->count() == 0)
        showMessage({});
    FileItem item;
    item.text[FileItem::Name] = folderDisplayName(e.path);
    // Folders share one image, loaded once under FolderType; loadItemImage may change the key to
    // the type it reads.
    QString key = shellfs::FolderType;
    if (!m_image16.contains(key))
        loadItemImage(e.path, key);
    item.smallIcon = key;
    item.icon = key;
    if (!root)
        item.ghosted = e.attributes & shellfs::attr::Hidden;
    // The file count is always taken, because SortedSize orders folders by it. The visible size
    // and date columns are filled only with m_showFolderDetails.
    const int files = shellfs::folderCounts(e.path).files;
    if (m_showFolderDetails) {
        item.text[FileItem::Size] = QString::number(files);
        item.text[FileItem::Created] = m_texts.generalDate(e.created);
        item.text[FileItem::Modified] = m_texts.generalDate(e.modified);
        item.text[FileItem::Changed] = changedText(e.modified, e.created);
    }
    item.text[FileItem::Type] = shellfs::FolderType;
    item.text[FileItem::SortedSize] = m_texts.padded(files);
    item.text[FileItem::SortedModified] = m_texts.sortableDate(e.modified);
    item.text[FileItem::SortedCreated] = m_texts.sortableDate(e.created);
    item.text[FileItem::Folder] = e.parent;
    item.text[FileItem::RealName] = e.name.isEmpty() ? e.path : e.name;
    // A leading space puts folders ahead of names that start with a printable character in a plain
    // text sort.
    item.text[FileItem::SortName] = u' ' + item.text[FileItem::Name];
    const int index = m_model->add(std::move(item));
    // add returns a one-based index, hence row index - 1.
    m_lastAddedItem = QPersistentModelIndex(m_model->index(index - 1, 0));
    qint32 reported = index;
    emit afterAddItem(reported);
    return index;
}

int FileView::addDriveItem(const shellfs::Volume &volume)
{
    if (raiseBeforeAddItem(volume.rootPath))
        return 0;
    FileItem item;
    item.text[FileItem::Name] = driveDisplayName(volume);
    QString key = driveTypeName(volume);
    if (!m_image16.contains(key))
        loadItemImage(volume.rootPath, key);
    item.smallIcon = key;
    item.icon = key;
    item.text[FileItem::RealName] = volume.rootPath;
    return finishAdd(item);
}

int FileView::addPathItem(const QString &path)
{
    // Anything nowAt does not call a file goes to addFolderItem, including a path that is gone.
    // addFolderItem raises BeforeAddItem and then returns 0 for a path that does not exist.
    if (FileViewLogic::nowAt(path) == FileViewLogic::Now::File)
        return addFileItem(path);
    return addFolderItem(path);
}

void FileView::setFileItemIcon(FileItem &item, const QString &path)
{
    // Ordinary extensions share one image, loaded the first time it is needed. Per-file keys are
    // loaded every time, because loadItemImage stores them under the file's own name.
    QString key = extensionOf(path);
    if (!isPerFileKey(key)) {
        if (!m_image16.contains(key))
            loadItemImage(path, key);
    } else {
        loadItemImage(path, key);
    }
    item.smallIcon = key;
    item.icon = key;
}

void FileView::loadItemImage(const QString &path, QString &key)
{
    const bool isFile = QFileInfo(path).isFile();
    for (ImageList *list : {&m_image16, &m_image32}) {
        QPixmap pm;
        QString type;
        if (!loadShellIcon(path, list == &m_image32, pm, type, false))
            continue;
        key = type;
        // A per-file image is stored under the file name and tagged ExeTag, so purgeFileImages
        // drops it at the next listing. If a size fails to load, key is left as it was.
        if (isFile && isPerFileKey(key)) {
            key = QFileInfo(path).fileName();
            list->add(key, pm, ExeTag);
        } else {
            list->add(key, pm);
        }
    }
    m_model->imagesChanged();
}

void FileView::purgeFileImages()
{
    // Both lists are purged before the test. Written as a || b, the second purge would be skipped
    // whenever the first removed something.
    const bool a = m_image16.removeTagged(ExeTag);
    const bool b = m_image32.removeTagged(ExeTag);
    if (a || b)
        m_model->imagesChanged();
}

void FileView::sortColumn(int index)
{
    // index is one-based. Every header icon is cleared so that only the sorted column shows one.
    if (index < 1 || index > FileItem::ColumnCount)
        return;
    for (int c = 0; c < FileItem::ColumnCount; ++c)
        m_model->setHeaderIcon(c, {});
    const QString tag = QString::fromLatin1(HeaderTags[index - 1]);
    const int number = tag.isEmpty() ? index : tag.toInt();
    bool descending = false;
    // Choosing the column whose number matches the current key flips the direction; any other
    // column sorts ascending. Example: column 2 maps to 8, and with sortKey 7 that is 7 + 1, so
    // the order flips.
    if (number == m_model->sortKey() + 1) {
        descending = !m_model->descending();
        m_model->setHeaderIcon(index - 1, descending ? QStringLiteral("SortUp") : QStringLiteral("SortDown"));
    } else {
        m_model->setHeaderIcon(index - 1, QStringLiteral("SortDown"));
    }
    m_model->sortBy(number - 1, descending);
}

void FileView::setPathRoot(const QString &root)
{
    m_logic.settings.pathRoot = root;
    notify(QStringLiteral("PathRoot"));
    m_path = root;
    paintList();
}

void FileView::setLimitToRoot(bool on)
{
    m_logic.settings.limitToRoot = on;
    notify(QStringLiteral("LimitToRoot"));
}

void FileView::setShowFolders(bool on)
{
    m_logic.settings.showFolders = on;
    notify(QStringLiteral("ShowFolders"));
    paintList();
}

void FileView::clearList()
{
    m_selection->clear();
    m_model->clear();
    m_texts.clear();
}

void FileView::paintList()
{
    if (designMode()) {
        clearList();
        showMessage(objectName() + QStringLiteral(": PathRoot set to '") + m_logic.settings.pathRoot + u'\'');
        return;
    }
    bool cancel = false;
    emit changedFolder(cancel);
    if (cancel)
        return;
    emit beforePaint(cancel);
    if (cancel)
        return;
    // Each listing and search loop compares its generation with this one and stops once it is
    // stale. The QPointer notices if the widget is deleted while host handlers or events run.
    const int generation = ++m_generation; // stops a listing or search still yielding
    const QPointer<FileView> self(this);
    clearList();
    purgeFileImages();
    // My Documents is listed through its real path, which then becomes m_path.
    if (sameName(m_path, myDocuments())) {
        m_path = m_myDocumentsPath;
        listFolder(generation);
    } else if (sameName(m_path, myComputer())) {
        listMyComputer();
    } else if (sameName(m_path, myFolders())) {
        listMyFolders();
    } else if (m_path.isEmpty()) {
        return;
    } else {
        listFolder(generation);
    }
    if (self && !stale(generation))
        finishPaint();
}

void FileView::listFolder(int generation)
{
    m_listing = true;
    showMessage({});
    if (!shellfs::isRealFolder(m_path) || !QDir::isAbsolutePath(m_path)) {
        showMessage(QStringLiteral("Folder '") + m_path + QStringLiteral("' does not exist."));
        return;
    }
    const QString folder = m_path;
    const shellfs::Volumes::Snapshot volumes;
    QPointer<FileView> self(this);
    // Every long step lets the window paint; a newer listing stops this one.
    ThrottleClock clock;
    // Runs pending events through ThrottleClock::doEvents and reports whether this listing may go
    // on. folderEntries, folderSize and the loop below all check it.
    const auto going = [this, self, generation, &clock] {
        clock.doEvents();
        return self && !stale(generation);
    };
    const QList<shellfs::FileEntry> entries = shellfs::folderEntries(folder, going);
    if (!self || stale(generation))
        return;
    m_totalSize = shellfs::folderSize(folder, entries, going);
    if (!self || stale(generation))
        return;
    // order holds pointers into entries, so entries must outlive it; both are locals of this call.
    const QList<FileViewLogic::Listed> order = m_logic.listingOrder(entries);
    m_model->reserve(int(order.size()));
    // The views take the new items in steps that double: a long list is laid
    // out a few times, not again at every turn.
    m_model->hold(true);
    for (const FileViewLogic::Listed &listed : order) {
        const shellfs::FileEntry &e = *listed.entry;
        if (listed.asFolder) {
            // Folders are offered to the host here because addFolderEntry does not ask;
            // addFileEntry asks by itself.
            if (!raiseBeforeAddItem(e.path))
                addFolderEntry(e);
        } else {
            addFileEntry(e, e.path);
        }
        showListingStep();
        if (!going())
            return; // a newer listing or the end of the view: the items are not ours
    }
    m_model->hold(false);
    m_listing = false;
}

void FileView::showListingStep()
{
    // Held items are released once they reach the larger of the shown rows and 256. That gives 256
    // first, then 256 more at 256 rows, then 512 at 512 rows, each batch doubling the list.
    if (m_model->heldCount() >= std::max(m_model->rowCount(), FirstListingStep))
        m_model->showHeld();
}

void FileView::listMyFolders()
{
    // The host fills m_myFoldersList only when it is empty; later listings reuse it.
    if (m_myFoldersList.isEmpty())
        emit needMyFolders(m_myFoldersList);
    qint64 total = 0;
    m_myFoldersEntry.clear();
    m_myFoldersShown = true;
    clearList();
    for (const QString &entry : std::as_const(m_myFoldersList)) {
        if (entry.isEmpty())
            continue;
        // An entry that is not an absolute real folder gets a placeholder item. The host is not
        // asked about it and gets no AfterAddItem.
        if (shellfs::isRealFolder(entry) && QDir::isAbsolutePath(entry)) {
            total += shellfs::folderSize(entry);
            addFolderItem(entry);
        } else {
            FileItem item;
            item.text[FileItem::Name] = entry + QStringLiteral(" (Unavailable)");
            item.icon = item.smallIcon = QStringLiteral("FolderUnavailable");
            item.text[FileItem::SortName] = u' ' + entry;
            m_model->add(item);
        }
    }
    m_totalSize = total;
}

void FileView::listMyComputer()
{
    for (const shellfs::Volume &v : shellfs::Volumes::list())
        addDriveItem(v);
}

void FileView::finishPaint()
{
    if (m_model->count() == 0) {
        // With no items there is no current item. The empty-folder text appears only when no other
        // message, such as a missing folder, is already showing.
        m_itemIndex = 0;
        if (m_message->text().isEmpty())
            showMessage(QStringLiteral("There are no items to show in this folder."));
    } else {
        m_itemIndex = 1;
        showMessage({});
    }
    m_texts.clear(); // the items keep the texts they share
    emit afterPaint();
}

void FileView::showMessage(const QString &message)
{
    if (message.isEmpty()) {
        m_message->clear();
        m_message->hide();
        return;
    }
    QAbstractItemView *list = currentView();
    m_message->setFont(m_listFiles->font());
    QPalette p = m_message->palette();
    p.setColor(QPalette::Base, list->palette().color(QPalette::Base));
    p.setColor(QPalette::Text, list->palette().color(QPalette::Text));
    m_message->setPalette(p);
    m_message->setText(message);
    // A font sized in pixels has no point size, so 9 points is assumed.
    const int pointSize = m_listFiles->font().pointSize() > 0 ? m_listFiles->font().pointSize() : 9;
    // Positions are in twips. View 3 gets a top of 180 plus 30 per point, which is 450 twips at 9
    // points; other views use 120.
    const int top = m_view == 3 ? gui::twipsToPixels(180 + 30 * pointSize) : gui::twipsToPixels(120);
    m_message->setGeometry(gui::twipsToPixels(120), top, std::max(0, m_listFiles->width() - gui::twipsToPixels(240)),
                           m_message->sizeHint().height());
    m_message->show();
    m_message->raise();
}

QVariant FileView::goUp()
{
    // upTarget gives no value when Up would leave the allowed root, and then nothing happens. The
    // result is always an empty variant.
    if (const std::optional<QString> parent = m_logic.upTarget(m_path, m_myFoldersEntry, m_myDocumentsPath)) {
        m_path = *parent;
        paintList();
    }
    return {};
}

} // namespace hv::controls::shell
