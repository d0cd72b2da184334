#include "app/models/projectlistmodel.h"
#include "app/models/projectlistcolumns.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

using hv::ProjectSummaryRecord;
using hv::models::ProjectListModel;
using hv::models::ProjectListSortModel;
using hv::models::ProjectListColumns;

namespace {

ProjectSummaryRecord named(qint32 id, const QString &name, double cost)
{
    ProjectSummaryRecord p;
    p.ProjectID = id;
    p.Name = name;
    p.StatusName = QStringLiteral("Current");
    p.BaselineCost = cost;
    return p;
}

// The names of the sorted view, top to bottom.
QStringList namesInOrder(const ProjectListSortModel &sorted, const ProjectListModel &model)
{
    QStringList out;
    for (int r = 0; r < sorted.rowCount(); ++r)
        out << model.project(sorted.mapToSource(sorted.index(r, 0)).row()).Name;
    return out;
}

// The order a plain proxy gives by comparing the shown texts case-insensitively.
// It must live through the same clicks: ties keep the order of the sort before.
QStringList plainOrder(QSortFilterProxyModel &plain, ProjectListModel &model, int column, Qt::SortOrder order)
{
    plain.sort(column, order);
    QStringList out;
    for (int r = 0; r < plain.rowCount(); ++r)
        out << model.project(plain.mapToSource(plain.index(r, 0)).row()).Name;
    return out;
}

} // namespace

// Guards against sort keys made once that order rows unlike the case-insensitive
// text comparison the list always had, or that go stale when rows change.
TEST(ProjectListSortModelTest, SortsByKeysMadeOnceLikeTheTextsAndFollowsChanges)
{
    ProjectListModel model;
    ProjectListSortModel sorted;
    sorted.setSourceModel(&model);
    QAbstractItemModelTester tester(&sorted, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSortFilterProxyModel plain;
    plain.setSortCaseSensitivity(Qt::CaseInsensitive);
    plain.setSortLocaleAware(false);
    plain.setSourceModel(&model);
    model.setProjects({named(1, "beta", 30), named(2, "Alpha", 1000), named(3, "alpha two", 5), named(4, "Ärger", 200),
                       named(5, "BETA 2", 70), named(6, "", 0)});
    // Every column and both orders, against the plain comparison of texts.
    for (int column = 0; column < ProjectListColumns::Count; ++column)
        for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            SCOPED_TRACE(column);
            sorted.sort(column, order);
            EXPECT_EQ(namesInOrder(sorted, model), plainOrder(plain, model, column, order));
        }
    sorted.sort(0, Qt::AscendingOrder);
    EXPECT_EQ(namesInOrder(sorted, model), (QStringList{"", "Alpha", "alpha two", "beta", "BETA 2", "Ärger"}));

    // Rows that change, come and go take their keys with them.
    model.showProject(named(1, "aardvark", 30));
    model.showProject(named(7, "Zebra", 1));
    EXPECT_TRUE(model.removeProject(2));
    EXPECT_EQ(namesInOrder(sorted, model), (QStringList{"", "aardvark", "alpha two", "BETA 2", "Zebra", "Ärger"}));
    for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
        const int idKey = ProjectListColumns::sortColumnFor(1);
        sorted.sort(idKey, order);
        EXPECT_EQ(namesInOrder(sorted, model), plainOrder(plain, model, idKey, order));
    }
}

namespace {

// A long list whose names arrive in no order.
std::vector<ProjectSummaryRecord> scrambled(int count, qint32 firstId)
{
    std::vector<ProjectSummaryRecord> rows;
    for (int i = 0; i < count; ++i) {
        const int k = int((qint64(i) * 7919) % count);
        rows.push_back(named(firstId + i, QStringLiteral("Project %1").arg(k, 6, 10, QLatin1Char('0')), k));
    }
    return rows;
}

// The names of the model's rows as a stable sort of their folded names gives them.
QStringList expectedOrder(const ProjectListModel &model, Qt::SortOrder order)
{
    QStringList names;
    for (int r = 0; r < model.rowCount(); ++r)
        names << model.project(r).Name;
    std::stable_sort(names.begin(), names.end(), [&](const QString &a, const QString &b) {
        return order == Qt::AscendingOrder ? a.toCaseFolded() < b.toCaseFolded() : b.toCaseFolded() < a.toCaseFolded();
    });
    return names;
}

struct LongSortCase
{
    const char *name;
    std::function<void(ProjectListModel &)> meanwhile; // while the order is made
    qint32 chosenAfter;                                 // the project the persistent index names then, 0 none
};

class LongListSortTest : public ::testing::TestWithParam<LongSortCase>
{
};

} // namespace

