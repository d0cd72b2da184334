#include "platform/gui/itemlistview.h"
#include "platform/gui/twips.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdlib>

using hv::gui::ItemListView;

namespace {

// Records where the view's own style puts each item's picture and name as it paints.
class RecordingDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    struct Placed
    {
        QRect icon, text;
        QString name;
        QFont font;
    };
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QWidget *w = opt.widget;
        QStyle *style = w ? w->style() : QApplication::style();
        placed[index.row()] = {style->subElementRect(QStyle::SE_ItemViewItemDecoration, &opt, w),
                               style->subElementRect(QStyle::SE_ItemViewItemText, &opt, w), opt.text, opt.font};
        QStyledItemDelegate::paint(painter, option, index);
    }
    // The items keep the sizes the view gives them.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return sizes ? sizes->sizeHint(option, index) : QStyledItemDelegate::sizeHint(option, index);
    }
    mutable QHash<int, Placed> placed;
    QAbstractItemDelegate *sizes = nullptr;
};

QStandardItemModel *names(QObject *parent)
{
    auto *model = new QStandardItemModel(parent);
    QPixmap picture(16, 16);
    picture.fill(Qt::darkGreen);
    for (const char *name : {"Harbour lighting renewal", "Quay widening", "O'Brien street lighting", "Depot"}) {
        auto *item = new QStandardItem(QIcon(picture), QString::fromUtf8(name));
        model->appendRow({item, new QStandardItem(QStringLiteral("x"))});
    }
    return model;
}

// A long list that counts how often a view asks for its items' names.
class CountingNames : public QAbstractListModel
{
public:
    explicit CountingNames(int rows) : m_rows(rows) {}
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_rows; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        ++asked;
        return QStringLiteral("Project %1 with a name of a few words").arg(index.row());
    }
    mutable int asked = 0;

private:
    int m_rows;
};

} // namespace

// Guards against icon views that measure every item of a long list to lay it
// out (a view switch that holds the window for seconds), and a layout that
// never reaches the last item.
TEST(ItemListView, ALongListLaysOutWithoutMeasuringEachItem)
{
    CountingNames names(50000);
    QWidget host;
    auto *list = new ItemListView(&names, QStringLiteral("Many"), &host);
    host.resize(700, 400);
    list->resize(700, 400);
    host.show();
    for (int view : {ItemListView::LargeIcons, ItemListView::SmallIcons, ItemListView::List}) {
        SCOPED_TRACE(view);
        list->setView(view);
        names.asked = 0;
        list->icons()->doItemsLayout();
        // Laid out in batches as the event loop turns, to the last item.
        const QModelIndex last = names.index(names.rowCount() - 1);
        for (int turn = 0; turn < 1000 && !list->icons()->visualRect(last).isValid(); ++turn)
            QApplication::processEvents();
        list->icons()->scrollTo(last);
        QApplication::processEvents();
        EXPECT_TRUE(list->icons()->visualRect(last).isValid());
        list->grab();
        // Only the items painted (and the few measured for a cell) were asked for.
        EXPECT_LT(names.asked, 2000);
    }
}

// Guards against small icons drawn above their names in a cell too low for the text,
// and names cut in the small-icon and list views.
TEST(ItemListView, SmallIconsAndListStandBesideTheirWholeNames)
{
    QWidget host;
    auto *list = new ItemListView(names(&host), QStringLiteral("Things"), &host);
    list->resize(700, 300);
    host.resize(700, 300);
    auto *delegate = new RecordingDelegate(list->icons());
    delegate->sizes = list->icons()->itemDelegate();
    list->icons()->setItemDelegate(delegate);
    host.show();
    struct Case
    {
        int view;
        bool beside;
    };
    for (const Case c : {Case{ItemListView::SmallIcons, true}, Case{ItemListView::List, true},
                         Case{ItemListView::LargeIcons, false}}) {
        SCOPED_TRACE(c.view);
        list->setView(c.view);
        delegate->placed.clear();
        QApplication::processEvents();
        list->icons()->doItemsLayout();
        list->grab();
        ASSERT_EQ(delegate->placed.size(), 4);
        for (const auto &p : std::as_const(delegate->placed)) {
            SCOPED_TRACE(p.name.toStdString());
            if (!c.beside) {
                EXPECT_LE(p.icon.bottom(), p.text.top());
                continue;
            }
            EXPECT_LE(p.icon.right(), p.text.left());
            EXPECT_LT(p.text.top(), p.icon.bottom());
            EXPECT_GT(p.text.bottom(), p.icon.top());
            EXPECT_GE(p.text.width(), QFontMetrics(p.font).horizontalAdvance(p.name));
            EXPECT_GE(p.text.height(), QFontMetrics(p.font).height());
        }
    }
    EXPECT_EQ(list->currentWidget(), list->icons());
    list->setView(ItemListView::Details);
    EXPECT_EQ(list->currentWidget(), list->details());
}

