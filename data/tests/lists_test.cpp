/*
 * Tests the list reads and project-summary reads of DataRules against each engine the fixture is
 * instantiated for. ListsTest seeds four ListProgrammes rows in prepare(). Its ids() helper drains
 * the first column of a recordset, and its addProject() helper inserts one Projects row from
 * formatted SQL. The tests compare read-only and editable recordsets, record arrays and a streamed
 * receiver that reads in batches. They also check that refused list names and refused criteria
 * texts yield empty results. Tests that change a setting build a fresh DataRules after calling
 * setting(), rather than reusing rules.
 */
#include "records/listitemrecord.h"
#include "records/projectsummaryreceiver.h"
#include "records/projectsummaryrecord.h"
#include "records/recordarray.h"
#include "data/tests/datarulestest.h"
#include "platform/odbc/odbcconnection.h"
#include "platform/odbc/odbcstatement.h"
#include "platform/values/error.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <functional>

using namespace hv;
using hv::data::DataRules;

namespace {

class ListsTest : public DataRulesTest
{
protected:
    void prepare() override
    {
        auto c = db().connect();
        // The four programmes cover Active values 1, 0 and -1, plus a NULL name with Active 1. The
        // tests below count on ids 1 and 4 being the only rows whose Active is 1.
        c->execute("INSERT INTO \"ListProgrammes\" VALUES (1, 'Estates', 1)");
        c->execute("INSERT INTO \"ListProgrammes\" VALUES (2, 'Digital', 0)");
        c->execute("INSERT INTO \"ListProgrammes\" VALUES (3, 'Legacy', -1)");
        c->execute("INSERT INTO \"ListProgrammes\" VALUES (4, NULL, 1)");
    }

    // Reads from the recordset's current position to eof and returns column 0 of each row. A
    // variant that holds no recordset, or one that is not open, yields the single value -1, so a
    // refused read ({-1}) differs from an open but empty one ({}).
    QList<qint32> ids(const Variant &rsValue)
    {
        QList<qint32> out;
        auto rs = rsValue.objectAs<Recordset>();
        if (!rs || !rs->isOpen())
            return {-1};
        while (!rs->eof()) {
            out << rs->value(0).toLong();
            rs->moveNext();
        }
        return out;
    }

    // Every value is pasted into the SQL text as given, and Manager is always 'ann'. Only name is
    // put between quotes, so refreshed must be the text NULL or a quoted literal. For example,
    // addProject(10, "Roof repair", 1, 1, 2, "NULL", 0.9, 1, 5) inserts (10, 'Roof repair', 1, 1,
    // 2, NULL, 0.9, 1, 5, 'ann').
    void addProject(int id, const QString &name, int programme, int status, int phase, const QString &refreshed,
                    double confidence = 0.5, int issues = 0, int priority = 1)
    {
        db().connect()->execute(QStringLiteral("INSERT INTO \"Projects\" (\"ProjectID\", \"Name\", \"ProgrammeID\", "
                                               "\"StatusID\", \"PhaseID\", \"RefreshedDate\", \"ConfidenceProject\", "
                                               "\"RepIssuesFlag\", \"Priority\", \"Manager\") VALUES "
                                               "(%1, '%2', %3, %4, %5, %6, %7, %8, %9, 'ann')")
                                    .arg(id)
                                    .arg(name)
                                    .arg(programme)
                                    .arg(status)
                                    .arg(phase)
                                    .arg(refreshed)
                                    .arg(confidence)
                                    .arg(issues)
                                    .arg(priority));
    }

};

} // namespace

