// FolderView: the change check that brings the tree up to date.
#include "controls/shell/folderview.h"
#include "controls/shell/folderview_p.h"

#include "controls/shell/commonfile.h"
#include "platform/shellfs/fileentry.h"
#include "platform/shellfs/fileoperations.h"

#include <QTreeWidget>

namespace hv::controls::shell {

using namespace folderview_p;

void FolderView::refreshTick()
{
    // In design mode the file system is never checked.
    if (!designMode())
        refresh();
}

void FolderView::refresh()
{
    const shellfs::Volumes::Snapshot volumes;
    // A copy is taken because refreshNodeState can remove nodes. Removed nodes stay in the copy,
    // so each is tested against m_live first.
    const QList<QTreeWidgetItem *> present = nodes();
    for (QTreeWidgetItem *n : present)
        if (m_live.contains(n))
            refreshNodeState(n);
    // The list is read again so the second pass sees it with the first pass's removals swept out.
    const QList<QTreeWidgetItem *> now = nodes();
    for (QTreeWidgetItem *n : now) {
        if (!m_live.contains(n))
            continue;
        bool visible = true;
        // A node is visible only when all its ancestors are expanded, and a top-level node always
        // is. Only visible nodes are scanned for new sub-folders, so collapsed branches cause no
        // disk reads.
        for (QTreeWidgetItem *p = n->parent(); p; p = p->parent())
            visible = visible && p->isExpanded();
        if (visible)
            addMissingSubFolders(n);
    }
}

void FolderView::refreshNodeState(QTreeWidgetItem *node)
{
    const QString key = keyOf(node);
    if (key.isEmpty() || isVirtualRootKey(key))
        return;
    shellfs::Volume volume;
    // Entries under myFolders are never removed. A missing folder keeps its node, labelled with
    // its key plus " (Unavailable)" and marked; when the folder returns, it gets its display name
    // and images back. The mark makes each change happen once, not on every tick.
    if (isMyFoldersEntry(node)) {
        const bool exists = shellfs::isRealFolder(key);
        const bool marked = node->data(0, UnavailableRole).toBool();
        if (exists && marked) {
            setFolderImages(node, key);
            node->setText(0, folderDisplayName(key));
            node->setData(0, UnavailableRole, false);
        } else if (!exists && !marked) {
            node->setText(0, key + Unavailable);
            node->setData(0, UnavailableRole, true);
        }
    } else if (shellfs::Volumes::find(key, &volume)) {
        node->setText(0, driveDisplayName(volume));
        setDriveImages(node, volume);
    } else if (!shellfs::isRealFolder(key)) {
        // Any other node whose path no longer exists is removed together with its children.
        removeNode(node);
    }
}

void FolderView::addMissingSubFolders(QTreeWidgetItem *node)
{
    const QString key = keyOf(node);
    // Virtual roots are skipped unless the key equals m_myDocumentsPath exactly.
    if (isVirtualRootKey(key) && key != m_myDocumentsPath)
        return;
    QSet<QString> siblings;
    bool named = false;
    for (const shellfs::FileEntry &sub : subFolders(key)) {
        // Adding a folder can leave this node removed, so the loop stops once the node is no
        // longer live.
        if (!m_live.contains(node))
            return;
        // A path that any node in the tree already holds as its key is skipped.
        if (m_byKey.contains(sub.path))
            continue;
        // Child names are gathered only when the first missing sub-folder shows up, so a node with
        // nothing new costs no walk over its children.
        if (!named) {
            siblings = childNames(node);
            named = true;
        }
        addFolderNode(sub, node, siblings);
    }
}

} // namespace hv::controls::shell