// Guards against a shown column stored at width 0 coming back at the header's minimum,
// and widths that drift by a twips-pixel round trip when nobody changed them.
TEST(ItemListView, ColumnWidthsInTwipsComeBackAsGiven)
{
    ItemListView list(names(nullptr), QStringLiteral("Things"));
    list.icons()->model()->setParent(&list);
    struct Case
    {
        double stored, restored;
    };
    for (const Case c : {Case{0, 100}, Case{100, 100}, Case{1500, 1500}, Case{1234, 1234}}) {
        list.setColumnWidthTwips(0, c.stored);
        EXPECT_EQ(list.details()->columnWidth(0), hv::gui::twipsToPixels(c.restored)) << c.stored;
        EXPECT_EQ(list.columnWidthTwips(0), c.restored) << c.stored;
    }
    list.setColumnWidth(0, 90);
    EXPECT_EQ(list.columnWidthTwips(0), hv::gui::pixelsToTwips(90));
    list.hideColumn(1);
    list.setColumnWidthTwips(1, 0);
    EXPECT_EQ(list.columnWidthTwips(1), 0);
    EXPECT_EQ(list.columnWidth(1), 0);
}

// Guards against the two views of a list keeping two selections, keys that do not
// reach the window, and files taken against the window's check.
TEST(ItemListView, OneSelectionKeysAndDrops)
{
    ItemListView list(names(nullptr), QStringLiteral("Things"));
    QAbstractItemModel *model = list.icons()->model();
    model->setParent(&list);
    list.setCurrent(model->index(2, 0));
    EXPECT_EQ(list.details()->currentIndex().row(), 2);
    list.setCurrent({});
    EXPECT_FALSE(list.details()->selectionModel()->hasSelection());

    QSignalSpy deleted(&list, &ItemListView::deletePressed);
    QSignalSpy returned(&list, &ItemListView::returnPressed);
    list.setCurrent(model->index(1, 0));
    for (int key : {Qt::Key_Delete, Qt::Key_Backspace, Qt::Key_Return}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(list.details(), &press);
    }
    EXPECT_EQ(deleted.count(), 2);
    ASSERT_EQ(returned.count(), 1);
    EXPECT_EQ(returned.at(0).at(0).toModelIndex().row(), 1);

    bool open = false;
    list.setDropCheck([&](bool hasFiles) { return open && hasFiles; });
    QSignalSpy dropped(&list, &ItemListView::filesDropped);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/plan.odt")), QUrl(QStringLiteral("https://example.invalid/x"))});
    for (bool allowed : {false, true}) {
        open = allowed;
        QWidget *target = list.icons()->viewport();
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        EXPECT_EQ(enter.isAccepted(), allowed);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        EXPECT_EQ(drop.isAccepted(), allowed);
    }
    // A refused drag never drops; the taken one hands on its local files only.
    ASSERT_EQ(dropped.count(), 1);
    EXPECT_EQ(dropped.at(0).at(0).toStringList(), QStringList{QStringLiteral("/tmp/plan.odt")});
}

// Guards against a list whose current item looks the same whether or not the list has the keyboard, in each view.
TEST(ItemListView, TheCurrentItemShowsTheKeyboardInEveryView)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *elsewhere = new QLineEdit(&window);
    auto *list = new ItemListView(names(&window), QStringLiteral("Things"), &window);
    layout->addWidget(elsewhere);
    layout->addWidget(list);
    window.resize(600, 400);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QAbstractItemModel *model = list->icons()->model();
    for (int view = ItemListView::LargeIcons; view <= ItemListView::Details; ++view) {
        SCOPED_TRACE(view);
        list->setView(view);
        list->setCurrent(model->index(1, 0));
        QAbstractItemView *shown = list->currentView();
        QTest::qWait(1); // the view lays out its items
        QRect item = shown->visualRect(model->index(1, 0));
        if (view == ItemListView::Details)
            item = item.united(shown->visualRect(model->index(1, 1)));
        ASSERT_TRUE(item.isValid());
        elsewhere->setFocus();
        const QImage without = shown->viewport()->grab().toImage();
        shown->setFocus();
        ASSERT_TRUE(shown->hasFocus());
        const QImage with = shown->viewport()->grab().toImage();
        // Pixels on the item's edge that stand out from the selection as drawn without the keyboard (a dotted
        // line marks one in three).
        int marked = 0, edge = 0;
        const QRect ring = item.adjusted(1, 1, -2, -2);
        for (int x = ring.left(); x <= ring.right(); ++x)
            for (int y : {ring.top(), ring.bottom()}) {
                const QColor a = without.pixelColor(x, y), b = with.pixelColor(x, y);
                ++edge;
                if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 150)
                    ++marked;
            }
        EXPECT_GT(marked, edge / 5) << marked << " of " << edge << " edge pixels";
    }
}
