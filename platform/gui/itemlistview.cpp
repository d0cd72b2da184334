#include "platform/gui/itemlistview.h"

#include "platform/gui/gridlines.h"
#include "platform/gui/twips.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QMimeData>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QUrl>

#include <algorithm>

namespace hv::gui {

namespace {

QStringList localFiles(const QMimeData *data)
{
    QStringList files;
    if (data && data->hasUrls())
        for (const QUrl &url : data->urls())
            if (url.isLocalFile())
                files << url.toLocalFile();
    return files;
}

// Names measured for the cell of the small-icon and list views: enough to size it, few enough to
// stay quick on a list of thousands.
constexpr int MeasuredNames = 500;
// Items laid out per turn of the event loop: a long list never holds the window.
constexpr int LayoutBatch = 2000;

// The current item of a list that has the keyboard: a dotted frame, dark dots on a light line so that it shows
// on the selection and beside it alike, which the styles' own focus mark (an outline in the selection's colour)
// does not.
void drawFocusFrame(QPainter *painter, const QRect &rect, const QPalette &palette)
{
    const QRect frame = rect.adjusted(1, 1, -2, -2);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(palette.color(QPalette::Base), 1));
    painter->drawRect(frame);
    painter->setPen(QPen(palette.color(QPalette::Text), 1, Qt::DotLine));
    painter->drawRect(frame);
    painter->restore();
}

// Every item of the icon views takes its whole cell: the view asks for one
// size instead of measuring each of a long list's items, and each name has
// the cell's width.
class CellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize cell;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return cell.isValid() ? cell : QStyledItemDelegate::sizeHint(option, index);
    }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        if (option.state & QStyle::State_HasFocus)
            drawFocusFrame(painter, option.rect, option.palette);
    }
};

// The details view marks its current row across every column while it has the keyboard.
class DetailsTree : public QTreeView
{
public:
    using QTreeView::QTreeView;

protected:
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QTreeView::drawRow(painter, option, index);
        if (!hasFocus() || index.row() != currentIndex().row() || index.parent() != currentIndex().parent())
            return;
        const QRect row(-header()->offset(), option.rect.top(), header()->length(), option.rect.height());
        drawFocusFrame(painter, row, option.palette);
    }
};

} // namespace

ItemListView::ItemListView(QAbstractItemModel *model, const QString &name, QWidget *parent)
    : QStackedWidget(parent), m_icons(new QListView(this)), m_details(new DetailsTree(this))
{
    setObjectName(name);
    m_icons->setObjectName(name + QStringLiteral("Icons"));
    m_details->setObjectName(name + QStringLiteral("Details"));
    m_icons->setModel(model);
    m_icons->setModelColumn(0);
    m_details->setModel(model);
    // One selection for both views: switching views keeps the current item.
    m_details->setSelectionModel(m_icons->selectionModel());
    m_icons->setResizeMode(QListView::Adjust);
    m_icons->setMovement(QListView::Static);
    m_cells = new CellDelegate(m_icons);
    m_icons->setItemDelegate(m_cells);
    m_icons->setLayoutMode(QListView::Batched);
    m_icons->setBatchSize(LayoutBatch);
    m_details->setRootIsDecorated(false);
    m_details->setUniformRowHeights(true);
    m_details->setSortingEnabled(false);
    m_details->header()->setSectionsClickable(true);
    m_details->header()->setSortIndicatorShown(false);
    // A column may be as narrow as the settings allow.
    m_details->header()->setMinimumSectionSize(twipsToPixels(NarrowestColumnTwips));
    for (QAbstractItemView *v : {static_cast<QAbstractItemView *>(m_icons), static_cast<QAbstractItemView *>(m_details)}) {
        v->setSelectionMode(QAbstractItemView::SingleSelection);
        v->setSelectionBehavior(QAbstractItemView::SelectRows);
        v->setEditTriggers(QAbstractItemView::NoEditTriggers);
        v->installEventFilter(this);
        v->viewport()->installEventFilter(this);
        connect(v, &QAbstractItemView::clicked, this, &ItemListView::itemClicked);
        connect(v, &QAbstractItemView::doubleClicked, this, &ItemListView::itemDoubleClicked);
        connect(v, &QAbstractItemView::activated, this, &ItemListView::itemActivated);
        connect(v, &QAbstractItemView::entered, this, [this](const QModelIndex &index) {
            if (!m_hover || !index.isValid())
                return;
            setCurrent(index);
            emit itemHovered(index);
        });
    }
    connect(m_icons->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { emit currentChanged(current); });
    connect(m_details->header(), &QHeaderView::sectionClicked, this, &ItemListView::headerClicked);
    // The name cell follows the names shown.
    const auto names = [this] {
        if (m_view == SmallIcons || m_view == List)
            arrangeIcons();
    };
    connect(model, &QAbstractItemModel::modelReset, this, names);
    connect(model, &QAbstractItemModel::layoutChanged, this, names);
    connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first) {
        if ((m_view == SmallIcons || m_view == List) && first < MeasuredNames)
            arrangeIcons();
    });
    addWidget(m_icons);
    addWidget(m_details);
    setView(LargeIcons);
}

