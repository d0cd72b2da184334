#include "app/details/recordlistview.h"

#include "app/details/projectwindowlogic.h"

#include <QHeaderView>
#include <QListView>
#include <QSortFilterProxyModel>
#include <QTreeView>

namespace hv::details {

namespace {

QSortFilterProxyModel *sortedOver(QAbstractItemModel *model)
{
    auto *proxy = new QSortFilterProxyModel;
    proxy->setSourceModel(model);
    proxy->setSortRole(ProjectWindowLogic::SortRole);
    return proxy;
}

} // namespace

RecordListView::RecordListView(QAbstractItemModel *model, const QString &name, QWidget *parent)
    : gui::ItemListView(sortedOver(model), name, parent)
{
    // The proxy made by sortedOver is taken back from the icon view's model and given this view as
    // parent, so it goes with the view.
    m_proxy = static_cast<QSortFilterProxyModel *>(icons()->model());
    m_proxy->setParent(this);
    details()->header()->setSortIndicatorShown(true);
    connect(this, &gui::ItemListView::headerClicked, this, &RecordListView::columnClicked);
    connect(this, &gui::ItemListView::itemClicked, this, [this](const QModelIndex &i) { emit itemClicked(idAt(i)); });
    connect(this, &gui::ItemListView::itemDoubleClicked, this,
            [this](const QModelIndex &i) { emit itemDoubleClicked(idAt(i)); });
    connect(this, &gui::ItemListView::filesDropped, this, [this](const QStringList &files) {
        if (!files.isEmpty() && m_acceptsDrop && m_acceptsDrop())
            emit filesDropped(files);
    });
}

void RecordListView::setGridLines(bool on)
{
    details()->setAlternatingRowColors(on);
    gui::ItemListView::setGridLines(on, QStringLiteral("palette(midlight)"));
}

void RecordListView::setDropCheck(std::function<bool()> accepts)
{
    m_acceptsDrop = std::move(accepts);
    gui::ItemListView::setDropCheck([this](bool hasFiles) { return hasFiles && m_acceptsDrop && m_acceptsDrop(); });
}

void RecordListView::columnClicked(int column)
{
    const int sortBy = m_standIns.value(column, column);
    if (sortBy == m_sortColumn)
        m_order = m_order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_sortColumn = sortBy;
    m_proxy->sort(sortBy, m_order);
    setSortIndicator(column, m_order);
}

qint32 RecordListView::idAt(const QModelIndex &index) const
{
    if (!index.isValid())
        return 0;
    // The lookup always reads column 0 of the same proxy row. "K42" gives 42, and an invalid index
    // gives 0.
    return m_proxy->index(index.row(), 0).data(ProjectWindowLogic::KeyRole).toString().mid(1).toInt();
}

void RecordListView::selectId(qint32 id)
{
    // Rows are walked in sorted order. When no row has the ID, the current row is left as it is.
    for (int r = 0; r < m_proxy->rowCount(); ++r) {
        const QModelIndex i = m_proxy->index(r, 0);
        if (idAt(i) == id) {
            setCurrent(i);
            return;
        }
    }
}

} // namespace hv::details
