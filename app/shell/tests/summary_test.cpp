#include "app/shell/mainwindow.h"
#include "app/shell/optionsdialog.h"
#include "app/shell/programwindows.h"
#include "app/shell/programstate.h"
#include "app/models/projectlistmodel.h"
#include "app/shell/refreshdialog.h"
#include "app/shell/projectlistlogic.h"
#include "app/shell/projectlistwindow.h"

#include "business/interface/projectbusiness.h"
#include "records/recordarray.h"
#include "platform/gui/desktop.h"
#include "platform/gui/twips.h"
#include "platform/odbc/odbcconnection.h"
#include "controls/lookup/datalist.h"
#include "platform/settings/settingsstore.h"
#include "testsupport/sandbox.h"
#include "testsupport/testdatabase.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QSpinBox>
#include <QSignalSpy>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSortFilterProxyModel>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

using namespace hv;
using namespace hv::shell;

namespace {

ProjectSummaryRecord summary(qint32 id, const char *status, float confidence)
{
    ProjectSummaryRecord p;
    p.ProjectID = id;
    p.StatusName = QString::fromUtf8(status);
    p.ConfidenceProject = confidence;
    return p;
}

QString plan(const QString &title)
{
    return QStringLiteral(
               "<Project><Name>p.xml</Name><Title>%1</Title><StartDate>2026-01-12T08:00:00</StartDate>"
               "<FinishDate>2026-04-30T17:00:00</FinishDate><Tasks><Task><UID>0</UID><ActualCost>100</ActualCost>"
               "<Baseline><Number>0</Number><Start>2026-01-10T08:00:00</Start><Finish>2026-04-15T17:00:00</Finish>"
               "<Duration>PT600H0M0S</Duration><Cost>400</Cost></Baseline></Task></Tasks>"
               "<Resources><Resource><UID>0</UID></Resource></Resources></Project>")
        .arg(title);
}

} // namespace

// Guards against a never-refreshed (or never-modified) project showing
// "30-Dec-99" in the list: the missing date is blank, its sort key still sorts.
TEST(ProjectListLogicTest, MissingDatesAreBlank)
{
    ProjectSummaryRecord p = summary(7, "Current", 0.5f);
    p.CreatedDate = Date::fromParts(2026, 3, 2, 9, 30);
    for (const int column : {13, 14})
        EXPECT_EQ(ProjectListLogic::columnText(p, column), "") << column;
    EXPECT_EQ(ProjectListLogic::columnText(p, 15), "02-Mar-26");
    EXPECT_LT(ProjectListLogic::columnText(p, 21), ProjectListLogic::columnText(p, 22));
}

// Guards against the icon rule's boundaries and the count texts.
TEST(ProjectListLogicTest, IconsAndCountTexts)
{
    EXPECT_EQ(ProjectListLogic::iconKey(summary(1, "Current", 0.25f)), "Suspect");
    EXPECT_EQ(ProjectListLogic::iconKey(summary(1, "Current", 0.2499f)), "Risky");
    EXPECT_EQ(ProjectListLogic::iconKey(summary(1, "Current", 0.5f)), "Current");
    EXPECT_EQ(ProjectListLogic::iconKey(summary(1, "current", 0.1f)), "current");
    EXPECT_EQ(ProjectListLogic::iconKey(summary(1, "On hold", 0.1f)), "On hold");
    EXPECT_EQ(ProjectListLogic::countText(0), "Showing no projects");
    EXPECT_EQ(ProjectListLogic::countText(1), "Showing 1 project");
    EXPECT_EQ(ProjectListLogic::countText(12), "Showing 12 projects");
}

// Guards against criteria that differ from the panel's controls, and spin texts out of range.
TEST(ProjectListLogicTest, CriteriaFromControlSettings)
{
    using C = SearchComparison;
    auto render = [](const SearchPanelValues &v) {
        QStringList parts;
        for (const SearchCriterion &c : ProjectListLogic::buildCriteria(v))
            parts << c.Column + u' ' + QString::number(int(c.Comparison)) + u' ' + c.Value.debugString();
        return parts.join(" | ").toStdString();
    };
    SearchPanelValues v;
    EXPECT_EQ(render(v), "");
    v.texts[0] = "O'Brien";
    EXPECT_EQ(render(v), "Name 0 String \"O'Brien\"");
    v = {};
    v.texts[0] = "'";
    v.texts[4] = "12";
    EXPECT_EQ(render(v), "Name 0 String \"'\" | ProjectID 0 String \"12\"");
    v = {};
    v.filters[0] = -2;
    v.filters[3] = 4;
    v.issues = true;
    v.priority = 1;
    v.confidence = 50;
    const auto criteria = ProjectListLogic::buildCriteria(v);
    ASSERT_EQ(criteria.size(), 5);
    EXPECT_EQ(criteria[0], (SearchCriterion{"StatusID", C::InActiveStatuses, Variant()}));
    EXPECT_EQ(criteria[1], (SearchCriterion{"GroupID", C::EqualTo, Variant(qint32(4))}));
    EXPECT_EQ(criteria[2], (SearchCriterion{"RepIssuesFlag", C::NotZero, Variant()}));
    EXPECT_EQ(criteria[3], (SearchCriterion{"Priority", C::AtLeast, Variant(qint32(1))}));
    EXPECT_EQ(criteria[4].Column, "ConfidenceSummary");
    EXPECT_DOUBLE_EQ(criteria[4].Value.toDouble(), 0.505);
    v = {};
    v.confidence = 0;
    EXPECT_DOUBLE_EQ(ProjectListLogic::buildCriteria(v)[0].Value.toDouble(), 0.005);
    EXPECT_EQ(ProjectListLogic::applySpinText("150", 0, 100), 100);
    EXPECT_EQ(ProjectListLogic::applySpinText("-3", 0, 100), 0);
    EXPECT_EQ(ProjectListLogic::applySpinText("42abc", 0, 100), 42);
    EXPECT_EQ(ProjectListLogic::applySpinText("x", 0, 100), 0);
    EXPECT_EQ(ProjectListLogic::applySpinText("2.5", 0, 100), 2);

    ProjectListLogic logic;
    logic.columnClicked(11);
    EXPECT_EQ(logic.sortKey, 18);
    EXPECT_EQ(logic.sortOrder, 0);
    logic.columnClicked(11);
    EXPECT_EQ(logic.sortOrder, 1);
    logic.columnClicked(0);
    EXPECT_EQ(logic.sortKey, 0);
    EXPECT_EQ(logic.sortOrder, 1);
}

