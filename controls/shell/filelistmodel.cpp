/*
 * Keeps the file list's rows in one QList and tells the attached Qt views about each change
 * through the standard begin/end signals. Only the first m_shown items are known to the views;
 * items added while holding wait past that boundary until showHeld inserts them in one step and,
 * on a sorted list, merges them into place. Sorting compares one column's text through lessThan,
 * and both sortBy and showHeld build a permutation of rows that reorder applies in place while
 * moving the persistent indexes. During removeIndexes, at() skips a gap of removed items so the
 * views always read the rows they expect. Public indexes are 1-based, model rows 0-based.
 */
#include "controls/shell/filelistmodel.h"

#include "controls/shell/commonfile.h"
#include "controls/shell/imagelist.h"

#include <algorithm>
#include <numeric>

namespace hv::controls::shell {

namespace {

// Empty is not a number, so an empty text sorts as text; "0012" passes, "12 KB" does not.
bool allDigits(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (const QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Keeps at least the last character, so "000" becomes "0" and "0012" becomes "12"; an empty string
// stays empty because the loop bound is then -1.
QString withoutLeadingZeros(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() - 1 && s[i] == u'0')
        ++i;
    return s.mid(i);
}

} // namespace

FileListModel::FileListModel(const ImageList *small, const ImageList *large, QObject *parent)
    : QAbstractTableModel(parent), m_small(small), m_large(large)
{
}

QString FileListModel::caption(int column)
{
    // One caption per FileItem::Column, in the same order; the thirteen entries must stay in step
    // with ColumnCount.
    static const char *const captions[] = {"Name", "Size", "Type", "Modified", "Created", "Changed", "Folder",
                                           "SortedSize", "SortedModified", "SortedCreated", "RealName", "Refresh", "SortName"};
    return column >= 0 && column < FileItem::ColumnCount ? QString::fromLatin1(captions[column]) : QString();
}

bool FileListModel::lessThan(const FileItem &a, const FileItem &b) const
{
    // m_sortKey is clamped by sortBy, so the index is always in range.
    const QString &x = a.text[m_sortKey];
    const QString &y = b.text[m_sortKey];
    int c;
    if (allDigits(x) && allDigits(y)) {
        // Sizes sort as numbers, whatever their width.
        const QString xs = withoutLeadingZeros(x);
        const QString ys = withoutLeadingZeros(y);
        // A shorter digit string is the smaller number; equal lengths compare as text, which then
        // orders them numerically. "900" against "1200": lengths 3 and 4 give -1.
        c = xs.size() != ys.size() ? (xs.size() < ys.size() ? -1 : 1) : xs.compare(ys);
    } else {
        // Also taken when only one of the two texts is all digits.
        c = x.compare(y, Qt::CaseInsensitive);
    }
    // Equal items give false in both directions, so the stable sorts and upper_bound keep them in
    // their earlier order.
    return m_descending ? c > 0 : c < 0;
}

int FileListModel::placeOf(const FileItem &item) const
{
    // An unsorted list appends, so items keep the order they arrived in.
    if (!m_sorted)
        return int(m_items.size());
    // upper_bound needs the items already in lessThan order, which sortBy and showHeld establish;
    // it puts the new item after its equals.
    const auto it = std::upper_bound(m_items.begin(), m_items.end(), item,
                                     [this](const FileItem &a, const FileItem &b) { return lessThan(a, b); });
    return int(it - m_items.begin());
}

int FileListModel::add(FileItem item)
{
    // Held items skip placing and signalling even on a sorted list; showHeld places them later.
    // The return is the 1-based index of the appended item.
    if (m_holding) {
        m_items.append(std::move(item));
        return count();
    }
    const int row = placeOf(item);
    // m_shown grows inside the bracket, so rowCount already counts the new row when endInsertRows
    // lets the views ask.
    beginInsertRows({}, row, row);
    m_items.insert(row, std::move(item));
    ++m_shown;
    endInsertRows();
    return row + 1;
}

void FileListModel::remove(int index)
{
    if (!isValid(index))
        return;
    const int row = index - 1;
    // A row at or past m_shown is held and unknown to the views, so it is dropped without signals.
    if (row >= m_shown) {
        m_items.removeAt(row);
        return;
    }
    beginRemoveRows({}, row, row);
    m_items.removeAt(row);
    --m_shown;
    endRemoveRows();
}

void FileListModel::removeIndexes(QList<int> indexes)
{
    // Held items are shown first, so every index names a row the views know and the runs below can
    // be announced as they are.
    showHeld();
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    indexes.erase(std::remove_if(indexes.begin(), indexes.end(), [this](int i) { return !isValid(i); }), indexes.end());
    if (indexes.isEmpty())
        return;
    // From the front: the kept items before a run move down once, the run
    // joins the gap, and the views see one removal per run.
    int write = 0; // the kept items so far fill [0, write)
    int read = 0;  // the items not yet looked at start here
    for (qsizetype k = 0; k < indexes.size();) {
        // first and last are 0-based rows; the loop gathers consecutive rows into one run, so
        // indexes 2,3,4,7 give runs 1..3 and 6.
        const int first = indexes[k] - 1;
        int last = first;
        while (++k < indexes.size() && indexes[k] - 1 == last + 1)
            ++last;
        // Moves the kept items between the previous run and this one down to `write`, closing the
        // gap the earlier runs left.
        for (int row = read; row < first; ++row, ++write)
            if (write != row)
                m_items[write] = std::move(m_items[row]);
        read = first;
        // Before beginRemoveRows the gap holds only the earlier runs, so at() maps view rows onto
        // this run as the views still see it; afterwards it swallows the run too. Six items,
        // indexes 2,3,5: after run one, row 3 moves to array row 1 and the gap is 2 at 2, so view
        // row 2 reads array row 4, the item being removed.
        m_gapAt = write;
        m_gapSize = read - write;
        beginRemoveRows({}, write, write + last - first);
        read = last + 1;
        m_gapSize = read - write;
        m_shown -= last - first + 1;
        endRemoveRows();
    }
    // The gap closes before the erase, so at() reads the array straight again; in the example rows
    // 0, 3 and 5 remain.
    m_gapAt = m_gapSize = 0;
    m_items.erase(m_items.begin() + write, m_items.begin() + read);
}

void FileListModel::clear()
{
    beginResetModel();
    QList<FileItem>().swap(m_items); // a long list's room goes too
    m_shown = 0;
    // A new listing starts with nothing held back.
    m_holding = false;
    endResetModel();
}

void FileListModel::hold(bool on)
{
    // Turning holding on signals nothing; turning it off shows whatever was added meanwhile.
    m_holding = on;
    if (!on)
        showHeld();
}

void FileListModel::showHeld()
{
    const int first = m_shown;
    const int n = count();
    if (first == n)
        return;
    // The held rows are announced where they already lie, at the end; a sorted list then moves
    // them with one layout change.
    beginInsertRows({}, first, n - 1);
    m_shown = n;
    endInsertRows();
    if (!m_sorted)
        return;
    // Rows [0, first) are already in order, so only the held tail is sorted and the two runs
    // merged; both steps are stable, so an earlier item comes first among equals.
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    const auto less = [this](int a, int b) { return lessThan(m_items[a], m_items[b]); };
    std::stable_sort(order.begin() + first, order.end(), less);
    std::inplace_merge(order.begin(), order.begin() + first, order.end(), less);
    reorder(order);
}

// newRow inverts the permutation: order {2,0,1} gives newRow {1,2,0}, the new row of each old one.
void FileListModel::reorder(const std::vector<int> &order)
{
    const int n = int(order.size());
    std::vector<int> newRow(n);
    bool moved = false;
    for (int k = 0; k < n; ++k) {
        newRow[order[k]] = k;
        moved = moved || order[k] != k;
    }
    // An unchanged order emits no layout signals at all.
    if (!moved)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // In place, cycle by cycle: a long list is not copied.
    std::vector<bool> done(n);
    // Follows each cycle: a row takes the item from order[at], and the item first at `start` is
    // carried until the row whose order is `start`. For {2,0,1}: row 0 takes item 2, row 2 takes
    // item 1, row 1 takes the carried item 0.
    for (int start = 0; start < n; ++start) {
        if (done[start] || order[start] == start)
            continue;
        FileItem carried = std::move(m_items[start]);
        int at = start;
        while (order[at] != start) {
            m_items[at] = std::move(m_items[order[at]]);
            done[at] = true;
            at = order[at];
        }
        m_items[at] = std::move(carried);
        done[at] = true;
    }
    // Selection and current-item indexes are persistent, so they are moved to each item's new row
    // between the two layout signals.
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex &i : from)
        to.append(index(newRow[i.row()], i.column()));
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void FileListModel::setText(int index, int column, const QString &text)
{
    if (!isValid(index) || column < 0 || column >= FileItem::ColumnCount)
        return;
    // A held item changes silently; the views read the new text when showHeld announces it.
    m_items[index - 1].text[column] = text;
    if (index <= m_shown)
        emit dataChanged(this->index(index - 1, column), this->index(index - 1, column));
}

void FileListModel::setIcons(int index, const QString &icon, const QString &smallIcon)
{
    if (!isValid(index))
        return;
    m_items[index - 1].icon = icon;
    m_items[index - 1].smallIcon = smallIcon;
    // Only the name column shows an icon, so only its decoration is refreshed.
    if (index <= m_shown)
        emit dataChanged(this->index(index - 1, 0), this->index(index - 1, 0), {Qt::DecorationRole});
}

void FileListModel::setGhosted(int index, bool ghosted)
{
    // Setting the same look again emits nothing.
    if (!isValid(index) || m_items[index - 1].ghosted == ghosted)
        return;
    m_items[index - 1].ghosted = ghosted;
    if (index <= m_shown)
        emit dataChanged(this->index(index - 1, 0), this->index(index - 1, 0), {Qt::DecorationRole});
}

void FileListModel::setTag(int index, const QString &tag)
{
    // The tag is not shown, so no view is told.
    if (isValid(index))
        m_items[index - 1].tag = tag;
}

void FileListModel::imagesChanged()
{
    // With no shown rows there is no valid range to report.
    if (m_shown > 0)
        emit dataChanged(index(0, 0), index(m_shown - 1, 0), {Qt::DecorationRole});
    // The header icons come from the image lists too, so they are asked again.
    emit headerDataChanged(Qt::Horizontal, 0, FileItem::ColumnCount - 1);
}

void FileListModel::sortBy(int key, bool descending)
{
    showHeld();
    // Any key is clamped into the columns; the full stable sort keeps the previous order among
    // equal texts.
    m_sortKey = std::clamp(key, 0, FileItem::ColumnCount - 1);
    m_descending = descending;
    m_sorted = true;
    std::vector<int> order(m_items.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) { return lessThan(m_items[a], m_items[b]); });
    reorder(order);
}

void FileListModel::setHeaderIcon(int column, const QString &key)
{
    if (column < 0 || column >= FileItem::ColumnCount)
        return;
    m_headerIcons[column] = key;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void FileListModel::setLargeIcons(bool large)
{
    if (m_largeIcons == large)
        return;
    // The flag chooses the image list that data() draws from, so every icon is refreshed.
    m_largeIcons = large;
    imagesChanged();
}

int FileListModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: only the root has rows, and only the shown ones count.
    return parent.isValid() ? 0 : m_shown;
}

int FileListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : FileItem::ColumnCount;
}

