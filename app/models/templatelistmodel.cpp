/*
 * Keeps template items, each a list of column texts with a document ID and an image key, in a flat
 * table and serves them with key, ID and image roles. Once sort has been called, the model
 * remembers the column and the order. After that, showItem re-sorts after every add or update, so
 * the list stays in that order, while removing an item leaves the others in place without sorting.
 * Persistent indexes follow their items across each sort by document ID.
 */
#include "app/models/templatelistmodel.h"

#include <algorithm>

namespace hv::models {

TemplateListModel::TemplateListModel(QObject *parent) : QAbstractTableModel(parent)
{
}

QStringList TemplateListModel::headers()
{
    return {QStringLiteral("Name"),        QStringLiteral("Status"),     QStringLiteral("Phase"),
            QStringLiteral("Complexity"),  QStringLiteral("Description"), QStringLiteral("Filename")};
}

int TemplateListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

int TemplateListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString TemplateListModel::textAt(int row, int column) const
{
    const QStringList &texts = m_items.at(row).texts;
    // Columns beyond the item's texts read as an empty string.
    return column >= 0 && column < texts.size() ? texts.at(column) : QString();
}

QVariant TemplateListModel::data(const QModelIndex &index, int role) const
{
    // checkIndex refuses indexes that are out of range, belong to another model or have a parent,
    // so m_items.at below always gets a valid row.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Item &item = m_items.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return textAt(index.row(), index.column());
    case Qt::ToolTipRole:
        // The name column's tooltip shows the item's file name text, and the other columns repeat
        // their own text.
        return index.column() == NameColumn ? textAt(index.row(), FileNameColumn) : textAt(index.row(), index.column());
    case Qt::DecorationRole:
        return index.column() == NameColumn ? QVariant(m_icons.icon(item.imageKey)) : QVariant();
    case KeyRole:
        return QStringLiteral("K%1").arg(item.documentId);
    case DocumentIdRole:
        return item.documentId;
    case ImageKeyRole:
        return item.imageKey;
    default:
        return {};
    }
}

QVariant TemplateListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return {};
    return headers().at(section);
}

Qt::ItemFlags TemplateListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Items can be chosen but are neither editable nor drop targets.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void TemplateListModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= ColumnCount)
        return;
    // From here on, every showItem re-sorts by this column and order.
    m_sorted = true;
    m_sortColumn = column;
    m_sortOrder = order;
    resort();
}

void TemplateListModel::resort()
{
    // Until sort is first called, items stay in the order they were shown.
    if (!m_sorted)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    QList<qint32> ids;
    for (const QModelIndex &index : before)
        ids.append(m_items.at(index.row()).documentId);
    const int column = m_sortColumn;
    const bool ascending = m_sortOrder == Qt::AscendingOrder;
    // The comparison ignores case but not the locale. Because stable_sort is used and descending
    // only flips the comparison, ties keep their earlier order in both directions.
    std::stable_sort(m_items.begin(), m_items.end(), [&](const Item &a, const Item &b) {
        const QString left = column < a.texts.size() ? a.texts.at(column) : QString();
        const QString right = column < b.texts.size() ? b.texts.at(column) : QString();
        const int c = left.compare(right, Qt::CaseInsensitive);
        return ascending ? c < 0 : c > 0;
    });
    QModelIndexList after;
    for (int i = 0; i < before.size(); ++i)
        after.append(index(rowOf(ids.at(i)), before.at(i).column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int TemplateListModel::showItem(const Item &item)
{
    // The texts are padded to ColumnCount entries so that every column and the sort comparator
    // find a string. For example, an item with 4 texts gets 2 empty ones.
    Item shown = item;
    while (shown.texts.size() < ColumnCount)
        shown.texts.append(QString());
    int row = rowOf(item.documentId);
    if (row >= 0) {
        m_items[row] = shown;
        emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
    } else {
        row = int(m_items.size());
        beginInsertRows({}, row, row);
        m_items.append(shown);
        endInsertRows();
    }
    // The row is looked up again after resort, because the sort may have moved the item.
    resort();
    return rowOf(item.documentId);
}

void TemplateListModel::removeKey(qint32 documentId)
{
    const int row = rowOf(documentId);
    if (row < 0)
        return;
    beginRemoveRows({}, row, row);
    m_items.removeAt(row);
    endRemoveRows();
}

void TemplateListModel::clear()
{
    // Returning early on an empty list spares views a needless reset.
    if (m_items.isEmpty())
        return;
    beginResetModel();
    m_items.clear();
    endResetModel();
}

int TemplateListModel::rowOf(qint32 documentId) const
{
    for (int row = 0; row < m_items.size(); ++row)
        if (m_items.at(row).documentId == documentId)
            return row;
    return -1;
}

} // namespace hv::models
