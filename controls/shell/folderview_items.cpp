// FolderView: the node and image members a host reads and sets.
#include "controls/shell/folderview.h"
#include "controls/shell/folderview_p.h"

#include "platform/shellfs/fileentry.h"
#include "platform/shellfs/fileoperations.h"
#include "platform/values/error.h"

#include <QAbstractItemView>
#include <QFileInfo>
#include <QTimer>
#include <QTreeWidget>

namespace hv::controls::shell {

using namespace folderview_p;

// Always raises: SetNotPermitted in design mode and SetNotSupportedAtRunTime otherwise. The
// setters of read-only members call it.
void FolderView::requireReadOnly() const
{
    raiseError(designMode() ? errnum::SetNotPermitted : errnum::SetNotSupportedAtRunTime);
}

void FolderView::setAllowHiddenFolders(bool on)
{
    // Nodes already shown stay; the flag applies to folders added by later fills.
    m_allowHidden = on;
    notify(QStringLiteral("AllowHiddenFolders"));
}

void FolderView::setAllowSystemFolders(bool on)
{
    // Like the hidden flag, this applies only to later fills.
    m_allowSystem = on;
    notify(QStringLiteral("AllowSystemFolders"));
}

void FolderView::setAutoFillSubFolders(bool on)
{
    // fillExpandedNode reads this when a node is next expanded.
    m_autoFill = on;
    notify(QStringLiteral("AutoFillSubFolders"));
}

void FolderView::setBackColor(quint32)
{
    requireReadOnly();
}

void FolderView::setForeColor(quint32 color)
{
    m_foreColor = color;
    applyForeColor();
    notify(QStringLiteral("ForeColor"));
}

void FolderView::setImageCount(qint32)
{
    requireReadOnly();
}

void FolderView::setImageIndex(qint32 index)
{
    // The index is not range-checked here; the image members check it when they read it.
    requireRunMode();
    m_imageIndex = index;
    notify(QStringLiteral("ImageIndex"));
}

QString FolderView::imageTag() const
{
    return isValidImageIndex(m_imageIndex) ? m_image16.at(m_imageIndex)->tag : QString();
}

// An index that names no image leaves everything unchanged.
void FolderView::setImageTag(const QString &tag)
{
    requireRunMode();
    if (!isValidImageIndex(m_imageIndex))
        return;
    m_image16.at(m_imageIndex)->tag = tag;
    m_imageTagStored = tag;
    notify(QStringLiteral("ImageTag"));
}

QString FolderView::imageKey() const
{
    return isValidImageIndex(m_imageIndex) ? m_image16.at(m_imageIndex)->key : QString();
}

void FolderView::setImageKey(const QString &key)
{
    requireRunMode();
    if (!isValidImageIndex(m_imageIndex))
        return;
    // Keys stay unique: a key another image holds is refused.
    const int holder = m_image16.indexOf(key);
    // An empty key is refused too.
    if (key.isEmpty() || (holder > 0 && holder != m_imageIndex))
        raiseError(ImageList::KeyNotUnique, QStringLiteral("Key is not unique in collection"));
    m_image16.setKey(m_imageIndex, key);
    m_imageKeyStored = key;
    notify(QStringLiteral("ImageKey"));
}

qint32 FolderView::imageAddNew(const QVariant &image, const QString &key)
{
    const QPixmap picture = image.value<QPixmap>();
    // The picture is scaled to fit 16 by 16 and keeps its shape, so 32 by 24 becomes 16 by 12.
    const int failure = m_image16.add(key, picture.isNull() ? QPixmap() : picture.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // Returns the list's nonzero failure code, or the image count after the add.
    return failure != 0 ? failure : m_image16.count();
}

QVariant FolderView::imageRemove(const QVariant &keyOrIndex)
{
    return m_image16.remove(keyOrIndex);
}

qint32 FolderView::refreshInterval() const
{
    return m_refreshTimer->interval();
}

void FolderView::setRefreshInterval(qint32 ms)
{
    // A negative interval is stored as 0. Zero or less stops the timer; a positive interval starts
    // it, or restarts it if it is running.
    m_refreshTimer->setInterval(qMax(0, ms));
    if (ms > 0)
        m_refreshTimer->start();
    else
        m_refreshTimer->stop();
    notify(QStringLiteral("RefreshInterval"));
}

// Returns the parent's index, or 0 when nothing is selected or the selection is a top-level node.
qint32 FolderView::goUp()
{
    QTreeWidgetItem *selected = selectedNode();
    QTreeWidgetItem *parent = selected ? selected->parent() : nullptr;
    if (!parent)
        return 0;
    selectNode(parent);
    setPathFromNode(parent);
    return indexOf(parent);
}

void FolderView::setItemIndex(qint32 index)
{
    requireRunMode();
    // An invalid index is stored as 0 and raises no error.
    m_itemIndex = isValidItemIndex(index) ? index : 0;
    notify(QStringLiteral("ItemIndex"));
}

QString FolderView::itemTag() const
{
    QTreeWidgetItem *n = node(m_itemIndex);
    return n ? n->data(0, TagRole).toString() : QString();
}

void FolderView::setItemTag(const QString &tag)
{
    requireRunMode();
    if (QTreeWidgetItem *n = node(m_itemIndex)) {
        n->setData(0, TagRole, tag);
        notify(QStringLiteral("ItemTag"));
    }
}

bool FolderView::itemExpanded() const
{
    QTreeWidgetItem *n = node(m_itemIndex);
    return n && n->isExpanded();
}

void FolderView::setItemExpanded(bool on)
{
    requireRunMode();
    if (QTreeWidgetItem *n = node(m_itemIndex)) {
        n->setExpanded(on);
        notify(QStringLiteral("ItemExpanded"));
    }
}

QString FolderView::itemIcon() const
{
    QTreeWidgetItem *n = node(m_itemIndex);
    return n ? n->data(0, ImageRole).toString() : QString();
}

void FolderView::setItemIcon(const QString &key)
{
    requireRunMode();
    if (QTreeWidgetItem *n = node(m_itemIndex)) {
        n->setData(0, ImageRole, key);
        applyNodeIcon(n);
        notify(QStringLiteral("ItemIcon"));
    }
}

void FolderView::setItemCount(qint32)
{
    requireReadOnly();
}

QString FolderView::itemName() const
{
    const QString key = keyOf(node(m_itemIndex));
    if (!shellfs::isRealFolder(key))
        return {};
    // Empty for a path that isn't a real folder and for a drive root; otherwise it is the last
    // part of the path.
    return shellfs::Volumes::find(key) ? QString() : QFileInfo(key).fileName();
}

// Renames the folder of the node at m_itemIndex and updates its label and key. A drive, a refused
// name or a failed rename raises an error, and nothing changes on the node.
void FolderView::setItemName(const QString &name)
{
    requireRunMode();
    QTreeWidgetItem *n = node(m_itemIndex);
    const QString key = keyOf(n);
    if (!n || !shellfs::isRealFolder(key))
        return;
    // A drive's mount point is not renamed.
    if (shellfs::Volumes::find(key))
        raiseError(errnum::InvalidProcedureCall);
    const QString refused = shellfs::checkNewName(name);
    if (!refused.isEmpty())
        raiseError(52, refused);
    const QString failure = shellfs::renameEntry(key, name);
    if (!failure.isEmpty())
        raiseError(58, failure);
    n->setText(0, name);
    setKey(n, shellfs::joinPath(shellfs::parentPath(key), name));
    notify(QStringLiteral("ItemName"));
}

QString FolderView::itemDisplayName() const
{
    QTreeWidgetItem *n = node(m_itemIndex);
    return n ? n->text(0) : QString();
}

void FolderView::setItemDisplayName(const QString &name)
{
    requireRunMode();
    if (QTreeWidgetItem *n = node(m_itemIndex)) {
        // Only the label changes; the key and the folder on disk stay as they are.
        n->setText(0, name);
        notify(QStringLiteral("ItemDisplayName"));
    }
}

bool FolderView::itemSelected() const
{
    QTreeWidgetItem *n = node(m_itemIndex);
    return n && n->isSelected();
}

void FolderView::setItemSelected(bool on)
{
    requireRunMode();
    if (QTreeWidgetItem *n = node(m_itemIndex)) {
        if (on)
            selectNode(n);
        else
            n->setSelected(false);
        notify(QStringLiteral("ItemSelected"));
    }
}

QString FolderView::itemPath() const
{
    return keyOf(node(m_itemIndex));
}

void FolderView::setItemPath(const QString &)
{
    requireReadOnly();
}

void FolderView::setPath(const QString &path)
{
    requireRunMode();
    if (sameText(path, m_path))
        return;
    // With no node for that key, the selection is cleared but m_path is still set. changedFolder
    // is not emitted here.
    if (QTreeWidgetItem *n = m_byKey.value(path))
        selectNode(n);
    else
        m_tree->clearSelection();
    m_path = path;
    notify(QStringLiteral("Path"));
}

void FolderView::setMousePointer(qint16 pointer)
{
    m_mousePointer = pointer;
    static const QHash<int, Qt::CursorShape> shapes = {
        {1, Qt::ArrowCursor},     {2, Qt::CrossCursor},     {3, Qt::IBeamCursor},    {5, Qt::SizeAllCursor},
        {6, Qt::SizeBDiagCursor}, {7, Qt::SizeVerCursor},   {8, Qt::SizeFDiagCursor}, {9, Qt::SizeHorCursor},
        {10, Qt::UpArrowCursor},  {11, Qt::WaitCursor},     {12, Qt::ForbiddenCursor}, {13, Qt::BusyCursor},
        {14, Qt::WhatsThisCursor}, {15, Qt::SizeAllCursor}};
    // Pointer 99 uses the custom icon when one is set. The listed numbers map to shapes, and
    // anything else, including 99 without an icon, goes back to the default cursor.
    if (pointer == 99 && !m_mouseIcon.isNull())
        m_tree->viewport()->setCursor(QCursor(m_mouseIcon));
    else if (shapes.contains(pointer))
        m_tree->viewport()->setCursor(shapes.value(pointer));
    else
        m_tree->viewport()->unsetCursor();
    notify(QStringLiteral("MousePointer"));
}

void FolderView::setMouseIcon(const QPixmap &icon)
{
    m_mouseIcon = icon;
    // The icon is applied now only if pointer 99 is already chosen; otherwise a later
    // setMousePointer(99) uses it.
    if (m_mousePointer == 99 && !icon.isNull())
        m_tree->viewport()->setCursor(QCursor(icon));
    notify(QStringLiteral("MouseIcon"));
}

QTreeWidgetItem *FolderView::selectedNode() const
{
    const QList<QTreeWidgetItem *> selected = m_tree->selectedItems();
    // Gives the first selected item, or null when none is selected.
    return selected.isEmpty() ? nullptr : selected.first();
}

void FolderView::selectNode(QTreeWidgetItem *node)
{
    if (!node)
        return;
    m_tree->setCurrentItem(node);
    node->setSelected(true);
    // The icon is applied again after the node is selected.
    applyNodeIcon(node);
}

qint32 FolderView::selectedItem() const
{
    return indexOf(selectedNode());
}

void FolderView::setSelectedItem(qint32 index)
{
    // An index that names no node is ignored without an error or a notify.
    if (QTreeWidgetItem *n = node(index)) {
        selectNode(n);
        notify(QStringLiteral("SelectedItem"));
    }
}

} // namespace hv::controls::shell