// Usable rows are those whose Active equals the setting, compared by the database.
TEST_P(ListsTest, ActiveFlagValueSelectsUsableRows)
{
    // With the default setting, only rows whose Active is 1 are usable: 1 and 4. Row 2 (0) and row
    // 3 (-1) are left out.
    EXPECT_EQ(ids(rules->GetListForRead(db().dsn(), "ListProgrammes")), QList<qint32>({1, 4}));
    // After ActiveFlagValue becomes -1, a newly built DataRules keeps only row 3. The lowercase
    // table name shows that the list name is matched regardless of case.
    setting("ActiveFlagValue", "-1");
    DataRules minusOne;
    EXPECT_EQ(ids(minusOne.GetListForRead(db().dsn(), "listprogrammes")), QList<qint32>({3}));

    // GetListRS ignores Active unless it is given a value. With Variant(0) it returns only row 2,
    // whose Active is 0.
    EXPECT_EQ(ids(rules->GetListRS(db().dsn(), "ListProgrammes")), QList<qint32>({1, 2, 3, 4}));
    EXPECT_EQ(ids(rules->GetListRS(db().dsn(), "ListProgrammes", Variant(0))), QList<qint32>({2}));
    auto editable = rules->GetListRS(db().dsn(), "ListProgrammes").objectAs<Recordset>();
    // The unfiltered GetListRS recordset can be edited and written back in a batch, while
    // GetListForRead gives a read-only one.
    EXPECT_EQ(editable->lockType(), adLockBatchOptimistic);
    auto readOnly = rules->GetListForRead(db().dsn(), "ListProgrammes").objectAs<Recordset>();
    EXPECT_EQ(readOnly->lockType(), adLockReadOnly);
}

TEST_P(ListsTest, ListsOutsideTheTenAreRefused)
{
    // One user row, so the Users list has exactly one record to count. The Password column must
    // not appear among the list's fields.
    db().connect()->execute("INSERT INTO \"Users\" (\"UserID\", \"Name\", \"Active\", \"Password\") VALUES "
                            "(1, 'ann', 1, '$argon2id$hash')");
    auto users = rules->GetListForRead(db().dsn(), "USERS").objectAs<Recordset>();
    ASSERT_TRUE(users->isOpen());
    EXPECT_EQ(users->recordCount(), 1);
    EXPECT_EQ(users->indexOf("Password"), -1);

    // None of these names is an accepted list: a data table, a password table, a name with a
    // second statement appended, Options, and the empty name. Each of the three reads must give
    // its refused shape: {-1} for the recordsets and an array with upperBound 0 for GetList.
    for (const char *name : {"Projects", "PasswordHistory", "ListStatus; DROP TABLE \"Users\"", "Options", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ids(rules->GetListForRead(db().dsn(), QString::fromUtf8(name))), QList<qint32>({-1}));
        EXPECT_EQ(ids(rules->GetListRS(db().dsn(), QString::fromUtf8(name))), QList<qint32>({-1}));
        EXPECT_EQ(RecordArray<ListItemRecord>::fromVariant(rules->GetList(db().dsn(), QString::fromUtf8(name)))
                      .upperBound(),
                  0);
    }
}

TEST_P(ListsTest, GetListFillsRecordsAndLeavesNullNamesEmpty)
{
    // The array starts at index 1, and index 0 holds a zero item. So upperBound 2 means two items:
    // programmes 1 and 4 (Active 1).
    const auto items = RecordArray<ListItemRecord>::fromVariant(rules->GetList(db().dsn(), "ListProgrammes"));
    ASSERT_EQ(items.upperBound(), 2);
    EXPECT_EQ(items[0].ID, 0);
    EXPECT_EQ(items[1].ID, 1);
    EXPECT_EQ(items[1].Name, "Estates");
    EXPECT_TRUE(items[1].Active);
    EXPECT_EQ(items[2].ID, 4);
    // Programme 4 has a NULL name, which reads as an empty string rather than failing the fill.
    EXPECT_EQ(items[2].Name, "");
    EXPECT_TRUE(items[2].Active);

    // ListUnits has no seeded rows, so only the zero item is present.
    EXPECT_EQ(RecordArray<ListItemRecord>::fromVariant(rules->GetList(db().dsn(), "ListUnits")).upperBound(), 0);
}

