// FileView: the item and image members a host reads and sets.
#include "controls/shell/fileview.h"
#include "controls/shell/fileview_p.h"

#include "platform/shellfs/fileentry.h"
#include "platform/shellfs/fileoperations.h"
#include "platform/values/error.h"

#include <QItemSelectionModel>
#include <QTemporaryDir>

namespace hv::controls::shell {

using namespace fileview_p;

// Moves the cursor that every Item* member reads and writes. An index the model rejects is ignored
// without an error, so the cursor stays where it was. Item numbers are one-based: itemSelected
// looks up row m_itemIndex - 1.
void FileView::setItemIndex(qint32 index)
{
    requireRunMode();
    if (!m_model->isValid(index))
        return;
    m_itemIndex = index;
    notify(QStringLiteral("ItemIndex"));
}

// The count can only be read. readOnly raises one error in design mode and another at run time,
// and does not return.
void FileView::setItemCount(qint32)
{
    readOnly(designMode());
}

QString FileView::itemDisplayName() const
{
    // Returns the Name column, the text on screen, which can differ from RealName. With no valid
    // current item the result is empty.
    return m_model->isValid(m_itemIndex) ? m_model->item(m_itemIndex).text[FileItem::Name] : QString();
}

void FileView::setItemDisplayName(const QString &name)
{
    requireRunMode();
    if (!m_model->isValid(m_itemIndex))
        return;
    // Only the shown text changes; RealName and the file on disk stay as they were.
    m_model->setText(m_itemIndex, FileItem::Name, name);
    notify(QStringLiteral("ItemDisplayName"));
}

QString FileView::itemName() const
{
    return m_model->isValid(m_itemIndex) ? m_model->item(m_itemIndex).text[FileItem::RealName] : QString();
}

void FileView::setItemName(const QString &name)
{
    requireRunMode();
    if (!m_model->isValid(m_itemIndex))
        return;
    // The row and its shown text are saved first, so the catch below can put the old text back on
    // that same row.
    const int index = m_itemIndex;
    const QString shown = m_model->item(index).text[FileItem::Name];
    m_model->setText(index, FileItem::Name, name);
    QString newName = name;
    try {
        // renameItem runs with the new text already in the Name column. If it raises, the old text
        // is restored and the error is rethrown, so ItemName is only notified after a rename that
        // worked.
        renameItem(newName, false);
    } catch (const RaisedError &) {
        // The file kept its name: so does the item on screen.
        m_model->setText(index, FileItem::Name, shown);
        throw;
    }
    notify(QStringLiteral("ItemName"));
}

QString FileView::itemPath() const
{
    // Joins the listed folder with RealName, not with the shown name.
    return m_model->isValid(m_itemIndex) ? shellfs::joinPath(m_path, m_model->item(m_itemIndex).text[FileItem::RealName]) : QString();
}

void FileView::setItemPath(const QString &)
{
    readOnly(designMode());
}

qint32 FileView::itemSize() const
{
    if (!m_model->isValid(m_itemIndex))
        return 0;
    bool ok = false;
    // Reads SortedSize, the form kept for sorting, not the display text. For a folder that column
    // holds its file count, and a drive item leaves it empty, which fails to parse.
    const qint64 n = m_model->item(m_itemIndex).text[FileItem::SortedSize].toLongLong(&ok);
    // A text that does not parse, a negative value or one above the qint32 maximum gives 0. A file
    // of 2147483648 bytes or more therefore reads as 0.
    return ok && n >= 0 && n <= std::numeric_limits<qint32>::max() ? qint32(n) : 0;
}

void FileView::setItemSize(qint32)
{
    readOnly(designMode());
}

QString FileView::itemType() const
{
    return m_model->isValid(m_itemIndex) ? m_model->item(m_itemIndex).text[FileItem::Type] : QString();
}

void FileView::setItemType(const QString &)
{
    readOnly(designMode());
}

QString FileView::itemIcon() const
{
    return m_model->isValid(m_itemIndex) ? m_model->item(m_itemIndex).icon : QString();
}

void FileView::setItemIcon(const QString &key)
{
    requireRunMode();
    // The key must already be in the large image list; the small icon is kept as it is.
    if (!m_model->isValid(m_itemIndex) || !m_image32.contains(key))
        return;
    m_model->setIcons(m_itemIndex, key, m_model->item(m_itemIndex).smallIcon);
    m_itemIconStored = key;
    notify(QStringLiteral("ItemIcon"));
}

QString FileView::itemSmallIcon() const
{
    return m_model->isValid(m_itemIndex) ? m_model->item(m_itemIndex).smallIcon : QString();
}

void FileView::setItemSmallIcon(const QString &key)
{
    requireRunMode();
    // The key is checked against the small image list, and the large icon is kept.
    if (!m_model->isValid(m_itemIndex) || !m_image16.contains(key))
        return;
    m_model->setIcons(m_itemIndex, m_model->item(m_itemIndex).icon, key);
    m_itemSmallIconStored = key;
    notify(QStringLiteral("ItemSmallIcon"));
}

bool FileView::itemSelected() const
{
    return m_model->isValid(m_itemIndex) && m_selection->isRowSelected(m_itemIndex - 1, {});
}

void FileView::setItemSelected(bool on)
{
    requireRunMode();
    if (!m_model->isValid(m_itemIndex))
        return;
    selectItem(m_itemIndex, on);
    notify(QStringLiteral("ItemSelected"));
}

QString FileView::itemTag() const
{
    return m_model->isValid(m_itemIndex) ? m_model->item(m_itemIndex).tag : QString();
}

void FileView::setItemTag(const QString &tag)
{
    requireRunMode();
    if (!m_model->isValid(m_itemIndex))
        return;
    m_model->setTag(m_itemIndex, tag);
    notify(QStringLiteral("ItemTag"));
}

// Stores the flag only; the current item is neither checked nor changed.
void FileView::setItemBold(bool on)
{
    requireRunMode();
    m_itemBold = on;
    notify(QStringLiteral("ItemBold"));
}

qint32 FileView::selectedItem() const
{
    if (m_model->count() == 0)
        return 0;
    const QModelIndex current = m_selection->currentIndex();
    // The current row wins when it is selected: with row 4 current and selected, the result is 5.
    // Otherwise the first row that selectedRows gives is used.
    if (current.isValid() && m_selection->isRowSelected(current.row(), {}))
        return current.row() + 1;
    const QModelIndexList rows = m_selection->selectedRows();
    // None selected: 0, as for an empty list.
    return rows.isEmpty() ? 0 : rows.first().row() + 1;
}

void FileView::setSelectedItem(qint32 index)
{
    requireRunMode();
    if (!m_model->isValid(index))
        return;
    selectItem(index, true);
    m_selectedItemStored = index;
    notify(QStringLiteral("SelectedItem"));
}

qint32 FileView::itemAddNew(const QString &fileName)
{
    return addPathItem(fileName);
}

qint32 FileView::itemRemove(const QVariant &index)
{
    // With no argument the current item is removed. A number is rounded with qRound, so 2.5
    // removes item 3 and 2.4 removes item 2.
    const int i = index.isValid() ? qRound(index.toDouble()) : m_itemIndex;
    if (!m_model->isValid(i))
        raiseError(35600, QStringLiteral("Index out of bounds"));
    m_model->remove(i);
    return 0;
}

qint32 FileView::itemClear()
{
    clearList();
    // The per-file images tagged ExeTag go with the items; images shared by extension stay.
    purgeFileImages();
    return 0;
}

QString FileView::itemSetupIcon(qint32 index)
{
    if (!m_model->isValid(index))
        return {};
    const QString path = itemFullPath(index);
    const QFileInfo fi(path);
    // A folder or a vanished file keeps its images.
    if (!fi.isFile())
        return m_model->item(index).icon;
    // A copy gets its icon keys from setFileItemIcon, which reloads per-file images. Both keys are
    // then written back and the large key is returned.
    FileItem item = m_model->item(index);
    setFileItemIcon(item, path);
    m_model->setIcons(index, item.icon, item.smallIcon);
    return item.icon;
}

void FileView::setImageSmall(bool on)
{
    requireRunMode();
    m_imageSmall = on;
    notify(QStringLiteral("ImageSmall"));
}

void FileView::setImageIndex(qint32 index)
{
    requireRunMode();
    // The index is not checked here; imageKey and imageTag return an empty text when at() finds no
    // image.
    m_imageIndex = index;
    notify(QStringLiteral("ImageIndex"));
}

qint32 FileView::imageCount() const
{
    // ImageSmall picks the list for every Image* member: m_image16 when on, m_image32 when off.
    return m_imageSmall ? m_image16.count() : m_image32.count();
}

void FileView::setImageCount(qint32)
{
    readOnly(designMode());
}

QString FileView::imageKey() const
{
    const ImageList::Image *image = (m_imageSmall ? m_image16 : m_image32).at(m_imageIndex);
    return image ? image->key : QString();
}

void FileView::setImageKey(const QString &key)
{
    requireRunMode();
    ImageList &list = m_imageSmall ? m_image16 : m_image32;
    // When setKey fails nothing changes. After a change the model is told, because items refer to
    // images by key.
    if (!list.setKey(m_imageIndex, key))
        return;
    m_model->imagesChanged();
    notify(QStringLiteral("ImageKey"));
}

QString FileView::imageTag() const
{
    const ImageList::Image *image = (m_imageSmall ? m_image16 : m_image32).at(m_imageIndex);
    return image ? image->tag : QString();
}

void FileView::setImageTag(const QString &tag)
{
    requireRunMode();
    ImageList::Image *image = (m_imageSmall ? m_image16 : m_image32).at(m_imageIndex);
    if (!image)
        return;
    image->tag = tag;
    notify(QStringLiteral("ImageTag"));
}

qint32 FileView::imageAddNew(const QVariant &image, const QString &key)
{
    ImageList &list = m_imageSmall ? m_image16 : m_image32;
    QPixmap pm;
    // A value that is not a pixmap leaves a null pixmap, which is still handed to add.
    if (image.canConvert<QPixmap>())
        pm = image.value<QPixmap>();
    const int failure = list.add(key, pm);
    // A non-zero failure code from add is returned as it is. On success the result is the new
    // image count.
    if (failure)
        return failure;
    m_model->imagesChanged();
    return list.count();
}

QVariant FileView::imageRemove(const QVariant &keyOrIndex)
{
    const int failure = (m_imageSmall ? m_image16 : m_image32).remove(keyOrIndex);
    if (!failure)
        m_model->imagesChanged();
    return qint32(failure);
}

// Makes sure a small image exists for the extension by letting the icon loader look at an empty
// file named type.<extension>. NewOnly makes the open fail if that path is already taken.
bool FileView::imageLoadFileType(const QString &extension)
{
    // Cleared first so an earlier error is not read as this call's. It is cleared again after
    // loading so that a load error does not stay behind.
    clearError();
    if (extension.isEmpty())
        return false;
    if (m_image16.contains(extension))
        return true;
    // No file is made: a name in a private temporary folder is enough for the
    // MIME type, and the icon comes from the type.
    QTemporaryDir dir;
    if (!dir.isValid())
        return false;
    const QString path = dir.filePath(QStringLiteral("type.") + extension);
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return false;
    }
    QString key = extension;
    loadItemImage(path, key);
    QFile::remove(path);
    clearError();
    // True only if an image is now stored under the extension itself. loadItemImage names the
    // image by the type it reads back, so any other name leaves this false.
    return m_image16.contains(extension);
}

} // namespace hv::controls::shell