QAbstractItemView *ItemListView::currentView() const
{
    return m_view == Details ? static_cast<QAbstractItemView *>(m_details) : static_cast<QAbstractItemView *>(m_icons);
}

void ItemListView::setView(int view)
{
    m_view = view >= LargeIcons && view <= Details ? view : LargeIcons;
    // The whole row shows the focus; only while shown, as the details view
    // would otherwise lay out every row for each new current item.
    m_details->setAllColumnsShowFocus(m_view == Details);
    if (m_view == Details) {
        setCurrentWidget(m_details);
        return;
    }
    setCurrentWidget(m_icons);
    arrangeIcons();
}

QSize ItemListView::nameCell() const
{
    // In the small-icon and list views the name stands beside its icon and
    // fits whole: the cell is as wide as the widest of the first names (within
    // limits), as high as a line.
    const QFontMetrics metrics(m_icons->font());
    int widest = 0;
    const QAbstractItemModel *model = m_icons->model();
    const int rows = std::min(model->rowCount(), MeasuredNames);
    for (int r = 0; r < rows; ++r)
        widest = std::max(widest, metrics.horizontalAdvance(model->index(r, 0).data().toString()));
    const int icon = m_icons->iconSize().width();
    const int width = std::clamp(icon + widest + 24, 150, 360);
    return {width, std::max(icon, metrics.height()) + 6};
}

void ItemListView::arrangeIcons()
{
    if (m_view == Details)
        return;
    const bool large = m_view == LargeIcons;
    // Large icons stand in rows with the name under them; small icons in rows
    // with the name beside them; the list runs down in columns.
    m_icons->setViewMode(large ? QListView::IconMode : QListView::ListMode);
    m_icons->setFlow(m_view == List ? QListView::TopToBottom : QListView::LeftToRight);
    m_icons->setWrapping(true);
    m_icons->setIconSize(large ? QSize(32, 32) : QSize(16, 16));
    m_icons->setWordWrap(large);
    // Items laid out in cells need no size of their own: one size for all
    // lets a long list lay out at once, and every name gets the cell's width.
    const QSize cell = large ? m_largeCell : nameCell();
    static_cast<CellDelegate *>(m_cells)->cell = cell - QSize(4, 4); // the grid keeps the items apart
    m_icons->setUniformItemSizes(true);
    m_icons->setGridSize(cell);
    // Arranged automatically from the top; a static view still takes drops.
    m_icons->setMovement(QListView::Static);
    m_icons->viewport()->setAcceptDrops(m_acceptsDrop || m_icons->dragDropMode() != QAbstractItemView::NoDragDrop);
}

void ItemListView::setLargeIconCell(const QSize &cell)
{
    m_largeCell = cell;
    arrangeIcons();
}