// Guards against a model that breaks Qt's contracts while rows come, change and go.
TEST(ProjectListModelTest, ModelContracts)
{
    ProjectListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setProjects({summary(1, "Current", 0.9f), summary(0, "New", 0), summary(40000, "On hold", 0)});
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.rowOf(40000), 1);
    EXPECT_EQ(model.data(model.index(1, 16)).toString(), "00040000");
    EXPECT_EQ(model.showProject(summary(7, "Finished", 0)), 2);
    EXPECT_EQ(model.showProject(summary(1, "Current", 0.1f)), 0);
    EXPECT_EQ(model.data(model.index(0, 0), ProjectListModel::ImageKeyRole).toString(), "Risky");
    EXPECT_TRUE(model.removeProject(40000));
    EXPECT_FALSE(model.removeProject(40000));
    EXPECT_EQ(model.rowOf(7), 1);
    EXPECT_EQ(model.headerData(18, Qt::Horizontal).toString(), "Sort%Confidence");
    ProjectSummaryRecord strange = summary(9, "Lost", 0);
    model.showProject(strange);
    EXPECT_TRUE(model.data(model.index(model.rowOf(9), 0), Qt::DecorationRole).value<QIcon>().isNull());
    model.clear();
    EXPECT_EQ(model.rowCount(), 0);
}

class SummaryWindowTest : public test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        beforeLogon();
        hv::test::useDatabaseSettings("HVCorvena", db());
        gui::Desktop::install(&desktop);
        ASSERT_TRUE(session.createBusinessObject({}).ok());
        session.init(db().dsn(), "ann");
        state = std::make_unique<ProgramState>(session);
        state->ThisDatabase = db().dsn();
        state->ThisUserName = Variant(QStringLiteral("ann"));
        state->ThisUserSecurity = Variant(qint32(1));
        state->OptionsRead();
        for (const QString &table : session::CodeLists::tableNames())
            session.codeLists().setList(table, session.getListForRead(db().dsn(), table).value);
        alpha = store("Alpha", "ann", "", 1, 9, 0.2f, QDate(2026, 1, 10));
        beta = store("beta", "bob", "ann; dee", 1, 10, 0.3f, QDate(2025, 12, 31));
        gamma = store("Gamma", "carl", "", 2, 100, 0.05f, QDate(2026, 2, 1));
        obrien = store("O'Brien works", "O'Brien", "", 0, 0, 0.9f, QDate(2026, 1, 1));
    }
    void TearDown() override { gui::Desktop::install(nullptr); }
    // Runs while nothing has the database open yet.
    virtual void beforeLogon() {}

    business::ProjectBusiness &business() { return *session.businessObject(); }

    // Projects 100 to 2599 ("Bulk <id>"), in one transaction: a list longer than its first screen.
    void insertBulkProjects()
    {
        auto c = db().connect();
        odbc::Transaction t(*c);
        for (int id = 100; id < 2600; ++id)
            c->execute(QStringLiteral("INSERT INTO \"Projects\" (\"ProjectID\", \"Name\", \"StatusID\", "
                                      "\"Manager\") VALUES (%1, 'Bulk %1', 1, 'ann')")
                           .arg(id));
        t.commit();
    }

    qint32 store(const char *name, const char *manager, const char *editors, qint32 status, qint32 priority,
                 float confidence, const QDate &created)
    {
        ProjectRecord p;
        p.Name = QString::fromUtf8(name);
        p.Manager = QString::fromUtf8(manager);
        p.Editors = QString::fromUtf8(editors);
        p.StatusID = status;
        p.Priority = priority;
        p.ConfidenceProject = confidence;
        p.CreatedDate = Date::fromDate(created, QTime(9, 30));
        return business().PutProject(db().dsn(), p).toLong();
    }

    // Names in the list's present order.
    static QStringList shown(ProjectListWindow &list)
    {
        QStringList names;
        const auto &m = list.sortedModel();
        for (int r = 0; r < m.rowCount(); ++r)
            names << m.index(r, 0).data().toString();
        return names;
    }

    // The list never waits for its read: a test lets the read end before it looks.
    static void waitForList(ProjectListWindow &list)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !list.readingList(); }, 20000));
    }
    static void search(ProjectListWindow &list)
    {
        list.GenerateSQL();
        waitForList(list);
    }

    std::unique_ptr<ProjectListWindow> loaded()
    {
        auto list = std::make_unique<ProjectListWindow>(*state);
        list->load();
        waitForList(*list);
        return list;
    }

    gui::ScriptedDesktop desktop;
    session::Session session;
    std::unique_ptr<ProgramState> state;
    qint32 alpha = 0, beta = 0, gamma = 0, obrien = 0;
};