QVariant FileListModel::data(const QModelIndex &index, int role) const
{
    // Reads through at() so that during removeIndexes the gap is skipped.
    if (!index.isValid() || index.row() >= m_shown)
        return {};
    const FileItem &item = at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return item.text[index.column()];
    case Qt::DecorationRole: {
        if (index.column() != 0)
            return {};
        // The large list is keyed by `icon`, the small one by `smallIcon`.
        const QPixmap pm = m_largeIcons ? m_large->pixmap(item.icon) : m_small->pixmap(item.smallIcon);
        // A missing image gives no decoration; an item that is not ghosted shows the image list's
        // picture as it is.
        if (pm.isNull() || !item.ghosted)
            return pm.isNull() ? QVariant() : QVariant(pm);
        // A ghosted item is drawn pale on its own QImage with ghostPicture and light grey.
        QImage image = pm.toImage();
        ghostPicture(image, QColor(0xC0, 0xC0, 0xC0));
        return QPixmap::fromImage(image);
    }
    case Qt::TextAlignmentRole:
        return index.column() == FileItem::Size ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    default:
        return {};
    }
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= FileItem::ColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return caption(section);
    if (role == Qt::DecorationRole && !m_headerIcons[section].isEmpty()) {
        const QPixmap pm = m_small->pixmap(m_headerIcons[section]);
        return pm.isNull() ? QVariant() : QVariant(pm);
    }
    if (role == Qt::TextAlignmentRole && section == FileItem::Size)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags FileListModel::flags(const QModelIndex &index) const
{
    // The invalid index stands for the space between items, which takes drops.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Only the name can be edited in place.
    if (index.column() == 0)
        f |= Qt::ItemIsEditable;
    return f;
}

bool FileListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Without a labelEdited callback every edit is refused.
    if (!index.isValid() || index.column() != 0 || role != Qt::EditRole || !labelEdited)
        return false;
    QString text = value.toString();
    // The callback gets the 1-based index and may rewrite the text through its reference; the text
    // it leaves is what is stored.
    if (!labelEdited(index.row() + 1, text))
        return false;
    // Stored through setText so the views get dataChanged for the name cell.
    setText(index.row() + 1, FileItem::Name, text);
    return true;
}

} // namespace hv::controls::shell