void ItemListView::hideColumn(int column, bool hide)
{
    m_details->setColumnHidden(column, hide);
}

void ItemListView::setColumnWidth(int column, int pixels)
{
    m_givenTwips.remove(column);
    m_details->setColumnWidth(column, pixels);
}

int ItemListView::columnWidth(int column) const
{
    return m_details->isColumnHidden(column) ? 0 : m_details->columnWidth(column);
}

void ItemListView::setColumnWidthTwips(int column, double twips)
{
    // A shown column stored at no width would be lost to the user.
    if (twips <= 0 && !m_details->isColumnHidden(column))
        twips = NarrowestColumnTwips;
    m_details->setColumnWidth(column, twipsToPixels(twips));
    m_givenTwips.insert(column, twips);
}

double ItemListView::columnWidthTwips(int column) const
{
    if (m_details->isColumnHidden(column))
        return 0;
    const int pixels = m_details->columnWidth(column);
    const auto given = m_givenTwips.constFind(column);
    // Pixels are coarser than twips: a width nobody changed goes back as it came.
    if (given != m_givenTwips.constEnd() && twipsToPixels(*given) == pixels)
        return *given;
    return pixelsToTwips(pixels);
}

void ItemListView::setGridLines(bool on, const QString &lineColour)
{
    gui::setGridLines(m_details, on, lineColour);
}

void ItemListView::setHoverSelection(bool on)
{
    m_hover = on;
    for (QAbstractItemView *v : {static_cast<QAbstractItemView *>(m_icons), static_cast<QAbstractItemView *>(m_details)}) {
        v->setMouseTracking(on);
        v->setAttribute(Qt::WA_Hover, on);
        v->setProperty("hotTracking", on);
    }
}

void ItemListView::setSortIndicator(int column, Qt::SortOrder order)
{
    m_details->header()->setSortIndicatorShown(true);
    m_details->header()->setSortIndicator(column, order);
}

void ItemListView::setCurrent(const QModelIndex &index)
{
    QItemSelectionModel *selection = m_icons->selectionModel();
    if (!index.isValid()) {
        selection->clear();
        return;
    }
    selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    currentView()->scrollTo(index);
}

void ItemListView::setDropCheck(std::function<bool(bool hasFiles)> accepts)
{
    m_acceptsDrop = std::move(accepts);
    for (QAbstractItemView *v : {static_cast<QAbstractItemView *>(m_icons), static_cast<QAbstractItemView *>(m_details)}) {
        v->setAcceptDrops(true);
        v->viewport()->setAcceptDrops(true);
        if (v->dragDropMode() == QAbstractItemView::NoDragDrop)
            v->setDragDropMode(QAbstractItemView::DropOnly);
    }
}

bool ItemListView::eventFilter(QObject *watched, QEvent *event)
{
    const bool isView = watched == m_icons || watched == m_details;
    if (isView && event->type() == QEvent::KeyPress) {
        auto *view = static_cast<QAbstractItemView *>(watched);
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
            emit deletePressed();
            return true;
        }
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && view->currentIndex().isValid()) {
            emit returnPressed(view->currentIndex());
            return true;
        }
    }
    const bool isViewport = watched == m_icons->viewport() || watched == m_details->viewport();
    if (isViewport && m_acceptsDrop) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto *drag = static_cast<QDropEvent *>(event);
            if (m_acceptsDrop(!localFiles(drag->mimeData()).isEmpty())) {
                drag->setDropAction(Qt::CopyAction);
                drag->accept();
            } else {
                drag->ignore();
            }
            return true;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            const QStringList files = localFiles(drop->mimeData());
            const bool taken = !files.isEmpty() && m_acceptsDrop(true);
            emit filesDropped(files);
            if (taken) {
                drop->setDropAction(Qt::CopyAction);
                drop->accept();
            } else {
                drop->ignore();
            }
            return true;
        }
        default:
            break;
        }
    }
    return QStackedWidget::eventFilter(watched, event);
}

} // namespace hv::gui