// Guards against a list that loses projects, miscounts, or selects nothing after the fill.
TEST_P(SummaryWindowTest, LoadsEveryProjectWithCountAndIcons)
{
    auto list = loaded();
    QAbstractItemModelTester tester(&list->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(list->model().rowCount(), 4);
    EXPECT_EQ(list->findChild<QLineEdit *>("txtProjectCount")->text(), "Showing 4 projects");
    EXPECT_EQ(list->logic().ListedCount, 4);
    EXPECT_NE(list->logic().SelectedProjectID, 0);
    const auto &m = list->model();
    EXPECT_EQ(m.data(m.index(m.rowOf(alpha), 0), ProjectListModel::ImageKeyRole).toString(), "Risky");
    EXPECT_EQ(m.data(m.index(m.rowOf(beta), 0), ProjectListModel::ImageKeyRole).toString(), "Suspect");
    EXPECT_EQ(m.data(m.index(m.rowOf(gamma), 0), ProjectListModel::ImageKeyRole).toString(), "On hold");
    EXPECT_EQ(m.data(m.index(m.rowOf(gamma), 11)).toString(), "5%");
    EXPECT_EQ(m.data(m.index(m.rowOf(gamma), 18)).toString(), "005%");
    EXPECT_EQ(m.data(m.index(m.rowOf(gamma), 22)).toString(), "2026/02/01 09:30");

    // A project saved elsewhere and not listed is added and selected; the count line follows.
    ProjectRecord saved;
    saved.ProjectID = 40001;
    saved.Name = "Saved elsewhere";
    saved.StatusID = 3;
    list->UpdateProjectSummary(saved);
    EXPECT_EQ(list->model().rowCount(), 5);
    EXPECT_EQ(list->logic().SelectedProjectID, 40001);
    EXPECT_EQ(list->model().project(list->model().rowOf(40001)).StatusName, "Finished");
    EXPECT_EQ(list->findChild<QLineEdit *>("txtProjectCount")->text(), "Showing 5 projects");
    list->RemoveProjectFromList(40001);
    list->RemoveProjectFromList(40001);
    EXPECT_EQ(list->model().rowCount(), 4);
    EXPECT_EQ(list->findChild<QLineEdit *>("txtProjectCount")->text(), "Showing 4 projects");
}

// Guards against a long list that holds the window until its last project,
// loses or repeats projects between its first screen and the rest, leaves
// the rest unsorted, lets a row read before a save overwrite that save, or
// lets an abandoned read's projects arrive after a new search.
TEST_P(SummaryWindowTest, ALongListShowsItsFirstScreenAndThenTheRest)
{
    insertBulkProjects();
    const int total = 2504;
    auto list = std::make_unique<ProjectListWindow>(*state);
    QAbstractItemModelTester tester(&list->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The bar beside the count, through the toolbar's action that shows it.
    auto *progress = list->findChild<QAction *>("ReadProgress");
    ASSERT_TRUE(progress);
    // What the list showed at each fill: nothing yet, the first screen, then
    // the rest inserted after it (not a reset, which would drop what the user
    // chose and where the view stood).
    QList<std::tuple<QString, int, bool>> fills;
    QObject::connect(&list->model(), &QAbstractItemModel::modelReset, [&] {
        fills.append({"reset", list->model().rowCount(), progress->isVisible()});
    });
    QObject::connect(&list->model(), &QAbstractItemModel::rowsInserted, [&] {
        fills.append({"insert", list->model().rowCount(), progress->isVisible()});
    });
    list->load();
    ASSERT_TRUE(list->readingList());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !list->readingList(); }, 20000));
    EXPECT_EQ(fills, (QList<std::tuple<QString, int, bool>>{{"reset", 0, false}, {"reset", 1000, true},
                                                            {"insert", total, true}}))
        << "the first screen comes before the rest";
    const auto &m = list->model();
    EXPECT_EQ(m.rowCount(), total);
    EXPECT_EQ(list->findChild<QLineEdit *>("txtProjectCount")->text(), QStringLiteral("Showing %1 projects").arg(total));
    EXPECT_FALSE(progress->isVisible());
    QSet<qint32> ids;
    for (int r = 0; r < m.rowCount(); ++r)
        ids.insert(m.projectId(r));
    EXPECT_EQ(ids.size(), total);
    const auto &sorted = list->sortedModel();
    const int column = sorted.sortColumn();
    ASSERT_GE(column, 0);
    for (int r = 1; r < sorted.rowCount(); ++r) {
        const QString before = m.sortKey(sorted.mapToSource(sorted.index(r - 1, 0)).row(), column);
        const QString after = m.sortKey(sorted.mapToSource(sorted.index(r, 0)).row(), column);
        ASSERT_TRUE(sorted.sortOrder() == Qt::AscendingOrder ? before <= after : before >= after) << "row " << r;
    }
    EXPECT_NE(list->logic().SelectedProjectID, 0);

    // A save while the rest arrives: the row read before it does not win.
    list->GenerateSQL();
    ASSERT_TRUE(list->readingList());
    ProjectRecord renamed;
    renamed.ProjectID = 2500;
    renamed.Name = "Renamed meanwhile";
    renamed.StatusID = 1;
    ASSERT_EQ(business().PutProject(db().dsn(), renamed).toLong(), 2500);
    list->UpdateProjectSummary(renamed);
    EXPECT_FALSE(list->readingList());
    EXPECT_EQ(m.rowCount(), total);
    EXPECT_EQ(m.project(m.rowOf(2500)).Name, "Renamed meanwhile");

    // A new search while the list arrives: only what it finds, then and later.
    list->GenerateSQL();
    ASSERT_TRUE(list->readingList());
    SearchPanelValues alphaOnly;
    alphaOnly.texts[0] = "Alpha";
    list->setSearchValues(alphaOnly);
    search(*list);
    QTest::qWait(300);
    EXPECT_EQ(shown(*list), QStringList({"Alpha"}));
    EXPECT_FALSE(progress->isVisible());

    // Closed while the list arrives: the window goes without the rest.
    list->setSearchValues(SearchPanelValues());
    list->GenerateSQL();
    ASSERT_TRUE(list->readingList());
    list.reset();
}

// Guards against the rest of a long list, going in a slice per turn, that loses or repeats projects,
// overwrites a change made meanwhile, brings back a removed project, finds or chooses a project not yet
// in, follows a new search, or takes the selection from the project the user chose meanwhile.
TEST_P(SummaryWindowTest, TheRestOfALongListGoesInByTurnsAndCommandsSeeItWhole)
{
    insertBulkProjects();
    QSet<qint32> everyId{alpha, beta, gamma, obrien};
    for (qint32 id = 100; id < 2600; ++id)
        everyId.insert(id);
    const int total = int(everyId.size());

    enum class Meanwhile { Nothing, UserChooses, Update, Remove, Find, Show, Click, NewSearch };
    struct Case
    {
        const char *name;
        Meanwhile meanwhile;
    };
    const Case cases[] = {
        {"the turns run to the end", Meanwhile::Nothing},
        {"the user chooses a project", Meanwhile::UserChooses},
        {"a project saved meanwhile", Meanwhile::Update},
        {"a project removed meanwhile", Meanwhile::Remove},
        {"a project found", Meanwhile::Find},
        {"a project shown", Meanwhile::Show},
        {"a project clicked", Meanwhile::Click},
        {"a new search", Meanwhile::NewSearch},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto list = std::make_unique<ProjectListWindow>(*state);
        QAbstractItemModelTester tester(&list->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        auto *progress = list->findChild<QAction *>("ReadProgress");
        auto *count = list->findChild<QLineEdit *>("txtProjectCount");
        // A slice is one of the reader's batches (a thousand projects), each turn run here.
        list->setRestSlices(1, false);
        list->load();
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->appendRestSlice(); }, 20000));
        const auto &m = list->model();
        ASSERT_EQ(m.rowCount(), 2000);
        EXPECT_TRUE(list->readingList());
        EXPECT_TRUE(progress->isVisible());
        // A project whose row is still waiting to go in.
        qint32 waiting = 0;
        for (const qint32 id : everyId)
            if (m.rowOf(id) < 0 && id != alpha) {
                waiting = id;
                break;
            }
        ASSERT_NE(waiting, 0);
        qint32 expectedSelection = 0;
        int expectedRows = total;
        QString expectedName;
        switch (c.meanwhile) {
        case Meanwhile::Nothing:
            EXPECT_TRUE(list->appendRestSlice());
            EXPECT_EQ(m.rowCount(), total);
            EXPECT_TRUE(list->readingList()) << "the selection comes in a turn of its own";
            EXPECT_TRUE(list->appendRestSlice());
            expectedSelection = m.projectId(m.rowCount() - 1);
            break;
        case Meanwhile::UserChooses: {
            auto *view = list->findChild<QListView *>();
            ASSERT_TRUE(view);
            expectedSelection = m.projectId(5);
            view->selectionModel()->setCurrentIndex(list->sortedModel().mapFromSource(m.index(5, 0)),
                                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            while (list->appendRestSlice()) {
            }
            break;
        }
        case Meanwhile::Update: {
            ProjectRecord renamed;
            renamed.ProjectID = waiting;
            renamed.Name = "Renamed meanwhile";
            renamed.StatusID = 1;
            list->UpdateProjectSummary(renamed);
            expectedSelection = waiting;
            expectedName = renamed.Name;
            break;
        }
        case Meanwhile::Remove:
            list->RemoveProjectFromList(waiting);
            expectedRows = total - 1;
            break;
        case Meanwhile::Find:
            list->FindProjectInList(waiting);
            expectedSelection = waiting;
            break;
        case Meanwhile::Show: {
            ProjectSummaryRecord shownNow;
            shownNow.ProjectID = waiting;
            shownNow.Name = "Shown meanwhile";
            list->ShowThisProject(shownNow);
            expectedSelection = waiting;
            expectedName = shownNow.Name;
            break;
        }
        case Meanwhile::Click:
            EXPECT_TRUE(list->clickProject(waiting));
            expectedSelection = waiting;
            break;
        case Meanwhile::NewSearch: {
            SearchPanelValues alphaOnly;
            alphaOnly.texts[0] = "Alpha";
            list->setSearchValues(alphaOnly);
            list->GenerateSQL();
            waitForList(*list);
            EXPECT_FALSE(list->appendRestSlice()) << "the earlier read's rest is gone";
            QTest::qWait(100);
            EXPECT_EQ(shown(*list), QStringList({"Alpha"}));
            EXPECT_EQ(list->logic().SelectedProjectID, alpha);
            EXPECT_EQ(count->text(), "Showing 1 project");
            continue;
        }
        }
        // The whole list, at once, and nothing left to come.
        EXPECT_FALSE(list->readingList());
        EXPECT_FALSE(list->appendRestSlice());
        QTest::qWait(50);
        EXPECT_EQ(m.rowCount(), expectedRows);
        QSet<qint32> ids;
        for (int r = 0; r < m.rowCount(); ++r)
            ids.insert(m.projectId(r));
        EXPECT_EQ(int(ids.size()), expectedRows) << "no project twice";
        EXPECT_EQ(ids.contains(waiting), c.meanwhile != Meanwhile::Remove);
        EXPECT_EQ(count->text(), QStringLiteral("Showing %1 projects").arg(expectedRows));
        EXPECT_FALSE(progress->isVisible());
        if (!expectedName.isEmpty()) {
            EXPECT_EQ(m.project(m.rowOf(waiting)).Name, expectedName);
        }
        if (expectedSelection != 0) {
            EXPECT_EQ(list->logic().SelectedProjectID, expectedSelection);
            const QModelIndex current = list->findChild<QListView *>()->selectionModel()->currentIndex();
            EXPECT_EQ(m.projectId(list->sortedModel().mapToSource(current).row()), expectedSelection);
        }
        if (c.meanwhile == Meanwhile::Remove) {
            EXPECT_NE(list->logic().SelectedProjectID, waiting);
        }
    }
}

