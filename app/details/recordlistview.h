#pragma once

#include "platform/gui/itemlistview.h"

#include <QHash>

#include <functional>

class QSortFilterProxyModel;

namespace hv::details {

// A list of records of the project window in the program's four views, over
// one item model whose first column carries the key "K<id>". Sorting uses the
// model's sort role, and a column can stand in for another (a date column
// sorts by its hidden twin).
class RecordListView : public gui::ItemListView
{
    Q_OBJECT
public:
    RecordListView(QAbstractItemModel *model, const QString &name, QWidget *parent = nullptr);

    void setSortStandIn(int column, int sortColumn) { m_standIns.insert(column, sortColumn); }
    void setGridLines(bool on);
    // Whether dropped files are taken; the drop itself is the filesDropped signal.
    void setDropCheck(std::function<bool()> accepts);
    // Sorts as a column-header click does.
    void columnClicked(int column);
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_order; }
    // The ID of the row at a proxy index.
    qint32 idAt(const QModelIndex &index) const;
    void selectId(qint32 id);

signals:
    void itemClicked(qint32 id);
    void itemDoubleClicked(qint32 id);
    void filesDropped(const QStringList &files);

private:
    QSortFilterProxyModel *m_proxy;
    int m_sortColumn = -1;
    Qt::SortOrder m_order = Qt::AscendingOrder;
    QHash<int, int> m_standIns;
    std::function<bool()> m_acceptsDrop;
};

} // namespace hv::details