TEST_P(ListsTest, SummaryCriteriaSelectExactlyTheMatchingProjects)
{
    // Names 10, 12 and 110 begin with "roof" in some case, and 11 has AND inside its name. 111
    // holds backslashes. 13 uses programme 99, which has no ListProgrammes row. Some ProjectIDs
    // share the leading digits 1 and 11.
    addProject(10, "Roof repair", 1, 1, 2, "NULL", 0.9, 1, 5);
    addProject(11, "Road AND Rail", 2, 0, 1, "'2026-03-01 10:00:00'", 0.3);
    addProject(12, "roof_garden", 1, 2, 0, "NULL");
    addProject(13, "Data centre", 99, 3, 3, "NULL");
    addProject(110, "ROOF 50% off", 1, 1, 1, "NULL");
    addProject(111, "Wow! A\\\\B", 2, 3, 1, "NULL");

    const struct
    {
        const char *criteria;
        QList<qint32> expected;
    } cases[] = {
        {"", {10, 11, 12, 13, 110, 111}},
        {"ProjectID = 12", {12}},
        {"Name LIKE 'roof%'", {10, 12, 110}},
        {"Name LIKE 'roof_%'", {10, 12, 110}},
        {"Name LIKE 'roof\\_%'", {}},
        {"Name LIKE 'ROOF 50%%'", {110}},
        {"Name LIKE 'Road AND%'", {11}},
        {"ProjectID LIKE '1%'", {10, 11, 12, 13, 110, 111}},
        {"ProjectID LIKE '11%'", {11, 110, 111}},
        {"Name LIKE 'wow! a\\\\b%'", {111}},
        {"Name LIKE 'roof%' AND StatusID = 1 AND (PhaseID IN (0,1))", {110}},
        {"(StatusID IN (0,1))", {10, 11, 110}},
        {"RepIssuesFlag <> 0", {10}},
        {"Priority >= 5", {10}},
        {"ConfidenceSummary < 0.4", {11}},
        {"Manager LIKE 'ANN%' AND ProgrammeID = 99", {13}},
        {"ProjectID = 777", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.criteria);
        QList<qint32> got = ids(rules->GetProjectSummaryRS(db().dsn(), QString::fromUtf8(c.criteria)));
        // Sorted because the summary comes back ordered by programme name, not by key.
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.expected);
    }
}

// A project with only a name (every other column Null) left error 94
// "Invalid use of Null" behind the summary, a failure of a read that worked.
TEST_P(ListsTest, AProjectWithOnlyANameIsNoError)
{
    // Only the key and Name are set, so every other summary column is Null.
    db().connect()->execute("INSERT INTO \"Projects\" (\"ProjectID\", \"Name\") VALUES (1, 'Bare')");
    const std::pair<const char *, std::function<Variant()>> reads[] = {
        {"text criteria", [&] { return rules->GetProjectSummary(db().dsn(), QString()); }},
        {"search criteria", [&] { return rules->GetProjectSummary(db().dsn(), SearchCriteria()); }},
    };
    for (const auto &[form, read] : reads) {
        SCOPED_TRACE(form);
        // Cleared before each form so that the error check applies to this read alone.
        clearError();
        const auto projects = RecordArray<ProjectSummaryRecord>::fromVariant(read());
        EXPECT_FALSE(currentError().isSet()) << currentError().number;
        // upperBound 1 means exactly one project, held at index 1.
        ASSERT_EQ(projects.upperBound(), 1);
        EXPECT_EQ(projects[1].Name, "Bare");
    }
}

// A refused text reaches no database: with the trace on, no block is written.
TEST_P(ListsTest, RefusedCriteriaReachNoDatabase)
{
    // Tracing must be on before DataRules is built. Otherwise the empty trace checked below would
    // prove nothing.
    setting("DiagnosticMode", "True");
    DataRules tracing;
    // 40,000 terms took the server's driver down with their parameters.
    QStringList many;
    // The terms cycle through StatusID = 0 to 3, joined by AND into one text of 40,000 terms.
    for (int i = 0; i < 40000; ++i)
        many << QStringLiteral("StatusID = %1").arg(i % 4);
    const QString huge = many.join(QStringLiteral(" AND "));
    // Refused texts: a second statement, an unbalanced quote, the column Notes, which the criteria
    // do not accept, and the oversized text.
    for (const QString &criteria : {QStringLiteral("StatusID = 1; DROP TABLE \"Projects\""),
                                    QStringLiteral("Name LIKE 'O'Brien%'"), QStringLiteral("Notes = 1"), huge}) {
        SCOPED_TRACE(criteria.left(60).toStdString());
        auto rs = tracing.GetProjectSummaryRS(db().dsn(), criteria).objectAs<Recordset>();
        EXPECT_FALSE(rs->isOpen());
        EXPECT_EQ(RecordArray<ProjectSummaryRecord>::fromVariant(tracing.GetProjectSummary(db().dsn(), criteria))
                      .upperBound(),
                  0);
    }
    // None of the eight refused reads wrote a trace block, so none of them reached the database.
    EXPECT_EQ(traceText(), "");
    // An accepted criterion does write a block. Its statement carries the compared value as a ?
    // parameter, not inline.
    tracing.GetProjectSummary(db().dsn(), "StatusID = 1");
    EXPECT_TRUE(traceText().contains("  SQLstring=SELECT \"ProjectID\", \"Name\", "));
    EXPECT_TRUE(traceText().contains(" FROM \"ReportProjects\" WHERE \"StatusID\" = ? ORDER BY"));
}