// Guards against numbers, dates and percentages sorted as text, and a second click that does not reverse.
TEST_P(SummaryWindowTest, SortsEveryColumnKind)
{
    auto list = loaded();
    struct Case
    {
        int column;
        QStringList ascending;
    };
    const Case cases[] = {
        {0, {"Alpha", "beta", "Gamma", "O'Brien works"}},               // text, without regard to case
        {10, {"O'Brien works", "Alpha", "beta", "Gamma"}},              // number: 0, 9, 10, 100
        {11, {"Gamma", "Alpha", "beta", "O'Brien works"}},              // percent: 5%, 20%, 30%, 90%
        {15, {"beta", "O'Brien works", "Alpha", "Gamma"}},              // date across a year
        {1, {"Alpha", "beta", "Gamma", "O'Brien works"}},               // ID
    };
    for (const Case &c : cases) {
        list->logic().sortOrder = 0;
        list->columnClicked(c.column);
        if (list->logic().sortOrder == 1)
            list->columnClicked(c.column);
        EXPECT_EQ(list->logic().sortKey, ProjectListLogic::sortColumnFor(c.column));
        EXPECT_EQ(shown(*list), c.ascending) << c.column;
        list->columnClicked(c.column);
        QStringList reversed = c.ascending;
        std::reverse(reversed.begin(), reversed.end());
        EXPECT_EQ(shown(*list), reversed) << c.column;
    }
}

// Guards against the panel's criteria finding other projects than they say, the apostrophe above all.
TEST_P(SummaryWindowTest, SearchPanelFindsProjects)
{
    auto list = loaded();
    struct Case
    {
        const char *name;
        std::function<void(SearchPanelValues &)> set;
        QStringList found;
    };
    const Case cases[] = {
        {"O'Brien", [](SearchPanelValues &v) { v.texts[0] = "O'Brien"; }, {"O'Brien works"}},
        {"manager o'b", [](SearchPanelValues &v) { v.texts[3] = "o'b"; }, {"O'Brien works"}},
        {"active", [](SearchPanelValues &v) { v.filters[0] = -2; }, {"Alpha", "beta", "O'Brien works"}},
        {"on hold", [](SearchPanelValues &v) { v.filters[0] = 2; }, {"Gamma"}},
        {"priority", [](SearchPanelValues &v) { v.priority = 10; }, {"beta", "Gamma"}},
        {"nothing", [](SearchPanelValues &v) { v.texts[0] = "zzz"; }, {}},
        {"all", [](SearchPanelValues &) {}, {"Alpha", "beta", "Gamma", "O'Brien works"}},
    };
    list->columnClicked(0);
    if (list->logic().sortOrder == 1)
        list->columnClicked(0);
    for (const Case &c : cases) {
        SearchPanelValues v;
        c.set(v);
        list->setSearchValues(v);
        search(*list);
        EXPECT_EQ(shown(*list), c.found) << c.name;
        EXPECT_EQ(state->LastSearchCriteria, ProjectListLogic::buildCriteria(v)) << c.name;
    }
    EXPECT_EQ(list->findChild<QLineEdit *>("txtProjectCount")->text(), "Showing 4 projects");
    list->setSearchValues([] {
        SearchPanelValues v;
        v.texts[0] = "zzz";
        return v;
    }());
    search(*list);
    EXPECT_EQ(list->findChild<QLineEdit *>("txtProjectCount")->text(), "Showing no projects");

    // Typing 150 in the priority box and pressing Enter shows 100 and searches with it.
    auto *priority = list->findChild<UpDownBox *>("TextUpDown0");
    ASSERT_TRUE(priority);
    list->ClearSearch();
    priority->findChild<QLineEdit *>()->setText("150");
    priority->interpretText();
    search(*list);
    EXPECT_EQ(priority->value(), 100);
    EXPECT_EQ(shown(*list), QStringList{"Gamma"});

    // The panel's values survive closing and reopening through section "Search".
    SearchPanelValues kept;
    kept.texts[2] = "x";
    kept.filters[1] = 3;
    kept.issues = true;
    kept.confidence = 40;
    list->setSearchValues(kept);
    list->setView(3);
    list->SaveListSettings();
    auto again = loaded();
    const SearchPanelValues back = again->searchValues();
    EXPECT_EQ(back.texts[2], "x");
    EXPECT_EQ(back.filters[1], 3);
    EXPECT_TRUE(back.issues);
    EXPECT_EQ(back.confidence, 40);
    EXPECT_EQ(again->view(), 3);
}