// Guards against a long list whose sort holds the caller, whose order comes
// out wrong or stale after rows changed while it was made, or that loses the
// chosen project or the proxy's mapping when the new order is swapped in.
TEST_P(LongListSortTest, SortsOnAThreadAndSwapsTheOrderIn)
{
    const int count = ProjectListSortModel::SortAtOnceRows + 2000;
    ProjectListModel model;
    model.setProjects(scrambled(count, 1));
    ProjectListSortModel sorted;
    sorted.setSourceModel(&model);
    QPersistentModelIndex chosen = sorted.mapFromSource(model.index(model.rowOf(777), 0));
    int layouts = 0, resets = 0;
    QObject::connect(&sorted, &QAbstractItemModel::layoutChanged, [&] { ++layouts; });
    QObject::connect(&sorted, &QAbstractItemModel::modelReset, [&] { ++resets; });
    QSignalSpy done(&sorted, &ProjectListSortModel::sorted);

    sorted.sortSoon(0, Qt::DescendingOrder);
    EXPECT_TRUE(sorted.sorting()) << "a long list is sorted on a thread";
    GetParam().meanwhile(model);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sorted.sorting(); }, 20000));
    EXPECT_GE(done.count(), 1);
    EXPECT_EQ(namesInOrder(sorted, model), expectedOrder(model, Qt::DescendingOrder));
    for (int r = 0; r < sorted.rowCount(); ++r)
        ASSERT_EQ(sorted.mapFromSource(sorted.mapToSource(sorted.index(r, 0))).row(), r) << "row " << r;
    if (resets == 0)
        EXPECT_GE(layouts, 1) << "the order comes in as a layout change, not a reset";
    if (GetParam().chosenAfter) {
        ASSERT_TRUE(chosen.isValid());
        EXPECT_EQ(model.projectId(sorted.mapToSource(chosen).row()), GetParam().chosenAfter);
    } else {
        EXPECT_FALSE(chosen.isValid());
    }
    // The same order asked again costs nothing; a short list sorts at once.
    sorted.sortSoon(0, Qt::DescendingOrder);
    EXPECT_FALSE(sorted.sorting());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LongListSortTest,
    ::testing::Values(
        LongSortCase{"NothingChanges", [](ProjectListModel &) {}, 777},
        LongSortCase{"ARowIsRenamed", [](ProjectListModel &m) { m.showProject(named(5, "ZZZ renamed", 1)); }, 777},
        LongSortCase{"TheChosenRowIsRenamed", [](ProjectListModel &m) { m.showProject(named(777, "aaa", 1)); }, 777},
        LongSortCase{"ARowIsAdded", [](ProjectListModel &m) { m.showProject(named(900000, "Project 5x", 1)); }, 777},
        LongSortCase{"RowsAreAppended",
                     [](ProjectListModel &m) {
                         std::vector<std::vector<ProjectSummaryRecord>> more{scrambled(3000, 500000)};
                         more[0].push_back(named(12, "Project updated", 1)); // a repeated ID updates its row
                         m.appendProjects(std::move(more));
                     },
                     777},
        LongSortCase{"TheChosenRowIsRemoved", [](ProjectListModel &m) { m.removeProject(777); }, 0},
        LongSortCase{"TheListIsFilledAgain", [](ProjectListModel &m) { m.setProjects(scrambled(15000, 1)); }, 0}),
    [](const ::testing::TestParamInfo<LongSortCase> &info) { return std::string(info.param.name); });

// Guards against the rest of a list arriving as a reset (the view loses what
// was chosen and where it stood) or repeating a project already listed.
TEST(ProjectListModelAppendTest, TheRestIsInsertedAfterTheFirstRows)
{
    ProjectListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setProjects({named(1, "one", 0), named(2, "two", 0)});
    QPersistentModelIndex chosen = model.index(1, 0);
    int resets = 0;
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    std::vector<std::vector<ProjectSummaryRecord>> rest{{named(3, "three", 0), named(1, "one again", 0)},
                                                        {named(0, "no ID", 0), named(4, "four", 0), named(3, "three again", 0)}};
    model.appendProjects(std::move(rest));
    EXPECT_EQ(resets, 0);
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), 2);
    EXPECT_EQ(inserted[0][2].toInt(), 3);
    QStringList names;
    for (int r = 0; r < model.rowCount(); ++r)
        names << model.project(r).Name;
    EXPECT_EQ(names, (QStringList{"one again", "two", "three again", "four"}));
    EXPECT_EQ(model.rowOf(4), 3);
    EXPECT_EQ(chosen.row(), 1);
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), "one again");
}
