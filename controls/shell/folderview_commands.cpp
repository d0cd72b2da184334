// FolderView: the folder commands and the label edit.
#include "controls/shell/folderview.h"
#include "controls/shell/folderview_p.h"

#include "controls/shell/clipfile.h"
#include "controls/shell/commonfile.h"
#include "controls/shell/filesys.h"
#include "controls/shell/propertiesdialog.h"
#include "platform/gui/desktop.h"
#include "platform/shellfs/fileentry.h"
#include "platform/shellfs/fileoperations.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QTreeWidget>

namespace hv::controls::shell {

using namespace folderview_p;

// Acts on the node at m_itemIndex, not on the selection. On the My Folders root it adds a watched
// folder by path. An empty key or the My Computer root gives 0. Any other node creates a real
// subfolder, but createSubFolder puts it under the selected node. The result is a node index, and
// 0 means nothing was added.
qint32 FolderView::addNewFolder(const QString &newFolderName)
{
    const QString key = keyOf(node(m_itemIndex));
    if (sameText(key, myFolders()))
        return addMyFolder(newFolderName);
    if (key.isEmpty() || sameText(key, myComputer()))
        return 0;
    return createSubFolder(newFolderName);
}

// Puts a path under the My Folders root. A real folder gets a folder node with its first level of
// subfolders filled. Any other path gets a placeholder node with the unavailable image and
// UnavailableRole set, unless a node with that key already exists. Returns 0 when there is no My
// Folders root or the path is empty.
int FolderView::addMyFolder(const QString &path)
{
    QTreeWidgetItem *root = m_byKey.value(myFolders());
    if (!root || path.isEmpty())
        return 0;
    const QString folder = QDir::cleanPath(path);
    int index = 0;
    if (shellfs::isRealFolder(folder)) {
        index = addFolderNode(folder, root);
        if (QTreeWidgetItem *added = node(index))
            fillSubFolders(added, folder);
        // The index is read again from the node after fillSubFolders has added its children.
        index = indexOf(node(index));
    } else if (!m_byKey.contains(folder)) {
        QTreeWidgetItem *entry = addNode(root, folder, folder + Unavailable);
        setImages(entry, FolderUnavailable, {});
        entry->setData(0, UnavailableRole, true);
        index = indexOf(entry);
    }
    // The path is listed even when no node was added, for example an unavailable path that already
    // has a node.
    m_myFoldersList << folder;
    root->setExpanded(true);
    return index;
}

// Creates a folder inside the selected node's folder. With an empty name a unique name is chosen,
// and the new node is then selected and its label edit opened. A given name is checked first.
// Returns the new node's index, or 0 when the parent is not a real folder, the name is refused,
// the folder can't be made, or no node is added.
int FolderView::createSubFolder(const QString &name)
{
    QTreeWidgetItem *parent = selectedNode();
    const QString parentPath = keyOf(parent);
    if (parentPath.isEmpty() || !shellfs::isRealFolder(parentPath))
        return 0;
    QString path;
    if (name.isEmpty()) {
        path = uniqueFolderName(parentPath, {});
    } else {
        // A name, not a path: it may not climb out of the parent.
        if (!shellfs::checkNewName(name).isEmpty())
            return 0;
        path = shellfs::joinPath(parentPath, name);
    }
    if (!shellfs::makeFolder(path).isEmpty())
        return 0;
    const int index = addFolderNode(path, parent);
    QTreeWidgetItem *added = node(index);
    if (!added)
        return 0;
    qint32 reported = index;
    emit afterAddItem(reported);
    // afterAddItem handlers run before this point; if one removed the node, m_live no longer holds
    // it and no edit is opened.
    if (name.isEmpty() && m_live.contains(added)) {
        parent->setExpanded(true);
        selectNode(added);
        // m_itemIndex follows the new node, so the item members read and set it from now on.
        m_itemIndex = indexOf(added);
        // m_forceEdit is true only while editItem runs and is cleared right after it.
        m_forceEdit = true;
        m_tree->editItem(added, 0);
        m_forceEdit = false;
    }
    return indexOf(added);
}

// Marks the next paste as a move and puts the selected folder's path on the clipboard.
// m_cutPending is set even when the result is false because nothing is selected or the node is a
// virtual root.
QVariant FolderView::cut()
{
    m_cutPending = true;
    const QString path = nodePath(selectedNode());
    return !path.isEmpty() && !isVirtualRootKey(path) && clipboardSetFiles({path});
}

// Same as cut, but the next paste copies.
QVariant FolderView::copy()
{
    m_cutPending = false;
    const QString path = nodePath(selectedNode());
    return !path.isEmpty() && !isVirtualRootKey(path) && clipboardSetFiles({path});
}

QVariant FolderView::paste()
{
    QVariant result;
    // Here nothing is pasted. The result is an empty string when the clipboard holds files and an
    // empty QVariant when it doesn't.
    if (!shellfs::isRealFolder(m_path)) {
        // A root name or a vanished folder takes nothing.
        QStringList files;
        result = clipboardGetFiles(files) ? QVariant(QString()) : QVariant();
    } else {
        // The file layer refuses a folder pasted into itself or below itself.
        result = pasteFiles(m_tree, m_path, !m_cutPending);
    }
    // A cut is used by one paste only; later pastes copy.
    m_cutPending = false;
    refresh();
    return result;
}

// Deletes the selected folder through the file layer, after beforeDelete lets the host cancel.
// Drives and paths that aren't real folders are refused. Returns the deleted path, or an empty
// string in every other case; failures other than a cancel are also shown in a message box.
QVariant FolderView::deleteFolder(bool permanent)
{
    if (nodes().isEmpty())
        return QString();
    QTreeWidgetItem *selected = selectedNode();
    QString path = nodePath(selected);
    if (!selected || shellfs::Volumes::find(path) || !shellfs::isRealFolder(path))
        return QString();
    bool cancel = false;
    emit beforeDelete(cancel, path);
    if (cancel)
        return QString();
    const QString failure = deleteFiles(m_tree, {path}, permanent);
    // "No" to the confirmation is the person's answer, not an error to report.
    if (failure == OperationCancelled)
        return QString();
    if (!failure.isEmpty()) {
        gui::Desktop::message(QStringLiteral("Error deleting folder: ") + failure, gui::Buttons::Ok, gui::Icon::None,
                              QStringLiteral("HVcontrols4"), this);
        return QString();
    }
    removeNode(selected);
    // afterDelete is given its own copy, so the path returned below is the one that was deleted.
    QString deleted = path;
    emit afterDelete(deleted);
    // After the node is removed, m_path follows the selected node, or the current item when
    // nothing is selected.
    m_path = nodePath(selectedNode() ? selectedNode() : m_tree->currentItem());
    emit changedFolder();
    return path;
}

QVariant FolderView::properties()
{
    // A root name or a vanished folder has no properties to show.
    if (!shellfs::isRealFolder(m_path))
        return {};
    PropertiesDialog::showFile(m_path, QFileInfo(m_path).fileName(), this);
    return {};
}

// Replaces the data with a file list of the selected folder. If the tree has no nodes, the data is
// left as it was given.
void FolderView::setDragData(QMimeData *data)
{
    if (nodes().isEmpty())
        return;
    data->clear();
    const QString path = nodePath(selectedNode());
    // A virtual root names no file.
    fillFileListData(data, isVirtualRootKey(path) || path.isEmpty() ? QStringList() : QStringList{path});
}

void FolderView::startRename()
{
    // Label edit starts here only when m_allowLabelEdit is set.
    if (!m_allowLabelEdit)
        return;
    if (QTreeWidgetItem *selected = selectedNode())
        m_tree->startEdit(selected);
}

// Says whether an edit may begin: never on a drive node, and otherwise unless a beforeLabelEdit
// handler cancels it. Resetting m_dragMoveCountdown to 2 means mouseMoved needs three more moves
// with the button down before it starts a drag.
bool FolderView::labelEditStarting()
{
    m_dragMoveCountdown = 2;
    if (shellfs::Volumes::find(nodePath(selectedNode())))
        return false;
    bool cancel = false;
    emit beforeLabelEdit(cancel);
    return !cancel;
}

// Returns false when the view is closing, a handler cancels, the node is gone, or the rename is
// refused or fails. It returns true when the folder was renamed and also when the name did not
// change.
bool FolderView::labelEditFinished(QTreeWidgetItem *node, QString &text)
{
    if (m_closing)
        return false;
    bool cancel = false;
    emit afterLabelEdit(cancel, text);
    m_dragMoveCountdown = 2;
    if (cancel || !m_live.contains(node))
        return false;
    // renameSelected works on the node at m_itemIndex, so the index is pointed at the edited node
    // first.
    m_itemIndex = indexOf(node);
    return !renameSelected(text);
}

// Renames the folder of the node at m_itemIndex, then rewrites the keys of that node and of every
// node below it, and m_path. Returns true only when the name is refused or the rename fails, after
// showing the message. It returns false for no change, a drive, a path that isn't a real folder,
// and success.
bool FolderView::renameSelected(const QString &newName)
{
    QTreeWidgetItem *n = node(m_itemIndex);
    const QString key = keyOf(n);
    if (!n || shellfs::Volumes::find(key) || !shellfs::isRealFolder(key))
        return false;
    if (newName == QFileInfo(key).fileName())
        return false;
    const QString name = newName.trimmed();
    if (!shellfs::checkNewName(name).isEmpty() || !shellfs::renameEntry(key, name).isEmpty()) {
        showInvalidNameCharacters(this);
        return true;
    }
    // Example: key "/home/a/old" and name "new" give "/home/a/new". A child key "/home/a/old/x"
    // becomes "/home/a/new" plus mid(key.size()), which is "/x". Because the prefix ends in '/',
    // "/home/a/older" is left alone.
    const QString renamed = shellfs::joinPath(shellfs::parentPath(key), name);
    // The keys below move with the folder.
    const QString prefix = key + u'/';
    for (QTreeWidgetItem *each : QList<QTreeWidgetItem *>(nodes())) {
        const QString k = keyOf(each);
        if (k.startsWith(prefix))
            setKey(each, renamed + k.mid(key.size()));
    }
    setKey(n, renamed);
    // m_path follows the rename when it is the folder itself or a path inside it.
    if (sameText(m_path, key) || m_path.startsWith(prefix))
        m_path = renamed + m_path.mid(key.size());
    return false;
}

} // namespace hv::controls::shell
