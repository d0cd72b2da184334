/*
 * Holds the report records as a flat list of rows and serves them to a view: one text per column,
 * the file name as the name column's tooltip, an icon picked by status, and the document ID
 * through extra roles. Rows are found by a linear scan of DocumentID, so showRecord either updates
 * a row in place or appends one, and removeKey drops it. Sorting reorders the list itself and
 * carries persistent indexes over by document ID. Dropped local files go to the filesDropped
 * callback, but only when acceptsDrops allows them.
 */
#include "app/models/reportlistmodel.h"

#include <QMimeData>
#include <QUrl>

#include <algorithm>

namespace hv::models {

ReportListModel::ReportListModel(std::function<QString(qint32)> statusName, QObject *parent)
    : QAbstractTableModel(parent), m_statusName(std::move(statusName))
{
}

QStringList ReportListModel::headers()
{
    return {QStringLiteral("Name"), QStringLiteral("Status"), QStringLiteral("Description"), QStringLiteral("Filename")};
}

// Any other ID, including zero or a negative one, falls to the default key.
QString ReportListModel::iconKey(qint32 documentStatusId)
{
    switch (documentStatusId) {
    case 1:
        return QStringLiteral("DocDoesNotExist");
    case 2:
    case 3:
    case 4:
        return QStringLiteral("Report");
    default:
        return QStringLiteral("DocEmpty");
    }
}

int ReportListModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: only the invisible root has rows, so views never look for children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ReportListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString ReportListModel::textAt(int row, int column) const
{
    const DocumentRecord &r = m_rows.at(row);
    switch (column) {
    case NameColumn:
        return r.Name;
    case StatusColumn:
        // Without a status-name function the status column stays empty instead of calling through
        // a null function.
        return m_statusName ? m_statusName(r.DocumentStatusID) : QString();
    case DescriptionColumn:
        return r.Description;
    case FileNameColumn:
        return r.FileName;
    default:
        return {};
    }
}

QVariant ReportListModel::data(const QModelIndex &index, int role) const
{
    // isValid already refuses negative rows and columns, so only the upper bounds need checking
    // before m_rows.at.
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= ColumnCount)
        return {};
    const DocumentRecord &r = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return textAt(index.row(), index.column());
    case Qt::ToolTipRole:
        // The name column's tooltip shows the file name, and the other columns repeat their own
        // text.
        return index.column() == NameColumn ? r.FileName : textAt(index.row(), index.column());
    case Qt::DecorationRole:
        return index.column() == NameColumn ? QVariant(m_icons.icon(iconKey(r.DocumentStatusID))) : QVariant();
    case KeyRole:
        // For example, DocumentID 42 gives the key "K42".
        return QStringLiteral("K%1").arg(r.DocumentID);
    case DocumentIdRole:
        return r.DocumentID;
    case IconKeyRole:
        return iconKey(r.DocumentStatusID);
    default:
        return {};
    }
}

QVariant ReportListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
        return headers().at(section);
    return {};
}

Qt::ItemFlags ReportListModel::flags(const QModelIndex &index) const
{
    // Files may be dropped anywhere on the list, over an item too.
    return QAbstractTableModel::flags(index) | Qt::ItemIsDropEnabled;
}

void ReportListModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= ColumnCount)
        return;
    // Persistent indexes such as the selection and the current item are saved as document IDs
    // before the rows move. They are then mapped back with rowOf to the row where each ID lands.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    QList<qint32> ids;
    for (const QModelIndex &i : before)
        ids.append(m_rows.at(i.row()).DocumentID);
    QList<int> order_(m_rows.size());
    for (int i = 0; i < m_rows.size(); ++i)
        order_[i] = i;
    // A list of row numbers is sorted instead of the records, so the comparator can read texts
    // through textAt by old row. stable_sort keeps equal texts in their previous order, and
    // flipping the comparison for descending still returns false on ties, so that holds both ways.
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
        const int c = QString::localeAwareCompare(textAt(a, column), textAt(b, column));
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    QList<DocumentRecord> sorted;
    for (int i : order_)
        sorted.append(m_rows.at(i));
    // m_rows is replaced only once the sort is done, because the comparator reads it by old row
    // number.
    m_rows = sorted;
    QModelIndexList after;
    for (qsizetype k = 0; k < before.size(); ++k)
        after.append(index(rowOf(ids.at(k)), before.at(k).column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

QStringList ReportListModel::mimeTypes() const
{
    return {QStringLiteral("text/uri-list")};
}

Qt::DropActions ReportListModel::supportedDropActions() const
{
    return Qt::CopyAction;
}

bool ReportListModel::canDropMimeData(const QMimeData *data, Qt::DropAction action, int, int,
                                      const QModelIndex &) const
{
    // A drop is refused when no acceptsDrops callback is set or it returns false, and when any URL
    // is not a local file. Of the actions, only copy is accepted.
    if (!data || !data->hasUrls() || !(acceptsDrops && acceptsDrops()))
        return false;
    for (const QUrl &url : data->urls()) {
        if (!url.isLocalFile())
            return false;
    }
    return action == Qt::CopyAction;
}

bool ReportListModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                                   const QModelIndex &parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    QStringList files;
    for (const QUrl &url : data->urls())
        files.append(url.toLocalFile());
    // The drop counts as handled even when no filesDropped callback is set.
    if (filesDropped)
        filesDropped(files);
    return true;
}

void ReportListModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

int ReportListModel::rowOf(qint32 documentId) const
{
    // A linear scan, so the first row holding the ID wins.
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).DocumentID == documentId)
            return i;
    }
    return -1;
}

int ReportListModel::showRecord(const DocumentRecord &record)
{
    int row = rowOf(record.DocumentID);
    if (row < 0) {
        row = int(m_rows.size());
        beginInsertRows({}, row, row);
        m_rows.append(record);
        endInsertRows();
        return row;
    }
    // An existing row is overwritten where it stands and only dataChanged is sent. The list is not
    // re-sorted, so the row keeps its place.
    m_rows[row] = record;
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
    return row;
}

void ReportListModel::removeKey(qint32 documentId)
{
    const int row = rowOf(documentId);
    // An ID that is not shown is ignored, and no signals are sent.
    if (row < 0)
        return;
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
}

} // namespace hv::models
