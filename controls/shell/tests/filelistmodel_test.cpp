#include "controls/shell/filelistmodel.h"
#include "controls/shell/imagelist.h"

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace hv::controls::shell;

namespace {

FileItem named(const QString &name)
{
    FileItem item;
    item.text[FileItem::Name] = name;
    item.text[FileItem::SortName] = name;
    return item;
}

// The names as the views see them, one text.
QString shown(const FileListModel &model)
{
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row)
        out << model.data(model.index(row, FileItem::Name), Qt::DisplayRole).toString();
    return out.join(u' ');
}

class FileListModelTest : public ::testing::Test
{
protected:
    void fill(const QStringList &names)
    {
        for (const QString &n : names)
            model.add(named(n));
    }

    ImageList small{16};
    ImageList large{32};
    FileListModel model{&small, &large};
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

} // namespace

// Guards against a removal of many rows that signals row by row, removes the wrong rows, or loses the kept rows' persistent indexes.
TEST_F(FileListModelTest, RemovesInContiguousRuns)
{
    struct Case
    {
        const char *name;
        QList<int> indexes;
        QString left;
        int runs;
    };
    const QList<Case> cases = {
        {"one run in the middle", {3, 4, 5}, "a b f g h", 1},
        {"scattered, out of order, twice named", {8, 1, 3, 4, 3, 6}, "b e g", 4},
        {"the ends", {1, 2, 7, 8}, "c d e f", 2},
        {"every other", {2, 4, 6, 8}, "a c e g", 4},
        {"all", {1, 2, 3, 4, 5, 6, 7, 8}, "", 1},
        {"out of range only", {0, 9, -1}, "a b c d e f g h", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        model.clear();
        fill({"a", "b", "c", "d", "e", "f", "g", "h"});
        QList<QPersistentModelIndex> kept;
        for (int row = 0; row < model.rowCount(); ++row)
            kept << QPersistentModelIndex(model.index(row, 0));
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        model.removeIndexes(c.indexes);
        EXPECT_EQ(shown(model), c.left);
        EXPECT_EQ(model.count(), model.rowCount());
        EXPECT_EQ(removed.size(), c.runs);
        // A kept row's persistent index still finds its own item.
        for (int i = 0; i < kept.size(); ++i) {
            if (kept[i].isValid()) {
                EXPECT_EQ(kept[i].data().toString(), QString(QChar(u'a' + i)));
            }
        }
    }
}

// Guards against held items that the views see before they are shown, or that land out of order in a sorted list.
TEST_F(FileListModelTest, HeldItemsReachTheViewsInOneStep)
{
    struct Case
    {
        const char *name;
        bool sorted;
        QString shown;
    };
    for (const Case &c : {Case{"unsorted: in the order added", false, "m b z a y"},
                          Case{"sorted: each in its place", true, "a b m y z"}}) {
        SCOPED_TRACE(c.name);
        model.clear();
        if (c.sorted)
            model.sortBy(FileItem::SortName, false);
        fill({"m", "b"});
        QItemSelectionModel selection(&model);
        selection.setCurrentIndex(model.index(1, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        const QString current = selection.currentIndex().data().toString();
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        model.hold(true);
        for (const char *n : {"z", "a", "y"}) {
            const int index = model.add(named(n));
            // The host addresses the item at once, though the views do not show it yet.
            EXPECT_EQ(model.item(index).text[FileItem::Name], n);
        }
        EXPECT_EQ(model.count(), 5);
        EXPECT_EQ(model.rowCount(), 2);
        EXPECT_EQ(inserted.size(), 0);
        model.hold(false);
        EXPECT_EQ(inserted.size(), 1);
        EXPECT_EQ(shown(model), c.shown);
        // The current and selected item stay on the item, wherever it went.
        EXPECT_EQ(selection.currentIndex().data().toString(), current);
        ASSERT_EQ(selection.selectedRows().size(), 1);
        EXPECT_EQ(selection.selectedRows().first().data().toString(), current);
    }
}

// Guards against a sort that leaves the selection on the rows it was on instead of on its items.
TEST_F(FileListModelTest, SortingKeepsTheSelectionOnItsItems)
{
    fill({"c", "a", "b"});
    QItemSelectionModel selection(&model);
    selection.setCurrentIndex(model.index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    model.sortBy(FileItem::SortName, false);
    EXPECT_EQ(shown(model), "a b c");
    EXPECT_EQ(selection.currentIndex().row(), 2);
    EXPECT_TRUE(selection.isRowSelected(2, {}));
    EXPECT_FALSE(selection.isRowSelected(0, {}));
    model.sortBy(FileItem::SortName, true);
    EXPECT_EQ(shown(model), "c b a");
    EXPECT_EQ(selection.currentIndex().data().toString(), "c");
}