// Takes the streamed list as it comes; may stop after some batches.
struct StreamedList final : ProjectSummaryReceiver
{
    // Every project received since the last startOver, in arrival order.
    std::vector<ProjectSummaryRecord> projects;
    // The size of each batch received, used both to check batching and to decide when to stop.
    QList<int> sizes;
    int startOvers = 0;
    // A negative value never stops. A value of n stops once n batches have arrived.
    int stopAfter = -1;
    bool projectsRead(std::vector<ProjectSummaryRecord> &&batch) override
    {
        sizes << int(batch.size());
        projects.insert(projects.end(), batch.begin(), batch.end());
        // Returning false asks the sender to stop. With stopAfter 1, the first batch makes
        // sizes.size() equal to 1, and 1 < 1 is false.
        return stopAfter < 0 || sizes.size() < stopAfter;
    }
    void startOver() override
    {
        // Drops everything collected so far, so a restarted read does not repeat rows.
        projects.clear();
        sizes.clear();
        ++startOvers;
    }
};

// Guards against a streamed project list that differs from the whole list
// (order, values, a row lost at a batch's edge), comes in one piece however
// long it is, reads on when told to stop, or keeps rows of a failed read.
TEST_P(ListsTest, TheStreamedListIsTheWholeListInBatches)
{
    {
        auto c = db().connect();
        // One transaction around the 1234 inserts, committed at the end. ProgrammeID id % 5
        // spreads the rows over several programmes, so the order crosses batch edges.
        odbc::Transaction t(*c);
        for (int id = 1; id <= 1234; ++id)
            c->execute(QStringLiteral("INSERT INTO \"Projects\" (\"ProjectID\", \"Name\", \"ProgrammeID\", "
                                      "\"StatusID\", \"Priority\", \"Manager\") VALUES (%1, 'P%1', %2, 1, %3, 'ann')")
                           .arg(id)
                           .arg(id % 5)
                           .arg(id % 7));
        t.commit();
    }
    const auto whole = RecordArray<ProjectSummaryRecord>::fromVariant(rules->GetProjectSummary(db().dsn(), SearchCriteria()));
    ASSERT_EQ(whole.upperBound(), 1234);

    StreamedList streamed;
    rules->GetProjectSummary(db().dsn(), SearchCriteria(), streamed);
    // 1234 projects come in two batches, a full one of 1000 and the remaining 234, with no
    // restart.
    EXPECT_EQ(streamed.sizes, QList<int>({1000, 234}));
    EXPECT_EQ(streamed.startOvers, 0);
    ASSERT_EQ(streamed.projects.size(), size_t(1234));
    for (int i = 0; i < 1234; ++i)
        ASSERT_TRUE(streamed.projects[size_t(i)].sameValues(whole[i + 1])) << "row " << i;

    StreamedList first;
    // Stop after the first batch: no second batch may follow.
    first.stopAfter = 1;
    rules->GetProjectSummary(db().dsn(), SearchCriteria(), first);
    EXPECT_EQ(first.sizes, QList<int>({1000}));

    // A database that cannot be read lists nothing.
    StreamedList failed;
    // An unknown data source must leave the receiver empty and set an error. The error is then
    // cleared for the rest of the test.
    rules->GetProjectSummary(QStringLiteral("NoSuchDataSource"), SearchCriteria(), failed);
    EXPECT_TRUE(failed.projects.empty());
    EXPECT_NE(currentError().number, 0);
    clearError();
}

