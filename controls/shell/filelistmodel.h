#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <functional>
#include <vector>

namespace hv::controls::shell {

class ImageList;

// One row of the file list: thirteen column texts (the first is the shown
// name), the keys of its large and small image, the host's tag and the pale
// look of a hidden item.
struct FileItem
{
    enum Column {
        Name, Size, Type, Modified, Created, Changed, Folder, SortedSize, SortedModified, SortedCreated,
        RealName, Refresh, SortName, ColumnCount
    };
    QString text[ColumnCount];
    QString icon;
    QString smallIcon;
    QString tag;
    bool ghosted = false;
};

} // namespace hv::controls::shell

Q_DECLARE_TYPEINFO(hv::controls::shell::FileItem, Q_RELOCATABLE_TYPE);

namespace hv::controls::shell {

// The file list's items, addressed by 1-based index in their shown order.
// While sorted, items are kept in the order of one column's text (numbers
// as numbers, other texts ignoring case), and new items go to their place.
//
// A long listing holds its new items back from the views (they count, and
// are addressed, as items at once) and shows them in a few large steps, so
// that a view lays the list out a few times, not at every turn.
class FileListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    FileListModel(const ImageList *small, const ImageList *large, QObject *parent = nullptr);

    int count() const { return int(m_items.size()); }
    bool isValid(int index) const { return index >= 1 && index <= count(); }
    const FileItem &item(int index) const { return at(index - 1); }
    // Index of the added item.
    int add(FileItem item);
    void remove(int index);
    // Removes the items at the given indexes (any order) in contiguous runs,
    // one removal signal per run, each remaining item moved once.
    void removeIndexes(QList<int> indexes);
    void clear();
    void reserve(int count) { m_items.reserve(count); }

    // While holding, added items go to the end and the views do not see them
    // until showHeld(); on a sorted list they go to their places then.
    void hold(bool on);
    bool holding() const { return m_holding; }
    int heldCount() const { return count() - m_shown; }
    void showHeld();
    void setText(int index, int column, const QString &text);
    void setIcons(int index, const QString &icon, const QString &smallIcon);
    void setGhosted(int index, bool ghosted);
    void setTag(int index, const QString &tag);
    // Images were added or removed: the icons are drawn again.
    void imagesChanged();

    int sortKey() const { return m_sortKey; }
    bool descending() const { return m_descending; }
    bool sorted() const { return m_sorted; }
    void sortBy(int key, bool descending);
    void setHeaderIcon(int column, const QString &key);
    QString headerIcon(int column) const { return m_headerIcons[column]; }
    void setLargeIcons(bool large);

    // Decides a label edit: true takes the new text (the shown name).
    std::function<bool(int index, QString &text)> labelEdited;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    static QString caption(int column);

private:
    // While runs are being removed, the removed items wait in a gap of the array.
    const FileItem &at(int row) const { return m_items[row < m_gapAt ? row : row + m_gapSize]; }
    bool lessThan(const FileItem &a, const FileItem &b) const;
    int placeOf(const FileItem &item) const;
    // Puts the items in `order` (old rows, in their new order), moving the
    // persistent indexes with them.
    void reorder(const std::vector<int> &order);

    QList<FileItem> m_items;
    int m_shown = 0; // the items the views know: the first m_shown
    bool m_holding = false;
    int m_gapAt = 0;
    int m_gapSize = 0;
    const ImageList *m_small;
    const ImageList *m_large;
    QString m_headerIcons[FileItem::ColumnCount];
    int m_sortKey = 0;
    bool m_descending = false;
    bool m_sorted = false;
    bool m_largeIcons = false;
};

} // namespace hv::controls::shell
