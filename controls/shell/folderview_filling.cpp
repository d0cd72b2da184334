// FolderView: filling the tree, the roots, the subfolders of an expanded node, and the path a click sets.
#include "controls/shell/folderview.h"
#include "controls/shell/folderview_p.h"

#include "controls/shell/eventthrottle.h"
#include "controls/shell/commonfile.h"
#include "platform/shellfs/fileentry.h"
#include "platform/shellfs/fileoperations.h"

#include <QDir>
#include <QPointer>
#include <QTreeWidget>

namespace hv::controls::shell {

using namespace folderview_p;

// Rebuilds the whole tree from m_pathRoot, unless a beforePaint handler cancels. m_path is reset
// to the root value, whether that is a virtual root name or a folder.
void FolderView::paintTree()
{
    const shellfs::Volumes::Snapshot volumes;
    bool cancel = false;
    emit beforePaint(cancel);
    if (cancel)
        return;
    clearNodes();
    fillTreeRoot();
    m_path = m_pathRoot;
    emit afterPaint();
    emit changedFolder();
}

// Chooses the root from m_pathRoot: one of the three virtual names, compared with sameText, or a
// folder path. Design mode shows only a placeholder labelled with m_pathRoot. A path that isn't a
// real folder leaves the tree and m_rootFolder empty.
void FolderView::fillTreeRoot()
{
    m_rootFolder.clear();
    if (designMode()) {
        clearNodes();
        if (!m_pathRoot.isEmpty()) {
            QTreeWidgetItem *placeholder = addNode(nullptr, {}, m_pathRoot);
            setImages(placeholder, myComputer(), {});
        }
        return;
    }
    if (sameText(m_pathRoot, myComputer())) {
        addMyComputerRoot();
    } else if (sameText(m_pathRoot, myFolders())) {
        addMyFoldersRoot();
    } else if (sameText(m_pathRoot, myDocuments())) {
        addMyDocumentsRoot();
    } else {
        const QString folder = m_pathRoot.isEmpty() ? QString() : QDir::cleanPath(m_pathRoot);
        if (folder.isEmpty() || !shellfs::isRealFolder(folder))
            return;
        m_rootFolder = folder;
        if (QTreeWidgetItem *root = node(addFolderNode(folder, nullptr))) {
            fillSubFolders(root, folder);
            root->setExpanded(true);
        }
    }
}

// Adds one node under the My Computer root for each volume. Only ready volumes whose root is a
// real folder get their first level of subfolders filled.
void FolderView::addMyComputerRoot()
{
    clearNodes();
    QTreeWidgetItem *root = addNode(nullptr, myComputer(), myComputer());
    setImages(root, myComputer(), {});
    for (const shellfs::Volume &volume : shellfs::Volumes::list()) {
        QTreeWidgetItem *drive = node(addDriveNode(volume, root));
        if (drive && volume.ready && shellfs::isRealFolder(volume.rootPath))
            fillSubFolders(drive, volume.rootPath);
    }
    root->setExpanded(true);
}

// Returns the drive node's index, or 0 when a beforeAddItem handler cancels or no node is added.
int FolderView::addDriveNode(const shellfs::Volume &volume, QTreeWidgetItem *relative)
{
    bool cancel = false;
    emit beforeAddItem(cancel);
    if (cancel)
        return 0;
    QTreeWidgetItem *drive = addNode(relative, volume.rootPath, driveDisplayName(volume));
    if (!drive)
        return 0;
    setDriveImages(drive, volume);
    qint32 index = indexOf(drive);
    emit afterAddItem(index);
    return indexOf(drive);
}

// m_myFoldersList starts again with a single empty entry, and addMyFolder appends to it. The root
// is selected and m_itemIndex set, so addNewFolder on a fresh tree goes to addMyFolder.
void FolderView::addMyFoldersRoot()
{
    clearNodes();
    m_myFoldersList = QStringList{QString()};
    QTreeWidgetItem *root = addNode(nullptr, myFolders(), myFolders());
    setImages(root, myFolders(), {});
    selectNode(root);
    m_itemIndex = indexOf(root);
}

void FolderView::addMyDocumentsRoot()
{
    clearNodes();
    QTreeWidgetItem *root = addNode(nullptr, myDocuments(), myDocuments());
    // The node is labelled My Documents but keyed by m_myDocumentsPath. If that path is missing,
    // the node stays without folder images or children.
    setKey(root, m_myDocumentsPath);
    if (!m_myDocumentsPath.isEmpty() && shellfs::isRealFolder(m_myDocumentsPath)) {
        setFolderImages(root, m_myDocumentsPath);
        fillSubFolders(root, m_myDocumentsPath);
        root->setExpanded(true);
    }
}

bool FolderView::isFolderShown(const shellfs::FileEntry &folder) const
{
    // Drive roots and "/" are always shown. Other folders are hidden by the Hidden or System
    // attribute unless the matching flag allows them.
    if (shellfs::Volumes::find(folder.path) || folder.path == QStringLiteral("/"))
        return true;
    if ((folder.attributes & shellfs::attr::Hidden) && !m_allowHidden)
        return false;
    if ((folder.attributes & shellfs::attr::System) && !m_allowSystem)
        return false;
    return true;
}

// Collects the children's labels case-folded, so "Docs" and "docs" count as the same name.
QSet<QString> FolderView::childNames(const QTreeWidgetItem *relative)
{
    QSet<QString> names;
    names.reserve(relative->childCount());
    for (int i = 0; i < relative->childCount(); ++i)
        names.insert(relative->child(i)->text(0).toCaseFolded());
    return names;
}

int FolderView::addFolderNode(const QString &folder, QTreeWidgetItem *relative)
{
    const shellfs::Volumes::Snapshot volumes;
    // The single-folder form builds the sibling set from the node's current children.
    QSet<QString> siblings = relative ? childNames(relative) : QSet<QString>();
    return addFolderNode(shellfs::FileEntry::of(folder), relative, siblings);
}

// Returns the new node's index, or 0 when the folder is hidden, a sibling already has that label
// ignoring case, a handler cancels, or no node is added. siblings gains each added label, so a
// batch of adds that share the set also skips duplicates among itself.
int FolderView::addFolderNode(const shellfs::FileEntry &folder, QTreeWidgetItem *relative, QSet<QString> &siblings)
{
    if (!isFolderShown(folder))
        return 0;
    const QString display = folderDisplayName(folder.path);
    const QString folded = display.toCaseFolded();
    if (relative && siblings.contains(folded))
        return 0;
    bool cancel = false;
    emit beforeAddItem(cancel);
    if (cancel)
        return 0;
    QTreeWidgetItem *added = addNode(relative, folder.path, display, [&](QTreeWidgetItem *node) {
        setFolderImages(node, folder.path, folder.attributes);
    });
    if (!added)
        return 0;
    siblings.insert(folded);
    qint32 index = indexOf(added);
    emit afterAddItem(index);
    return indexOf(added);
}

QList<shellfs::FileEntry> FolderView::subFolders(const QString &folder, const std::function<bool()> &tick) const
{
    QList<shellfs::FileEntry> out;
    // Links to folders are never entered, so a loop of links ends here.
    if (!shellfs::isRealFolder(folder) || shellfs::isPseudoFolder(folder))
        return out;
    const bool underMyComputer = sameText(m_pathRoot, myComputer());
    for (const shellfs::FileEntry &e : shellfs::folderEntries(folder, tick)) {
        // Under My Computer a mount point is its own drive node, not a folder of another.
        if (e.isFolder && !(underMyComputer && shellfs::Volumes::find(e.path)))
            out << e;
    }
    return out;
}

// A one-off fill has its own throttle clock.
void FolderView::fillSubFolders(QTreeWidgetItem *relative, const QString &folder)
{
    ThrottleClock clock;
    fillSubFolders(relative, folder, clock);
}

// Brings a node's children in line with the folder on disk. New subfolders are added, children
// whose folders are gone are removed, and existing children are kept.
void FolderView::fillSubFolders(QTreeWidgetItem *relative, const QString &folder, ThrottleClock &clock)
{
    const shellfs::Volumes::Snapshot volumes;
    const QPointer<FolderView> self(this);
    // The window paints while the folder is read and while its nodes are
    // added; a node removed meanwhile ends the fill.
    const auto going = [&] {
        clock.doEvents();
        return self && m_live.contains(relative);
    };
    const QList<shellfs::FileEntry> subs = subFolders(folder, going);
    // The read runs events, so the view or the node may be gone once it returns.
    if (!self || !m_live.contains(relative))
        return;
    // The tree sorts once when the fill ends, not as each node arrives.
    const SortPause pause(this);
    // Starts from the labels already present, so a refill does not add a second node for a folder
    // that is already shown.
    QSet<QString> siblings = childNames(relative);
    QSet<QString> seen;
    seen.reserve(subs.size());
    for (const shellfs::FileEntry &sub : subs) {
        seen.insert(sub.path);
        addFolderNode(sub, relative, siblings);
        // An early return skips removeVanishedChildren, so a fill that is cut short removes
        // nothing.
        if (!going())
            return;
    }
    removeVanishedChildren(relative, seen);
}

// Pauses nest through a counter. Sorting turns off at the first pause and back on when the last
// one ends. Example: fillExpandedNode's pause wrapping fillSubFolders' pause takes the count 1, 2,
// 1, 0, and the tree sorts only at 0.
FolderView::SortPause::SortPause(FolderView *view) : m_view(view)
{
    if (m_view->m_sortPauses++ == 0)
        m_view->m_tree->setSortingEnabled(false);
}

FolderView::SortPause::~SortPause()
{
    if (m_view && --m_view->m_sortPauses == 0)
        m_view->m_tree->setSortingEnabled(true);
}

void FolderView::removeVanishedChildren(QTreeWidgetItem *relative, const QSet<QString> &seen)
{
    // A child just read from the disk is there: only the others are asked.
    QList<QTreeWidgetItem *> gone;
    // Nodes to remove are collected first, so removing them doesn't shift the child indices this
    // loop walks.
    for (int i = 0; i < relative->childCount(); ++i) {
        const QString key = keyOf(relative->child(i));
        if (!seen.contains(key) && !shellfs::isRealFolder(key))
            gone << relative->child(i);
    }
    for (QTreeWidgetItem *child : gone)
        removeNode(child);
}

// The My Computer and My Folders roots always count as available. Other keys count when they are a
// real folder or a volume.
bool FolderView::isNodeAvailable(const QTreeWidgetItem *node) const
{
    const QString key = keyOf(node);
    return sameText(key, myComputer()) || sameText(key, myFolders()) || shellfs::isRealFolder(key)
           || shellfs::Volumes::find(key);
}

// Refills an expanding node. The two virtual roots are left as they are. A node whose folder is
// unreachable is reported and removed. With m_autoFill, each child is also filled one level ahead.
void FolderView::fillExpandedNode(QTreeWidgetItem *node)
{
    const shellfs::Volumes::Snapshot volumes;
    if (!node || !m_live.contains(node))
        return;
    const QString key = keyOf(node);
    if (sameText(key, myComputer()) || sameText(key, myFolders()))
        return;
    if (!isNodeAvailable(node)) {
        showFolderNotAccessible(key, this);
        removeNode(node);
        return;
    }
    // One clock and one sort for the node and, filled ahead, its children:
    // thousands of small fills neither hold the window nor sort it each.
    const QPointer<FolderView> self(this);
    const SortPause pause(this);
    ThrottleClock clock;
    fillSubFolders(node, key, clock);
    if (self && m_autoFill && m_live.contains(node)) {
        const int n = node->childCount();
        // The children are copied first, because each fill runs events and can remove nodes.
        QList<QTreeWidgetItem *> children;
        for (int i = 0; i < n; ++i)
            children << node->child(i);
        for (QTreeWidgetItem *child : children) {
            if (!self)
                return;
            if (m_live.contains(child))
                fillSubFolders(child, keyOf(child), clock);
        }
    }
}

// Makes the clicked node the current item, refreshes its children when it is a real folder, and
// then sets the path.
void FolderView::nodeClicked(QTreeWidgetItem *node)
{
    if (!node || !m_live.contains(node))
        return;
    m_itemIndex = indexOf(node);
    const QString key = keyOf(node);
    // A virtual root's children are drives and host entries, kept by the
    // refresh pass: only a folder's children are checked against the disk.
    if (shellfs::isRealFolder(key))
        fillSubFolders(node, key);
    // The fill runs events and can remove the node, so it is checked again.
    if (m_live.contains(node))
        setPathFromNode(node);
}

// Makes the node's key the current path and emits changedFolder only when the key is not empty and
// differs from m_path, ignoring case. A key that is no longer reachable is reported, its node
// removed and the drag state reset.
void FolderView::setPathFromNode(QTreeWidgetItem *node)
{
    if (!node || !m_live.contains(node))
        return;
    const QString key = keyOf(node);
    if (key.isEmpty() || sameText(key, m_path))
        return;
    if (isVirtualRootKey(key) || shellfs::isRealFolder(key) || shellfs::Volumes::find(key)) {
        m_path = key;
        emit changedFolder();
        return;
    }
    showFolderNotAccessible(node->text(0), this);
    removeNode(node);
    resetDragState();
}

// There is no check for the same root, so setting it again still rebuilds the tree.
void FolderView::setPathRoot(const QString &root)
{
    m_pathRoot = root;
    paintTree();
    notify(QStringLiteral("PathRoot"));
}

} // namespace hv::controls::shell