TEST_P(ListsTest, SummaryArrayIsOrderedByProgrammeAndFillsEveryField)
{
    addProject(20, "Zeta", 1, 1, 1, "NULL");    // Estates
    addProject(21, "Alpha", 2, 1, 1, "'2026-03-01 10:00:05'"); // Digital
    addProject(22, "Beta", 1, 1, 1, "NULL");    // Estates
    addProject(23, "Orphan", 99, 1, 1, "NULL"); // no programme row

    const auto list = RecordArray<ProjectSummaryRecord>::fromVariant(rules->GetProjectSummary(db().dsn(), ""));
    ASSERT_EQ(list.upperBound(), 4);
    EXPECT_EQ(list[0].ProjectID, 0);
    QList<qint32> order;
    for (const auto &p : list.rows())
        order << p.ProjectID;
    // Programmes sort by name. The orphan 23 has an empty programme name and comes first, then
    // Digital's 21, then the two Estates projects by key: 20 before 22, even though Zeta sorts
    // after Beta.
    EXPECT_EQ(order, QList<qint32>({23, 21, 20, 22}));
    // list[2] is project 21, the Digital one.
    EXPECT_EQ(list[2].ProgrammeName, "Digital");
    EXPECT_EQ(list[2].StatusName, "Current");
    EXPECT_EQ(list[2].RefreshedDate, Date::fromParts(2026, 3, 1, 10, 0, 5));
    // list[3] is project 20, stored with a NULL refreshed date.
    EXPECT_EQ(list[3].RefreshedDate, Date()) << "a Null date is the zero date";
    EXPECT_EQ(list[3].Name, "Zeta");
    EXPECT_EQ(list[3].Manager, "ann");
    EXPECT_FLOAT_EQ(list[3].ConfidenceProject, 0.5f);
    // list[1] is the orphan 23, whose programme has no row.
    EXPECT_EQ(list[1].ProgrammeName, "");

    // A criterion that matches nothing gives an array with only the zero item.
    EXPECT_EQ(RecordArray<ProjectSummaryRecord>::fromVariant(rules->GetProjectSummary(db().dsn(), "ProjectID = 5"))
                  .upperBound(),
              0);
}

// Guards against a list order that walks programmes by key instead of by
// name (two programmes of one name interleave their projects by key), or
// that parts the projects whose programme name is empty, missing or gone.
TEST_P(ListsTest, EveryReadOrdersByProgrammeNameThenKey)
{
    {
        auto c = db().connect();
        // Programme 5 repeats the name Estates, and programme 6 has an empty name.
        c->execute("INSERT INTO \"ListProgrammes\" VALUES (5, 'Estates', 1), (6, '', 1)");
        // Programmes: 1 and 5 "Estates", 2 "Digital", 4 no name, 6 empty, 99 none.
        const char *const rows[] = {"38, 5", "30, 1", "35, NULL", "36, 2", "33, 6",
                                    "31, 5", "34, 99", "37, 1", "32, 4"};
        // Each row text is "ProjectID, ProgrammeID" and is completed with StatusID 1.
        for (const char *row : rows)
            c->execute(QStringLiteral("INSERT INTO \"Projects\" (\"ProjectID\", \"ProgrammeID\", \"StatusID\") "
                                      "VALUES (%1, 1)").arg(QLatin1String(row)));
    }
    // The four empty-name cases (4 NULL, 6 empty, 99 missing, NULL) sort together by key: 32 to
    // 35. Digital's 36 follows. Then both Estates programmes interleave by key: 30, 31, 37, 38.
    const QList<qint32> everyProject{32, 33, 34, 35, 36, 30, 31, 37, 38};
    const SearchCriteria current{{QStringLiteral("StatusID"), SearchComparison::EqualTo, Variant(1)}};
    const struct
    {
        const char *read;
        std::function<QList<qint32>()> ids;
    } reads[] = {
        {"array",
         [&] {
             QList<qint32> out;
             const auto list =
                 RecordArray<ProjectSummaryRecord>::fromVariant(rules->GetProjectSummary(db().dsn(), current));
             for (const auto &p : list.rows())
                 out << p.ProjectID;
             return out;
         }},
        {"array of a criteria text",
         [&] {
             QList<qint32> out;
             const auto list =
                 RecordArray<ProjectSummaryRecord>::fromVariant(rules->GetProjectSummary(db().dsn(), "StatusID = 1"));
             for (const auto &p : list.rows())
                 out << p.ProjectID;
             return out;
         }},
        {"batches",
         [&] {
             StreamedList streamed;
             rules->GetProjectSummary(db().dsn(), current, streamed);
             QList<qint32> out;
             for (const auto &p : streamed.projects)
                 out << p.ProjectID;
             return out;
         }},
        {"recordset", [&] { return ids(rules->GetProjectSummaryRS(db().dsn(), current)); }},
    };
    // The array, text-criteria, batch and recordset reads must all give the same order.
    for (const auto &read : reads)
        EXPECT_EQ(read.ids(), everyProject) << read.read;
}

