/*
 * Keeps EntryListModel's entries sorted by text with letter case ignored, so every change that
 * moves rows goes through insertionRow and the model's insert, remove or reset signals. add and
 * setText place one entry by binary search, while setTexts sorts a whole list at once with a
 * stable sort. Rows shift as entries are added or renamed, so keys rather than rows identify an
 * entry over time.
 */
#include "utility/entrylistmodel.h"

#include <algorithm>

namespace hv::utility {

EntryListModel::EntryListModel(bool checkable, QObject *parent) : QAbstractListModel(parent), m_checkable(checkable) {}

int EntryListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant EntryListModel::data(const QModelIndex &index, int role) const
{
    // Rows past the end answer an empty QVariant instead of reading outside the list.
    if (!index.isValid() || index.row() >= count())
        return {};
    const Entry &entry = m_entries.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return entry.text;
    case KeyRole:
        return entry.key;
    case Qt::CheckStateRole:
        if (m_checkable)
            return entry.checked ? Qt::Checked : Qt::Unchecked;
        return {};
    default:
        return {};
    }
}

bool EntryListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Only the check can be edited, and only in a checkable list; any other role or an
    // out-of-range row reports false.
    if (!m_checkable || role != Qt::CheckStateRole || !index.isValid() || index.row() >= count())
        return false;
    // Any value other than Qt::Checked, Qt::PartiallyChecked included, unchecks the entry.
    setChecked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags EntryListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (m_checkable)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

int EntryListModel::insertionRow(const QString &text) const
{
    // After every entry that sorts before or with it: the entries are in order.
    const auto at = std::upper_bound(m_entries.cbegin(), m_entries.cend(), text,
                                     [](const QString &t, const Entry &e) {
                                         // upper_bound finds the first entry that sorts strictly
                                         // after text. With "apple", "Bear", "cat" and text
                                         // "bear", the answer is row 2, after the existing "Bear",
                                         // so equal texts keep their arrival order.
                                         return QString::compare(t, e.text, Qt::CaseInsensitive) < 0;
                                     });
    return int(at - m_entries.cbegin());
}

void EntryListModel::setTexts(const QStringList &texts)
{
    // Sorted once, as adding them one by one would order them.
    QList<Entry> entries;
    entries.reserve(texts.size());
    for (const QString &text : texts)
        entries.append(Entry{text, 0, false});
    // A stable sort keeps equal texts in list order, matching what adding them one by one would
    // give.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        return QString::compare(a.text, b.text, Qt::CaseInsensitive) < 0;
    });
    // A reset is used rather than row signals because any row may change.
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

int EntryListModel::add(const QString &text, int key, bool checked)
{
    const int row = insertionRow(text);
    beginInsertRows({}, row, row);
    m_entries.insert(row, Entry{text, key, checked});
    endInsertRows();
    return row;
}

void EntryListModel::removeAt(int row)
{
    if (row < 0 || row >= count())
        return;
    beginRemoveRows({}, row, row);
    m_entries.removeAt(row);
    endRemoveRows();
}

void EntryListModel::clear()
{
    // Skips the reset signals when there is nothing to clear.
    if (m_entries.isEmpty())
        return;
    beginResetModel();
    m_entries.clear();
    endResetModel();
}

int EntryListModel::setText(int row, const QString &text)
{
    if (row < 0 || row >= count())
        return -1;
    // The entry is copied before removeAt so its key and check survive the removal.
    const Entry entry{text, m_entries.at(row).key, m_entries.at(row).checked};
    // Removing and re-adding moves the entry to the row its new text sorts to; views see a removal
    // and an insertion, not a change.
    removeAt(row);
    return add(entry.text, entry.key, entry.checked);
}

void EntryListModel::setChecked(int row, bool checked)
{
    // An unchanged check emits nothing.
    if (row < 0 || row >= count() || m_entries.at(row).checked == checked)
        return;
    m_entries[row].checked = checked;
    const QModelIndex at = index(row);
    emit dataChanged(at, at, {Qt::CheckStateRole});
}

int EntryListModel::rowOfKey(int key) const
{
    // This is a linear search because rows are ordered by text, not key; with duplicate keys the
    // first row wins.
    for (int row = 0; row < count(); ++row)
        if (m_entries.at(row).key == key)
            return row;
    return -1;
}

QStringList EntryListModel::texts() const
{
    QStringList out;
    for (const Entry &entry : m_entries)
        out.append(entry.text);
    return out;
}

} // namespace hv::utility
