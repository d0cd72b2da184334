#include "app/details/recordlistview.h"

#include "app/details/projectwindowlogic.h"
#include "platform/gui/gridlines.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QMimeData>
#include <QSortFilterProxyModel>
#include <QTreeView>
#include <QUrl>

namespace hv::details {

RecordListView::RecordListView(QAbstractItemModel *model, const QString &name, QWidget *parent)
    : QStackedWidget(parent), m_proxy(new QSortFilterProxyModel(this)), m_list(new QListView), m_tree(new QTreeView)
{
    setObjectName(name);
    m_proxy->setSourceModel(model);
    m_proxy->setSortRole(ProjectWindowLogic::SortRole);
    m_list->setObjectName(name + QStringLiteral("Icons"));
    m_tree->setObjectName(name + QStringLiteral("Details"));
    m_list->setModel(m_proxy);
    m_tree->setModel(m_proxy);
    m_tree->setRootIsDecorated(false);
    m_tree->setUniformRowHeights(true);
    m_tree->setAllColumnsShowFocus(true);
    m_tree->header()->setSectionsClickable(true);
    m_tree->header()->setSortIndicatorShown(true);
    m_list->setWordWrap(true);
    m_list->setResizeMode(QListView::Adjust);
    addWidget(m_list);
    addWidget(m_tree);
    for (QAbstractItemView *v : {static_cast<QAbstractItemView *>(m_list), static_cast<QAbstractItemView *>(m_tree)}) {
        v->setSelectionMode(QAbstractItemView::SingleSelection);
        v->setEditTriggers(QAbstractItemView::NoEditTriggers);
        v->installEventFilter(this);
        v->viewport()->installEventFilter(this);
        v->setAcceptDrops(true);
        v->viewport()->setAcceptDrops(true);
        v->setDragDropMode(QAbstractItemView::DropOnly);
        connect(v, &QAbstractItemView::clicked, this, [this](const QModelIndex &i) { emit itemClicked(idAt(i)); });
        connect(v, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &i) { emit itemDoubleClicked(idAt(i)); });
    }
    connect(m_tree->header(), &QHeaderView::sectionClicked, this, &RecordListView::columnClicked);
    setView(0);
}

void RecordListView::setView(int view)
{
    m_view = view;
    if (view == 3) {
        setCurrentWidget(m_tree);
        return;
    }
    setCurrentWidget(m_list);
    m_list->setViewMode(view == 2 ? QListView::ListMode : QListView::IconMode);
    m_list->setFlow(view == 2 ? QListView::TopToBottom : QListView::LeftToRight);
    m_list->setWrapping(true);
    const int size = view == 0 ? 32 : 16;
    m_list->setIconSize(QSize(size, size));
    m_list->setGridSize(view == 0 ? QSize(96, 64) : view == 1 ? QSize(160, 22) : QSize());
    if (view == 1)
        m_list->setViewMode(QListView::ListMode), m_list->setFlow(QListView::LeftToRight);
    // Arranged automatically from the top.
    m_list->setMovement(QListView::Static);
}

void RecordListView::hideColumn(int column, bool hide)
{
    m_tree->setColumnHidden(column, hide);
}

void RecordListView::setColumnWidth(int column, int pixels)
{
    m_tree->setColumnWidth(column, pixels);
}

int RecordListView::columnWidth(int column) const
{
    return m_tree->isColumnHidden(column) ? 0 : m_tree->columnWidth(column);
}

void RecordListView::setGridLines(bool on)
{
    m_tree->setAlternatingRowColors(on);
    gui::setGridLines(m_tree, on, QStringLiteral("palette(midlight)"));
}

void RecordListView::setHoverSelection(bool on)
{
    for (QAbstractItemView *v : {static_cast<QAbstractItemView *>(m_list), static_cast<QAbstractItemView *>(m_tree)}) {
        v->setMouseTracking(on);
        v->setAttribute(Qt::WA_Hover, on);
    }
}

void RecordListView::setDropCheck(std::function<bool()> accepts)
{
    m_acceptsDrop = std::move(accepts);
}

void RecordListView::columnClicked(int column)
{
    const int sortBy = m_standIns.value(column, column);
    if (sortBy == m_sortColumn)
        m_order = m_order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_sortColumn = sortBy;
    m_proxy->sort(sortBy, m_order);
    m_tree->header()->setSortIndicator(column, m_order);
}

qint32 RecordListView::idAt(const QModelIndex &index) const
{
    if (!index.isValid())
        return 0;
    return m_proxy->index(index.row(), 0).data(ProjectWindowLogic::KeyRole).toString().mid(1).toInt();
}

void RecordListView::selectId(qint32 id)
{
    for (int r = 0; r < m_proxy->rowCount(); ++r) {
        const QModelIndex i = m_proxy->index(r, 0);
        if (idAt(i) == id) {
            m_tree->setCurrentIndex(i);
            m_list->setCurrentIndex(i);
            return;
        }
    }
}

bool RecordListView::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyRelease: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
            emit deletePressed();
            return true;
        }
        break;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *e = static_cast<QDropEvent *>(event);
        if (m_acceptsDrop && m_acceptsDrop() && e->mimeData()->hasUrls()) {
            e->setDropAction(Qt::CopyAction);
            e->accept();
        } else {
            e->ignore();
        }
        return true;
    }
    case QEvent::Drop: {
        auto *e = static_cast<QDropEvent *>(event);
        QStringList files;
        if (m_acceptsDrop && m_acceptsDrop())
            for (const QUrl &url : e->mimeData()->urls())
                if (url.isLocalFile())
                    files << url.toLocalFile();
        if (!files.isEmpty()) {
            e->setDropAction(Qt::CopyAction);
            e->accept();
            emit filesDropped(files);
        } else {
            e->ignore();
        }
        return true;
    }
    default:
        break;
    }
    return QStackedWidget::eventFilter(watched, event);
}

} // namespace hv::details