// Guards against a shown column stored at width 0 coming back at the header's minimum
// (and saved so) instead of the 100 twips the list restores, and widths drifting on a save.
TEST_P(SummaryWindowTest, ColumnWidthsComeBackAsStored)
{
    const UserSettings &settings = state->settings();
    settings.WriteSetting("Summary", "WidthName", Variant(qint32(0)));
    settings.WriteSetting("Summary", "WidthOwner", Variant(qint32(2410)));
    auto list = loaded();
    auto *details = list->findChild<QTreeView *>("ListView1Details");
    ASSERT_TRUE(details);
    EXPECT_EQ(details->columnWidth(0), gui::twipsToPixels(100));
    EXPECT_EQ(details->columnWidth(6), gui::twipsToPixels(2410));
    details->setColumnWidth(7, 120);
    list->SaveListSettings();
    EXPECT_EQ(settings.ReadSetting("Summary", "WidthName", Variant(qint32(-1))), "100");
    EXPECT_EQ(settings.ReadSetting("Summary", "WidthOwner", Variant(qint32(-1))), "2410");
    EXPECT_EQ(settings.ReadSetting("Summary", "WidthSponsor", Variant(qint32(-1))), "1800");
    EXPECT_EQ(settings.ReadSetting("Summary", "WidthSortID", Variant(qint32(-1))), "0");
}

// Guards against a first start whose details view cuts every name at the default width: with no width
// stored, the Name column takes the names listed; a stored width still wins (above).
TEST_P(SummaryWindowTest, OnAFirstStartTheNameColumnFitsTheNames)
{
    store("Refurbishment of the north wing of the head office", "ann", "", 1, 5, 0.6f, QDate(2026, 3, 1));
    auto list = loaded();
    list->setView(3);
    list->show();
    auto *details = list->findChild<QTreeView *>("ListView1Details");
    ASSERT_TRUE(details);
    EXPECT_GT(details->columnWidth(0), gui::twipsToPixels(1500));
    EXPECT_GE(details->columnWidth(0), static_cast<QAbstractItemView *>(details)->sizeHintForColumn(0)) << "a name is cut";
}

// Guards against a pressed Search button over a hidden panel when the list opens.
TEST_P(SummaryWindowTest, SearchPanelFollowsItsRestoredButton)
{
    for (const qint32 stored : {1, 0}) {
        SCOPED_TRACE(stored);
        state->settings().WriteSetting("Summary", "SearchButton", Variant(stored));
        auto list = loaded();
        auto *panel = list->findChild<QFrame *>("FrameSearch");
        ASSERT_TRUE(panel);
        EXPECT_EQ(list->command("Search")->isChecked(), stored == 1);
        EXPECT_EQ(!panel->isHidden(), stored == 1);
    }
}

