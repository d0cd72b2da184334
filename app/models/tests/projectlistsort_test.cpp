#include "app/models/projectlistmodel.h"
#include "app/models/projectlistcolumns.h"

#include <QAbstractItemModelTester>
#include <QSortFilterProxyModel>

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
