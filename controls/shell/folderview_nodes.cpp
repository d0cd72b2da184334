// FolderView: the nodes, their keys and their images.
#include "controls/shell/folderview.h"
#include "controls/shell/folderview_p.h"

#include "controls/shell/commonfile.h"
#include "controls/shell/fileicon.h"
#include "platform/shellfs/fileentry.h"
#include "platform/shellfs/fileoperations.h"

#include <QTreeWidget>

namespace hv::controls::shell {

using namespace folderview_p;

// Case-insensitive equality; isVirtualRootKey uses it, so a root key matches in any letter case.
bool FolderView::sameText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool FolderView::isVirtualRootKey(const QString &key)
{
    return sameText(key, myComputer()) || sameText(key, myFolders()) || sameText(key, myDocuments());
}

QTreeWidgetItem *FolderView::node(int index) const
{
    // 1-based like indexOf: index 1 is the first entry of nodes(), and an index that
    // isValidItemIndex rejects gives null.
    return isValidItemIndex(index) ? nodes().at(index - 1) : nullptr;
}

int FolderView::indexOf(const QTreeWidgetItem *node) const
{
    if (!node)
        return 0;
    // nodes() is called before the validity flag is read because its sweep of removed nodes clears
    // that flag; reading the flag first would keep positions for a list that is about to shrink.
    const QList<QTreeWidgetItem *> &all = nodes();
    // The node-to-position map is rebuilt lazily, only after a sweep has invalidated it, so
    // repeated lookups between changes cost one hash lookup each.
    if (!m_positionsValid) {
        m_positions.clear();
        m_positions.reserve(all.size());
        for (int i = 0; i < all.size(); ++i)
            m_positions.insert(all.at(i), i + 1);
        m_positionsValid = true;
    }
    // An unknown node, including one already removed, gives 0, the same as null.
    return m_positions.value(const_cast<QTreeWidgetItem *>(node), 0);
}

const QList<QTreeWidgetItem *> &FolderView::nodes() const
{
    // Removed nodes leave in one sweep, not one search each.
    if (m_removedPending) {
        m_nodes.removeIf([this](QTreeWidgetItem *n) { return !m_live.contains(n); });
        m_removedPending = false;
        // Removal shifts later positions, so the map is marked stale and the next indexOf rebuilds
        // it.
        m_positionsValid = false;
    }
    return m_nodes;
}

int FolderView::itemCount() const
{
    return int(nodes().size());
}

QString FolderView::keyOf(const QTreeWidgetItem *node) const
{
    return node ? node->data(0, KeyRole).toString() : QString();
}

void FolderView::setKey(QTreeWidgetItem *node, const QString &key)
{
    const QString old = keyOf(node);
    // The old key is dropped from the key map only while it maps to this node, so a rename never
    // unlinks another node that holds the same key.
    if (!old.isEmpty() && m_byKey.value(old) == node)
        m_byKey.remove(old);
    node->setData(0, KeyRole, key);
    // An empty key keeps the node out of the key map, so the node can't be found by key.
    if (!key.isEmpty())
        m_byKey.insert(key, node);
}

QTreeWidgetItem *FolderView::addNode(QTreeWidgetItem *relative, const QString &key, const QString &text,
                                     const std::function<void(QTreeWidgetItem *)> &prepare)
{
    // A non-empty key already in use refuses the node and returns null with nothing created; empty
    // keys may repeat.
    if (!key.isEmpty() && m_byKey.contains(key))
        return nullptr;
    auto *node = new QTreeWidgetItem;
    node->setText(0, text);
    node->setData(0, KeyRole, key);
    // Every node is editable; FolderTree still asks the control before an edit starts unless the
    // edit is forced.
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    // What is set before the node joins the tree costs the view nothing.
    if (prepare)
        prepare(node);
    if (relative)
        relative->addChild(node);
    else
        m_tree->addTopLevelItem(node);
    // Flushes pending removals first, so after the append m_nodes.size() is the new node's 1-based
    // position: with 3 surviving nodes the new one is 4, and a valid map can take it without a
    // rebuild.
    nodes();
    m_nodes.append(node);
    if (m_positionsValid)
        m_positions.insert(node, int(m_nodes.size()));
    // Sweeps and refresh loops test m_live; a node missing from it counts as removed.
    m_live.insert(node);
    if (!key.isEmpty())
        m_byKey.insert(key, node);
    return node;
}

void FolderView::removeNode(QTreeWidgetItem *node)
{
    // Null and already-removed nodes are ignored, which also ends the recursion at children that
    // are already gone.
    if (!node || !m_live.contains(node))
        return;
    // Children go first, depth first. child(0) is taken each time because deleting a child
    // detaches it from its parent, so the count falls to zero.
    while (node->childCount() > 0)
        removeNode(node->child(0));
    m_live.remove(node);
    // The node stays in m_nodes until the next nodes() call sweeps all removed nodes in one pass.
    m_removedPending = true;
    const QString key = keyOf(node);
    // The key entry is dropped only if it still maps here, because setKey may have given the key
    // to another node.
    if (m_byKey.value(key) == node)
        m_byKey.remove(key);
    // A pop-up opened on this node must not keep a pointer to the deleted item.
    if (m_popupNode == node)
        m_popupNode = nullptr;
    delete node;
}

void FolderView::clearNodes()
{
    m_tree->clear();
    m_nodes.clear();
    m_positions.clear();
    // An empty list and an empty map agree, so the map counts as valid without a rebuild.
    m_positionsValid = true;
    m_removedPending = false;
    m_live.clear();
    m_byKey.clear();
    m_popupNode = nullptr;
}

void FolderView::setImages(QTreeWidgetItem *node, const QString &image, const QString &selectedImage)
{
    node->setData(0, ImageRole, image);
    node->setData(0, SelectedImageRole, selectedImage);
    applyNodeIcon(node);
}

void FolderView::applyNodeIcon(QTreeWidgetItem *node)
{
    const QString selected = node->data(0, SelectedImageRole).toString();
    // The selected image is used only while the node is selected and the list holds that image;
    // otherwise the normal image is used. A key the list lacks gives an empty icon.
    const QString key = node->isSelected() && m_image16.contains(selected) ? selected : node->data(0, ImageRole).toString();
    node->setIcon(0, m_image16.contains(key) ? QIcon(m_image16.pixmap(key)) : QIcon());
}

void FolderView::setDriveImages(QTreeWidgetItem *node, const shellfs::Volume &volume)
{
    QString key = driveTypeName(volume);
    // loadShellImages may replace key with the type the shell reports, and the node then takes its
    // images under the replaced key, with "OPEN_" plus it for the open image.
    if (!m_image16.contains(key))
        loadShellImages(volume.rootPath, key);
    setImages(node, key, QStringLiteral("OPEN_") + key);
}

void FolderView::setFolderImages(QTreeWidgetItem *node, const QString &folder)
{
    setFolderImages(node, folder, shellfs::attributesOf(folder));
}

void FolderView::setFolderImages(QTreeWidgetItem *node, const QString &folder, int attributes)
{
    // Every real folder is of the one folder type.
    QString key = (attributes & shellfs::attr::Directory) ? shellfs::FolderType : shellfs::typeName(folder);
    if (!m_image16.contains(key))
        loadShellImages(folder, key);
    // Hidden items get ghosted images, except a path that Volumes::find recognises as a drive,
    // which keeps its normal images whatever its attributes.
    if (!shellfs::Volumes::find(folder) && (attributes & shellfs::attr::Hidden))
        setHiddenImages(node, key);
    else
        setImages(node, key, QStringLiteral("OPEN_") + key);
}

void FolderView::setHiddenImages(QTreeWidgetItem *node, const QString &key)
{
    const QColor keep = Qt::transparent;
    // Two pairs are handled, the closed image and its open variant, each copied under a HIDDEN_
    // name: key X gives HIDDEN_X from X and HIDDEN_OPEN_X from OPEN_X.
    for (const auto &[source, hidden] : {std::pair{key, QStringLiteral("HIDDEN_") + key},
                                         std::pair{QStringLiteral("OPEN_") + key, QStringLiteral("HIDDEN_OPEN_") + key}}) {
        // A ghost is made once per key and reused. A missing source makes no ghost, and the node
        // then holds a key the list lacks, which gives an empty icon.
        if (!m_image16.contains(hidden) && m_image16.contains(source)) {
            // ghostPicture gets a 32-bit image with an alpha channel, whatever the pixmap's own
            // format.
            QImage picture = m_image16.pixmap(source).toImage().convertToFormat(QImage::Format_ARGB32);
            ghostPicture(picture, keep);
            m_image16.add(hidden, QPixmap::fromImage(picture));
        }
    }
    setImages(node, QStringLiteral("HIDDEN_") + key, QStringLiteral("HIDDEN_OPEN_") + key);
}

void FolderView::loadShellImages(const QString &path, QString &key)
{
    QPixmap picture;
    QString type;
    // When the shell gives a closed icon, its type becomes the caller's key. A failed add returns
    // before any open icon is loaded. Otherwise, or when no closed icon came, the open variant is
    // stored under OPEN_ plus the type the shell reports for it.
    if (loadShellIcon(path, false, picture, type)) {
        key = type;
        if (m_image16.add(key, picture) != 0)
            return;
    }
    QPixmap open;
    QString openType;
    if (loadShellIcon(path, false, open, openType, true))
        m_image16.add(QStringLiteral("OPEN_") + openType, open);
}

bool FolderView::isMyFoldersEntry(const QTreeWidgetItem *node) const
{
    // True only for a direct child of the myFolders root; deeper folders don't count.
    return node && node->parent() && keyOf(node->parent()) == myFolders();
}

} // namespace hv::controls::shell