// Guards against a list statement whose plan rests on statistics: a server
// that has not yet analysed a freshly loaded table takes it for a row or two,
// and a plan that joins the sorted keys back to the project rows then rescans
// the table for every project it lists (a long list never arrives). Every
// read of the list reads the project rows in one pass.
TEST_P(ListsTest, WithoutStatisticsEveryListReadScansTheProjectsOnce)
{
    // Skipped on engines other than PostgreSQL.
    if (db().engine() != hv::test::TestEngine::PostgreSQL)
        GTEST_SKIP() << "only the server plans from gathered statistics";
    auto c = db().connect();
    // Keeps automatic analysis from refreshing the statistics after the bulk insert, so the
    // planner keeps its stale row estimate.
    c->execute("ALTER TABLE \"Projects\" SET (autovacuum_enabled = false)");
    c->execute("INSERT INTO \"Projects\" (\"ProjectID\", \"Name\", \"ProgrammeID\", \"StatusID\", \"Manager\") "
               "SELECT i, 'P' || i, i % 5, 1, 'ann' FROM generate_series(1, 3000) i");
    // Runs EXPLAIN on the given statement and returns its plan text, one line per node.
    const auto plan = [&](const QString &statement) {
        odbc::OdbcStatement explain(*c);
        explain.executeDirect(QStringLiteral("EXPLAIN ") + statement);
        QStringList lines;
        while (explain.fetch())
            lines << explain.text(1).value_or(QString());
        return lines;
    };
    // The state the list must cope with: far fewer rows planned than there are.
    static const QRegularExpression estimate(QStringLiteral(R"(rows=(\d+))"));
    const QStringList table = plan(QStringLiteral("SELECT * FROM \"Projects\""));
    ASSERT_FALSE(table.isEmpty());
    // The first plan line estimates fewer than 100 rows for 3000 stored ones, which confirms the
    // statistics are stale.
    ASSERT_LT(estimate.match(table.first()).captured(1).toInt(), 100) << table.join(u'\n').toStdString();

    const SearchCriteria current{{QStringLiteral("StatusID"), SearchComparison::EqualTo, Variant(1)}};
    const struct
    {
        const char *read;
        std::function<int()> rows;
    } reads[] = {
        {"array", [&] { return RecordArray<ProjectSummaryRecord>::fromVariant(rules->GetProjectSummary(db().dsn(), SearchCriteria())).upperBound(); }},
        {"array of a criteria text",
         [&] { return RecordArray<ProjectSummaryRecord>::fromVariant(rules->GetProjectSummary(db().dsn(), "StatusID = 1")).upperBound(); }},
        {"batches",
         [&] {
             StreamedList streamed;
             rules->GetProjectSummary(db().dsn(), current, streamed);
             return int(streamed.projects.size());
         }},
        {"recordset", [&] { return int(ids(rules->GetProjectSummaryRS(db().dsn(), current)).size()); }},
    };
    // Matches a plan node on "Projects" followed by a space or the end of the line, so nodes on
    // other tables or indexes are not counted.
    static const QRegularExpression scan(QStringLiteral(R"( on "Projects"( |$))"));
    for (const auto &read : reads) {
        EXPECT_EQ(read.rows(), 3000) << read.read;
        // SQLstring holds the statement of the read just made.
        const QString statement = rules->SQLstring();
        // The criteria's parameter, bound as the read binds it.
        const QStringList lines = plan(QString(statement).replace(u'?', u'1'));
        // Exactly one plan node reads Projects, so the rows are read in one pass.
        EXPECT_EQ(lines.filter(scan).size(), 1) << read.read << "\n" << lines.join(u'\n').toStdString();
    }
}

// Runs each ListsTest test once per test engine.
HV_INSTANTIATE_ENGINE_TESTS(ListsTest);
