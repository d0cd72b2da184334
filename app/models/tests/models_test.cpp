// The list models without a screen: every change checked by QAbstractItemModelTester,
// rows found by key after sorts and removals, pictures looked up once per key.
#include "app/models/projectlistmodel.h"
#include "app/models/reportlistmodel.h"
#include "app/models/templatelistmodel.h"

#include <QAbstractItemModelTester>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

using namespace hv;
using namespace hv::models;

namespace {

ProjectSummaryRecord project(qint32 id, const QString &name, const QString &status, float confidence)
{
    ProjectSummaryRecord p;
    p.ProjectID = id;
    p.Name = name;
    p.StatusName = status;
    p.ConfidenceProject = confidence;
    p.Priority = id * 10;
    return p;
}

// One line per row: what a person reads in the first two columns and the picture key.
template<class Model>
QStringList rows(const Model &m, int second, int keyRole)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.index(r, 0).data().toString() + u'|' + m.index(r, second).data().toString() + u'|'
                   + m.index(r, 0).data(keyRole).toString();
    return out;
}

} // namespace

// Guards against a project list model that breaks the item model contract on fills,
// updates and removals, or shows a project twice when its ID comes again.
TEST(ItemModels, ProjectListFillsUpdatesAndRemovesByID)
{
    ProjectListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    int lookups = 0;
    model.setIconLookup([&](const QString &) {
        ++lookups;
        return QIcon();
    });
    model.setProjects({project(3, "Gamma", "Current", 0.9f), project(1, "Alpha", "Current", 0.1f),
                       project(0, "Never shown", "New", 1.f), project(3, "Gamma again", "On hold", 1.f)});
    EXPECT_EQ(rows(model, 1, ProjectListModel::ImageKeyRole),
              QStringList({"Gamma again|3|On hold", "Alpha|1|Risky"}));
    EXPECT_EQ(model.columnCount(), ProjectListColumns::Count);

    EXPECT_EQ(model.showProject(project(2, "Beta", "Current", 0.4f)), 2);
    EXPECT_EQ(model.showProject(project(1, "Alpha renamed", "Finished", 1.f)), 1);
    EXPECT_EQ(rows(model, 1, ProjectListModel::ImageKeyRole),
              QStringList({"Gamma again|3|On hold", "Alpha renamed|1|Finished", "Beta|2|Suspect"}));
    EXPECT_TRUE(model.removeProject(3));
    EXPECT_FALSE(model.removeProject(3));
    EXPECT_EQ(model.rowOf(2), 1);
    EXPECT_EQ(model.projectId(0), 1);

    // Each image key is looked up once, however often it is drawn; unknown statuses show none.
    for (int pass = 0; pass < 3; ++pass)
        for (int r = 0; r < model.rowCount(); ++r)
            model.index(r, 0).data(Qt::DecorationRole);
    EXPECT_EQ(lookups, 2);
    model.clear();
    EXPECT_EQ(model.rowCount(), 0);
}

// Guards against a template list that loses its sort order when an item is added,
// or whose rows no longer match their keys after a sort.
TEST(ItemModels, TemplateListKeepsItsSortAndKeys)
{
    TemplateListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.showItem({7, {"Plan", "Draft"}, "DocBlank"});
    model.showItem({4, {"budget", "Final"}, "DocFinal"});
    model.sort(TemplateListModel::NameColumn);
    model.showItem({9, {"Charter", "Draft"}, "DocBlank"});
    EXPECT_EQ(rows(model, TemplateListModel::StatusColumn, TemplateListModel::ImageKeyRole),
              QStringList({"budget|Final|DocFinal", "Charter|Draft|DocBlank", "Plan|Draft|DocBlank"}));
    EXPECT_EQ(model.index(model.rowOf(9), 0).data(TemplateListModel::KeyRole).toString(), "K9");
    model.removeKey(4);
    EXPECT_EQ(model.rowOf(4), -1);
    EXPECT_EQ(model.documentIdAt(0), 9);
    model.clear();
    EXPECT_EQ(model.rowCount(), 0);
}

// Guards against a report list that sorts its records away from their keys or takes
// a drop of anything but local files.
TEST(ItemModels, ReportListSortsAndTakesOnlyLocalFiles)
{
    ReportListModel model([](qint32 id) { return id == 2 ? QStringLiteral("Ready") : QString(); });
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    DocumentRecord a;
    a.DocumentID = 5;
    a.Name = "Status report";
    a.DocumentStatusID = 2;
    DocumentRecord b;
    b.DocumentID = 6;
    b.Name = "Milestones";
    b.DocumentStatusID = 1;
    model.showRecord(a);
    model.showRecord(b);
    model.sort(ReportListModel::NameColumn);
    EXPECT_EQ(rows(model, ReportListModel::StatusColumn, ReportListModel::IconKeyRole),
              QStringList({"Milestones||DocDoesNotExist", "Status report|Ready|Report"}));
    EXPECT_EQ(model.rowOf(5), 1);

    bool open = false;
    model.acceptsDrops = [&] { return open; };
    QMimeData local;
    local.setUrls({QUrl::fromLocalFile("/tmp/a.rpt")});
    QMimeData remote;
    remote.setUrls({QUrl("https://example.invalid/a.rpt")});
    EXPECT_FALSE(model.canDropMimeData(&local, Qt::CopyAction, -1, -1, {}));
    open = true;
    EXPECT_TRUE(model.canDropMimeData(&local, Qt::CopyAction, -1, -1, {}));
    EXPECT_FALSE(model.canDropMimeData(&remote, Qt::CopyAction, -1, -1, {}));
    model.removeKey(6);
    EXPECT_EQ(model.rowCount(), 1);
}