// Guards against commands enabled beyond the user's level or listing, and New for level 0.
TEST_P(SummaryWindowTest, ToolbarFollowsLevelAndListing)
{
    auto list = loaded();
    auto states = [&](qint32 level, qint32 project) {
        state->ThisUserSecurity = Variant(level);
        EXPECT_TRUE(list->clickProject(project));
        QString s;
        for (const char *key : {"New", "Wizard", "Remove", "Open", "Refresh", "RefreshAll"})
            s += list->command(QString::fromLatin1(key))->isEnabled() ? u'1' : u'0';
        return s.toStdString();
    };
    struct Case
    {
        qint32 level;
        std::string manager, editor, neither;
    };
    const Case cases[] = {
        {0, "000000", "000000", "000000"},
        {1, "111110", "111110", "110000"},
        {2, "111111", "111111", "110011"},
        {4, "111111", "111111", "111111"},
        {8, "111111", "111111", "111111"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(states(c.level, alpha), c.manager) << c.level;
        EXPECT_EQ(states(c.level, beta), c.editor) << c.level;
        EXPECT_EQ(states(c.level, gamma), c.neither) << c.level;
    }
    states(4, gamma);
    EXPECT_FALSE(state->CanEditEverything);
    states(8, gamma);
    EXPECT_TRUE(state->CanEditEverything);
}

// Guards against a removal without confirmation, or one the user's right does not allow when it runs.
TEST_P(SummaryWindowTest, RemoveAsksAndRemoves)
{
    auto list = loaded();
    ASSERT_TRUE(list->clickProject(alpha));
    desktop.answer(gui::Answer::Cancel);
    list->runCommand("Remove");
    EXPECT_EQ(desktop.messages().last().text, "Confirm removal of project Alpha");
    EXPECT_EQ(list->model().rowOf(alpha) >= 0, true);

    // The right is checked when the command runs: level 0 removes nothing, asks nothing.
    state->ThisUserSecurity = Variant(qint32(0));
    const auto asked = desktop.messages().size();
    list->runCommand("Remove");
    EXPECT_EQ(desktop.messages().size(), asked);
    state->ThisUserSecurity = Variant(qint32(1));

    desktop.answer(gui::Answer::Ok);
    list->runCommand("Remove");
    EXPECT_LT(list->model().rowOf(alpha), 0);
    qint32 id = alpha;
    EXPECT_EQ(business().GetProject(db().dsn(), id).recordAs<ProjectRecord>()->ProjectID, 0);
    list->runCommand("Remove");
    EXPECT_EQ(desktop.messages().last().text, "Select the project to be removed first");
    EXPECT_EQ(list->findChild<QLineEdit *>("txtProjectCount")->text(), "Showing 3 projects");
}

// Guards against a list the keyboard cannot reach: Tab that never leaves the search panel, Enter that
// does not open the selected project, toolbar commands without keys, Down in the panel's last field going
// nowhere. A new user's search, open, new and remove, by keys alone.
TEST_P(SummaryWindowTest, TheKeyboardReachesTheListAndItsCommands)
{
    auto list = loaded();
    QList<qint32> opened;
    int created = 0, refreshed = 0;
    list->hooks.EditProject = [&](qint32 id, bool) { opened << id; };
    list->hooks.NewProject = [&] { ++created; };
    list->hooks.RefreshExecute = [&](const RecordArray<ProjectSummaryRecord> &) { ++refreshed; };
    list->resize(1000, 600);
    list->show();
    QApplication::setActiveWindow(list.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(list.get()));
    const auto focused = [] { return QApplication::focusWidget(); };
    const auto inList = [&] { return qobject_cast<QAbstractItemView *>(focused()) && list->isAncestorOf(focused()); };

    // Search by name: type, Enter.
    auto *name = list->findChild<QLineEdit *>("SearchText0");
    name->setFocus();
    QTest::keyClicks(focused(), "Alp");
    QTest::keyClick(focused(), Qt::Key_Return);
    waitForList(*list);
    EXPECT_EQ(shown(*list), QStringList{"Alpha"});

    // Tab runs through the panel once and on into the list.
    QStringList visited;
    while (!inList() && visited.size() < 40) {
        QTest::keyClick(focused(), Qt::Key_Tab);
        QWidget *at = focused();
        // A lookup filter is met in its drop-down list.
        while (at && at != list.get() && at->objectName().startsWith("listItems"))
            at = at->parentWidget();
        visited << (at ? at->objectName() : QString());
    }
    ASSERT_TRUE(inList()) << "Tab never reached the list: " << visited.join(", ").toStdString();
    visited.removeLast();
    EXPECT_EQ(visited, QStringList({"SearchText2", "FilterList0", "FilterList3", "FilterList2", "TextUpDown0",
                                    "ClearSearch", "SearchText3", "SearchText1", "FilterList1", "FilterList4",
                                    "SearchText4", "chkSearch0", "TextUpDown1"}))
        << "the panel row by row, as it reads, each field once";
    QTest::keyClick(focused(), Qt::Key_Return);
    EXPECT_EQ(opened, QList<qint32>{alpha}) << "Enter opens the selected project";

    // Back into the panel's last field; Down comes back to the list.
    QTest::keyClick(focused(), Qt::Key_Backtab);
    EXPECT_EQ(focused()->objectName(), "TextUpDown1");
    QTest::keyClick(focused(), Qt::Key_Down);
    EXPECT_TRUE(inList());
    EXPECT_EQ(list->findChild<QSpinBox *>("TextUpDown1")->value(), 100) << "Down moved, it did not step";

    // The commands on their keys.
    QTest::keyClick(focused(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(created, 1) << "Ctrl+N: New";
    QTest::keyClick(focused(), Qt::Key_F5);
    EXPECT_EQ(refreshed, 1) << "F5: Refresh";
    waitForList(*list);
    QSignalSpy openSchedule(list->command("Open"), &QAction::triggered);
    desktop.answer(gui::Answer::Ok);
    QTest::keyClick(focused(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(openSchedule.count(), 1) << "Ctrl+O: Open";
    ASSERT_TRUE(inList());
    desktop.answer(gui::Answer::Cancel);
    QTest::keyClick(focused(), Qt::Key_Delete);
    EXPECT_EQ(desktop.messages().last().text, "Confirm removal of project Alpha") << "Delete: Remove";
    // Delete in a search field deletes a character, never a project.
    const auto asked = desktop.messages().size();
    name->setFocus();
    name->setCursorPosition(0);
    QTest::keyClick(focused(), Qt::Key_Delete);
    EXPECT_EQ(name->text(), "lp");
    EXPECT_EQ(desktop.messages().size(), asked);
}

// Guards against toolbar commands that only a mouse reaches, keys that a search field swallows, a view change
// that drops the keyboard, and Tab that leaves the list for the middle of the panel instead of coming round.
TEST_P(SummaryWindowTest, EveryToolbarCommandHasAKeyAndTabComesRound)
{
    business().SetDBoption(Variant(db().dsn()), Variant(QStringLiteral("Reports")),
                           Variant(QStringLiteral("StandardReportName1")), Variant(QStringLiteral("Minutes")));
    state->ThisUserSecurity = Variant(qint32(4)); // every command enabled
    auto list = loaded();
    QStringList ran;
    list->hooks.WizardExecute = [&](const QString &) { ran << "Wizard"; return 2; };
    list->hooks.EditProject = [&](qint32 id, bool) { ran << QStringLiteral("Details %1").arg(id); };
    list->hooks.RefreshExecute = [&](const RecordArray<ProjectSummaryRecord> &p) {
        ran << QStringLiteral("Refresh %1").arg(p.rowCount());
    };
    list->hooks.ExportOutline = [&](const RecordArray<ProjectSummaryRecord> &p) {
        ran << QStringLiteral("Outline %1").arg(p.rowCount());
    };
    list->hooks.BostonAnalyse = [&](const std::shared_ptr<Recordset> &) { ran << "Boston"; return false; };
    list->hooks.ChooseReport = [&](const std::shared_ptr<Recordset> &) { ran << "Report"; };
    list->resize(1000, 600);
    list->show();
    QApplication::setActiveWindow(list.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(list.get()));
    const auto focused = [] { return QApplication::focusWidget(); };
    const auto inList = [&] { return qobject_cast<QAbstractItemView *>(focused()) && list->isAncestorOf(focused()); };
    auto *name = list->findChild<QLineEdit *>("SearchText0");
    ASSERT_TRUE(list->clickProject(beta));
    ASSERT_EQ(list->logic().SelectedProjectID, beta);
    list->findChild<QAbstractItemView *>("ListView1Icons")->setFocus();
    ASSERT_TRUE(inList());

    // Round: from the list Tab comes back to the panel's first field, Shift+Tab goes back to the list.
    QTest::keyClick(focused(), Qt::Key_Tab);
    EXPECT_EQ(focused()->objectName(), "SearchNow");
    QTest::keyClick(focused(), Qt::Key_Backtab);
    EXPECT_TRUE(inList());

    struct Case
    {
        const char *command;
        QKeyCombination key;
        QString effect; // what ran, or the view then shown
    };
    const QString projects = QString::number(list->model().rowCount());
    const Case cases[] = {
        {"Wizard", Qt::CTRL | Qt::SHIFT | Qt::Key_N, "Wizard"},
        {"Details", Qt::ALT | Qt::Key_Return, "Details %1"}, // the selected project
        {"RefreshAll", Qt::SHIFT | Qt::Key_F5, "Refresh " + projects},
        {"Outline", Qt::CTRL | Qt::SHIFT | Qt::Key_O, "Outline " + projects},
        {"BostonGrid", Qt::CTRL | Qt::Key_B, "Boston"},
        {"Report", Qt::CTRL | Qt::Key_P, "Report"},
        {"ViewSmall", Qt::CTRL | Qt::Key_2, "view 1"},
        {"ViewList", Qt::CTRL | Qt::Key_3, "view 2"},
        {"ViewDetails", Qt::CTRL | Qt::Key_4, "view 3"},
        {"ViewLarge", Qt::CTRL | Qt::Key_1, "view 0"},
    };
    // Each key works from the list and from a search field, which keeps its text.
    for (QWidget *from : {static_cast<QWidget *>(nullptr), static_cast<QWidget *>(name)}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.command) + (from ? " from the Name field" : " from the list"));
            if (from)
                from->setFocus();
            else
                list->findChild<QAbstractItemView *>(list->view() == 3 ? "ListView1Details" : "ListView1Icons")
                    ->setFocus();
            ran.clear();
            const qint32 selected = list->logic().SelectedProjectID;
            QTest::keyClick(focused(), c.key.key(), c.key.keyboardModifiers());
            waitForList(*list);
            if (QString(c.command).startsWith("View")) {
                EXPECT_EQ(QStringLiteral("view %1").arg(list->view()), c.effect);
                EXPECT_TRUE(from ? focused() == from : inList()) << "the keyboard stays where it was";
            } else {
                EXPECT_EQ(ran, QStringList{c.effect.contains(u'%') ? c.effect.arg(selected) : c.effect});
            }
            EXPECT_EQ(name->text(), "");
        }
    }

    // Ctrl+F hides the panel (the keyboard going to the list) and shows it again, the keyboard in its first field.
    name->setFocus();
    QTest::keyClick(focused(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_FALSE(list->findChild<QWidget *>("FrameSearch")->isVisible());
    EXPECT_TRUE(inList());
    QTest::keyClick(focused(), Qt::Key_Tab);
    EXPECT_TRUE(inList()) << "with the panel hidden the list is the only stop";
    QTest::keyClick(focused(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(list->findChild<QWidget *>("FrameSearch")->isVisible());
    EXPECT_EQ(focused(), name);

    // Ctrl+Shift+P opens the Report button's menu of standard reports.
    auto *menu = list->findChild<QMenu *>("ReportMenu");
    QTest::keyClick(focused(), Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 2000));
    EXPECT_EQ(menu->activeAction() ? menu->activeAction()->text() : QString(), "Minutes") << "the first report, lit";
    menu->close();
}

// Guards against the wizard's project not being made, priced or shown, and a cancel that creates one.
TEST_P(SummaryWindowTest, NewProjectThroughTheWizard)
{
    auto list = loaded();
    int runs = 0;
    list->hooks.WizardExecute = [&](const QString &group) {
        EXPECT_EQ(group, "New project");
        return ++runs == 1 ? 2 : 1;
    };
    list->hooks.WizardProcessAnswers = [](ProjectRecord &p) {
        p.Name = "From the wizard";
        p.Complexity = 0.456f;
        p.BaselineStart = Date::fromDate(QDate(2026, 3, 1));
        p.BaselineFinish = Date::fromDate(QDate(2026, 3, 31));
    };
    list->runCommand("Wizard");
    EXPECT_EQ(list->model().rowCount(), 4);
    EXPECT_TRUE(desktop.messages().isEmpty());

    list->runCommand("Wizard");
    ASSERT_EQ(desktop.messages().size(), 1);
    const qint32 id = list->logic().SelectedProjectID;
    EXPECT_EQ(desktop.messages()[0].text, QStringLiteral("New project created; Project ID = %1").arg(id));
    EXPECT_EQ(list->model().project(list->model().rowOf(id)).Name, "From the wizard");
    qint32 asked = id;
    const ProjectRecord stored = *business().GetProject(db().dsn(), asked).recordAs<ProjectRecord>();
    EXPECT_EQ(stored.Priority, 45);
    EXPECT_EQ(stored.Manager, "ann");
    EXPECT_EQ(stored.BaselineDuration, 30);
    EXPECT_EQ(stored.ActualFinish.date(), QDate(2026, 3, 31));
    EXPECT_EQ(stored.ComplexityID, 1);

    // Level 0 cannot create: the command does nothing.
    state->ThisUserSecurity = Variant(qint32(0));
    list->runCommand("Wizard");
    EXPECT_EQ(runs, 2);
}

// Guards against a refresh that ignores an interruption, or one whose refreshed figures do not reach the list.
TEST_P(SummaryWindowTest, RefreshDialogRefreshesAndStopsWhenInterrupted)
{
    RecordArray<ProjectSummaryRecord> three(3);
    const qint32 ids[] = {alpha, beta, gamma};
    const char *names[] = {"Alpha", "beta", "Gamma"};
    const QString folder = test::Sandbox::newFolder("plans");
    for (int i = 0; i < 3; ++i) {
        const QString file = folder + QStringLiteral("/plan%1.xml").arg(i);
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(plan(names[i]).toUtf8());
        f.close();
        DocumentRecord d;
        d.ProjectID = ids[i];
        d.FileName = file;
        qint32 id = ids[i];
        ProjectRecord p = *business().GetProject(db().dsn(), id).recordAs<ProjectRecord>();
        p.MSprojectDocumentID = business().PutDocument(db().dsn(), d).toLong();
        business().PutProject(db().dsn(), p);
        three[i + 1].ProjectID = ids[i];
        three[i + 1].Name = names[i];
    }
    QStringList refreshed;
    RefreshDialog *running = nullptr;
    RefreshDialog dialog([&](qint32 id) {
        refreshed << QString::number(id);
        const QString text = business().RefreshProject(db().dsn(), Variant(QStringLiteral("ann")), id);
        if (running)
            running->actionClicked(); // the person interrupts during the first project
        return text;
    });
    dialog.prepare(three);
    EXPECT_EQ(dialog.findChild<QGroupBox *>("fraFiles")->title(), "Refreshed 0 of 3 projects");
    running = &dialog;
    dialog.actionClicked();
    EXPECT_EQ(refreshed, QStringList{QString::number(alpha)});
    EXPECT_EQ(dialog.RefreshState(), RefreshDialog::Finished);
    EXPECT_EQ(dialog.findChild<QPushButton *>("cmdAction0")->text(), "Refresh interrupted. OK");
    EXPECT_EQ(dialog.findChild<QGroupBox *>("fraFiles")->title(), "Refreshing project 1 of 3");
    EXPECT_EQ(dialog.report(), "Alpha: Refreshed project OK\n");

    // The whole run, through the list's command: all three refreshed and the list refilled.
    state->ThisUserSecurity = Variant(qint32(4));
    auto list = loaded();
    RecordArray<ProjectSummaryRecord> handed;
    QString lastReport;
    list->hooks.RefreshExecute = [&](const RecordArray<ProjectSummaryRecord> &projects) {
        handed = projects;
        running = nullptr;
        refreshed.clear();
        RefreshDialog all([&](qint32 id) {
            refreshed << QString::number(id);
            return business().RefreshProject(db().dsn(), Variant(QStringLiteral("ann")), id);
        });
        all.prepare(projects);
        all.actionClicked();
        EXPECT_EQ(all.findChild<QPushButton *>("cmdAction0")->text(), "Refresh complete. OK");
        lastReport = all.report();
    };
    list->clickProject(beta);
    list->runCommand("Refresh");
    waitForList(*list);
    ASSERT_EQ(handed.upperBound(), 1);
    EXPECT_EQ(handed[1].ProjectID, beta);
    const auto &m = list->model();
    EXPECT_FALSE(m.project(m.rowOf(beta)).RefreshedDate.isZero());
    list->runCommand("RefreshAll");
    EXPECT_EQ(handed.upperBound(), 4);
    EXPECT_EQ(refreshed.size(), 4);
    // Three have schedules; the fourth reports its own failure and the run goes on.
    EXPECT_EQ(lastReport.count("Refreshed project OK"), 3);
    EXPECT_TRUE(lastReport.contains("O'Brien works: Error, no MS-Project schedule specified")) << lastReport.toStdString();
}
// Guards against a Summary command that opens nothing or a second list, and windows given another business object.
TEST_P(SummaryWindowTest, SummaryCommandOpensTheOneList)
{
    MainWindow main(*state, nullptr);
    ProgramWindows windows(*state, main);
    windows.install();
    QAction *summary = main.menuAction("mnuView0");
    ASSERT_TRUE(summary);
    EXPECT_TRUE(summary->isEnabled());
    summary->trigger();
    summary->trigger();
    ASSERT_EQ(main.mdiArea()->subWindowList().size(), 1);
    auto *list = qobject_cast<ProjectListWindow *>(main.mdiArea()->subWindowList().first()->widget());
    ASSERT_TRUE(list);
    waitForList(*list);
    EXPECT_EQ(list->windowTitle(), "Project summary");
    EXPECT_EQ(list->model().rowCount(), 4);
    const auto context = makeReportsContext(*state);
    EXPECT_EQ(context.business.object().get(), session.businessObject());
    EXPECT_EQ(context.userName, "ann");
    EXPECT_EQ(context.userOptions.value("CrystalExportFormat"), "31");

    // The list fills the frame, also after the frame grew; a list the user made smaller stays so.
    main.resize(900, 600);
    main.show();
    QApplication::processEvents();
    QMdiSubWindow *frame = main.mdiArea()->subWindowList().first();
    frame->setGeometry(QRect(QPoint(0, 0), main.mdiArea()->viewport()->size()));
    main.resize(1200, 800);
    QApplication::processEvents();
    EXPECT_EQ(frame->geometry(), QRect(QPoint(0, 0), main.mdiArea()->viewport()->size())) << "it kept its old size";
    frame->setGeometry(10, 10, 300, 200);
    main.resize(1000, 700);
    QApplication::processEvents();
    EXPECT_EQ(frame->geometry(), QRect(10, 10, 300, 200));
}
HV_INSTANTIATE_ENGINE_TESTS(SummaryWindowTest);

// In write-ahead mode nothing holds a SQLite reader back, so this file keeps
// the rollback journal, where an exclusive lock does.
class SummaryReadLockTest : public SummaryWindowTest
{
protected:
    void beforeLogon() override
    {
        if (GetParam() == test::TestEngine::SQLite)
            db().connect()->execute("PRAGMA journal_mode = DELETE");
    }
};

// Guards against a list window whose main thread waits for the reading thread:
// with the projects locked away from the read, a search returns at once, the
// window shows an empty list that says it is reading and goes on handling
// events, and fills once the read can go on.
TEST_P(SummaryReadLockTest, TheWindowNeverWaitsForTheRead)
{
    auto list = loaded();
    auto *count = list->findChild<QLineEdit *>("txtProjectCount");
    ASSERT_TRUE(count);
    auto holder = db().connect();
    if (GetParam() == test::TestEngine::SQLite) {
        // The connection keeps the whole file to itself until it closes.
        holder->execute("PRAGMA locking_mode = EXCLUSIVE");
        holder->execute("BEGIN EXCLUSIVE");
    } else {
        holder->execute("SET lock_timeout = '20s'");
        holder->setAutoCommit(false);
        holder->execute("LOCK TABLE \"Projects\" IN ACCESS EXCLUSIVE MODE");
    }
    // Should the window wait after all, the lock goes after a while, so the test fails instead of hanging.
    std::mutex lockMutex;
    std::condition_variable lockChanged;
    bool released = false;
    const auto release = [&] {
        std::lock_guard lock(lockMutex);
        if (released)
            return;
        if (GetParam() == test::TestEngine::SQLite)
            holder.reset();
        else
            holder->commit();
        released = true;
    };
    std::thread watchdog([&] {
        std::unique_lock lock(lockMutex);
        if (lockChanged.wait_for(lock, std::chrono::seconds(15), [&] { return released; }))
            return;
        lock.unlock();
        release();
    });
    list->GenerateSQL();
    {
        std::lock_guard lock(lockMutex);
        EXPECT_FALSE(released) << "the search waited for the read";
    }
    EXPECT_TRUE(list->readingList());
    EXPECT_EQ(list->model().rowCount(), 0);
    EXPECT_EQ(count->text(), "reading...");
    // The event loop runs while the read waits for the lock.
    QTest::qWait(300);
    EXPECT_TRUE(list->readingList());
    EXPECT_EQ(list->model().rowCount(), 0);
    release();
    lockChanged.notify_all();
    watchdog.join();
    waitForList(*list);
    EXPECT_EQ(list->model().rowCount(), 4);
    EXPECT_EQ(count->text(), "Showing 4 projects");
}

HV_INSTANTIATE_ENGINE_TESTS(SummaryReadLockTest);

class OptionsDialogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("XDG_CONFIG_HOME", test::Sandbox::newFolder("config").toUtf8());
        gui::Desktop::install(&desktop);
    }
    void TearDown() override { gui::Desktop::install(nullptr); }
    gui::ScriptedDesktop desktop;
    session::Session session;
};

// Guards against options stored without OK, Cancel undoing Apply, or a bad value spoiling the others.
TEST_F(OptionsDialogTest, ApplyCancelOkAndFallbacks)
{
    SettingsStore::saveSetting("Corvena", "Defaults", "DefaultMinuteFlag", "x");
    SettingsStore::saveSetting("Corvena", "Defaults", "AutoSaveReports", "1");
    ProgramState state(session);
    OptionsDialog dialog(state);
    dialog.show();
    EXPECT_TRUE(state.optionsRead);
    EXPECT_EQ(state.UserOptions.DefaultMinuteFlag, 0);
    EXPECT_EQ(state.UserOptions.AutoSaveReports, 1);
    auto *format = dialog.findChild<controls::DataList *>("lbCrystalExportFormat");
    ASSERT_TRUE(format);
    EXPECT_EQ(format->value(), 31);
    EXPECT_EQ(format->text(), "PDF (Portable Document Format)");
    EXPECT_EQ(OptionsDialog::exportFormats().size(), 22);

    auto *grid = dialog.findChild<QCheckBox *>("xDisplayGridlines");
    grid->setChecked(true);
    dialog.apply();
    EXPECT_EQ(state.UserOptions.DisplayGridlines, "1");
    EXPECT_FALSE(SettingsStore::value("Corvena", "Defaults", "DisplayGridlines").has_value());
    dialog.findChild<QCheckBox *>("xDisplayClickOnce")->setChecked(true);
    dialog.cancel();
    EXPECT_EQ(state.UserOptions.DisplayClickOnce, "0");
    dialog.show(); // reopened: the controls as they were left
    EXPECT_TRUE(dialog.findChild<QCheckBox *>("xDisplayClickOnce")->isChecked());
    format->setValue(9);
    dialog.ok();
    EXPECT_EQ(SettingsStore::value("Corvena", "Defaults", "DisplayClickOnce").value_or(""), "1");
    EXPECT_EQ(SettingsStore::value("Corvena", "Defaults", "CrystalExportFormat").value_or(""), "9");
    EXPECT_EQ(SettingsStore::value("Corvena", "Defaults", "DefaultMinuteFlag").value_or(""), "0");
    EXPECT_FALSE(dialog.isVisible());
}
