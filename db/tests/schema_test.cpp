/*
 * Checks the tables, views, seed rows and index that every test database starts with, on each
 * engine the fixture provides. The expected column lists are built in the anonymous namespace and
 * shared: the history, archive and report objects reuse the project, minute and document lists, so
 * a change to one of those lists changes every object built from it. Each test opens its own
 * connection through db().connect(), and these tests read the tables without creating them. Two
 * helpers read columns and single values: resultColumns gives each object's column names in result
 * order, and count returns the first column of a one-row query.
 */
#include "db/schema.h"
#include "platform/odbc/odbcstatement.h"
#include "testsupport/testdatabase.h"
#include "platform/odbc/dialect.h"

#include <QStringList>

#include <gtest/gtest.h>

using hv::odbc::OdbcStatement;
using hv::test::EngineTest;

namespace {

// The 100 columns of a project row, in record order.
const QStringList projectColumns = {
    "ProjectID", "HistoryID", "Name", "ProgrammeID", "StatusID", "PhaseID",
    "GroupID", "UnitID", "Complexity", "ComplexityID", "Sponsor", "Owner",
    "Manager", "Editors", "Team", "Goal", "Objectives", "Scope",
    "AcceptanceCriteria", "Notes", "MSprojectDocumentID", "Folder", "Priority", "NPV",
    "CapexCode", "TypeInCosts", "RepLastSent", "RepReadFromProject", "RepEmailTo", "RepPeriod",
    "RepIssuesFlag", "MinutesEmailTo", "MinutesLastSent", "MinutesPeriod", "CreatedBy", "CreatedDate",
    "ModifiedBy", "ModifiedDate", "CompletedBy", "CompletedDate", "RefreshedBy", "RefreshedDate",
    "RefreshStatus", "ConfidenceCost", "ConfidenceDuration", "ConfidenceWork", "ConfidenceMilestones", "ConfidenceResources",
    "ConfidenceProject", "ConfidenceAdmin", "AdminKPI", "AdminKPIcount", "AdminKPIdate", "OnTimeKPI",
    "InCostKPI", "BenefitsKPI", "CustomerKPI", "CompletionKPI", "OnTimeComments", "InCostComments",
    "BenefitsComments", "CustomerComments", "RefreshDate", "ExpertOpinion", "RepSummary", "RepIssues",
    "RepWorkDone", "RepWorkToDo", "Title", "Subject", "Author", "Company",
    "KeyWords", "Comments", "ProjectStart", "ProjectFinish", "CreationDate", "LastSaveDate",
    "BaselineCost", "BaselineDuration", "BaselineWork", "BaselineStart", "BaselineFinish", "ActualCost",
    "ActualDuration", "ActualWork", "ActualStart", "ActualFinish", "PercentWorkComplete", "PercentDurationComplete",
    "PercentCostComplete", "NumberOfResources", "ResourcesOverallocated", "NumberOfTasks", "NumberOfMilestones", "RemainingCost",
    "RemainingDuration", "RemainingWork", "FinishSlip", "StartSlip",
};

// A history row has the project columns with HistoryID moved to the front, so the result starts
// HistoryID, ProjectID, Name and keeps the other 97 project columns in their project order.
QStringList historyColumns()
{
    // removeAll drops the single HistoryID before prepend, so the list keeps 100 entries and no
    // column appears twice.
    QStringList columns = projectColumns;
    columns.removeAll("HistoryID");
    columns.prepend("HistoryID");
    return columns;
}

// Each List table has three columns: its own key, then Name and Active. For example,
// lookup("StatusID") gives StatusID, Name, Active.
QStringList lookup(const char *key)
{
    return {key, "Name", "Active"};
}

// Shared by Minutes, ArchiveMinutes and ReportMinutes, so the three objects must keep these
// columns in this order.
const QStringList minuteColumns = {"MinuteID", "ProjectID", "Type", "Name", "Description", "Who",
                                   "StartDate", "DueBy", "DoneDate", "Pending", "Done", "Flag"};
// The same list is used by Documents, ArchiveDocuments and ReportDocuments.
const QStringList documentColumns = {"DocumentID", "ProjectID", "UserID", "DocTypeID", "DocumentStatusID",
                                     "PhaseID", "ComplexityID", "Mandatory", "Name", "FileName",
                                     "Description", "DateCreated", "DateLastModified", "DateLastAccessed"};
const QStringList milestoneColumns = {"MilestoneID", "ProjectID", "Name", "PercentComplete",
                                      "BaselineStart", "Start", "UniqueID"};

// One catalogue entry: the object's exact name and its columns in the order that SELECT * returns
// them.
struct Expected
{
    QString name;
    QStringList columns;
};

// Report views must list the base table's columns first and the joined names after them, because
// each report entry appends its extra names to a shared list.
std::vector<Expected> expectedObjects()
{
    return {
        {"Projects", projectColumns},
        {"History", historyColumns()},
        {"Minutes", minuteColumns},
        {"Documents", documentColumns},
        {"Milestones", milestoneColumns},
        {"Options", {"OptionID", "Category", "Item", "Value"}},
        {"Wizard", {"WizardID", "GroupName", "Step", "Mandatory", "Name", "Description", "Type", "Question",
                    "Action", "Help", "Table", "Field", "LimitLow", "LimitHigh", "PhaseID", "ComplexityID"}},
        {"UniqueID", {"UniqueName", "UniqueID"}},
        {"ListProgrammes", lookup("ProgrammeID")},
        {"ListGroups", lookup("GroupID")},
        {"ListUnits", lookup("UnitID")},
        {"ListStatus", lookup("StatusID")},
        {"ListPhases", lookup("PhaseID")},
        {"ListDocumentStatus", lookup("DocumentStatusID")},
        {"ListComplexity", lookup("ComplexityID")},
        {"ListDocumentTypes", lookup("DocTypeID")},
        {"ListMinuteType", lookup("MinuteStatusID")},
        {"ArchiveProjects", projectColumns},
        {"ArchiveHistory", historyColumns()},
        {"ArchiveDocuments", documentColumns},
        {"ArchiveMinutes", minuteColumns},
        {"ArchiveMilestones", milestoneColumns},
        {"Users", {"UserID", "Name", "Firstname", "Lastname", "Password", "PasswordChangeDate", "Active",
                   "ExpiryDate", "PasswordLifetime", "PasswordRemember", "PasswordMinLength", "LogonFailCount",
                   "LogonFailDate", "LogonLastDate", "Security", "CreatedDate", "CreatedBy", "UpdatedDate",
                   "UpdatedBy", "Fax", "Phone", "Email", "Company", "Description", "Address"}},
        {"PasswordHistory", {"PasswordID", "UserID", "Password", "PasswordDate"}},
        {"Events", {"EventID", "Date", "Type", "Code", "Text"}},
        {"AdministerTables", {"ListID", "Name", "Description", "CanAddNew", "CanChangeID", "CanDelete"}},
        {"ReportProjects", projectColumns + QStringList{"ProgrammeName", "GroupName", "UnitName", "StatusName",
                                                        "PhaseName", "ConfidenceSummary"}},
        {"ReportMinutes", minuteColumns + QStringList{"ProjectName", "TypeName"}},
        {"ReportDocuments", documentColumns + QStringList{"ProjectName", "DocTypeName", "DocumentStatusName"}},
    };
}

// The name goes through Dialect::quoteIdentifier, so the engine must match the name with its exact
// case. The column names come from the statement's description after execution, so no rows need to
// be fetched.
QStringList resultColumns(hv::odbc::OdbcConnection &connection, const QString &object)
{
    OdbcStatement statement(connection);
    statement.executeDirect(QStringLiteral("SELECT * FROM %1").arg(hv::odbc::Dialect::quoteIdentifier(object)));
    QStringList names;
    // ODBC numbers result columns from 1, so the loop runs up to and including columnCount().
    for (SQLUSMALLINT c = 1; c <= statement.columnCount(); ++c)
        names.append(statement.describe(c).name);
    return names;
}

// A NULL result or a missing row gives -1. For example, MIN over an empty list table would return
// -1 and fail against an expected 0.
qint64 count(hv::odbc::OdbcConnection &connection, const QString &sql)
{
    OdbcStatement statement(connection);
    statement.executeDirect(sql);
    // EXPECT rather than ASSERT, because googletest's fatal assertions can only be used in
    // functions that return void.
    EXPECT_TRUE(statement.fetch());
    return statement.integer(1).value_or(-1);
}

class SchemaTest : public EngineTest
{
};

} // namespace

// Every table and view must read back under its exact name, with its columns
// in order, through the connection-string form the data components build.
TEST_P(SchemaTest, EveryTableAndViewHasItsNamesAndColumnOrder)
{
    auto connection = db().connect();
    // The catalogue is read once. Each object must appear in it by exact name, and must also
    // answer SELECT *.
    const QStringList catalogue = connection->tableNames();
    for (const Expected &e : expectedObjects()) {
        // SCOPED_TRACE adds the object's name to every failure reported inside this iteration.
        SCOPED_TRACE(e.name.toStdString());
        EXPECT_TRUE(catalogue.contains(e.name)) << "not listed in the catalogue with its exact name";
        EXPECT_EQ(resultColumns(*connection, e.name), e.columns);
    }
    // Ties this list to Schema::objectNames(), so an object added to the schema without an entry
    // here makes this test fail.
    EXPECT_EQ(hv::db::Schema::objectNames().size(), qsizetype(expectedObjects().size()));
}

// The recordset relies on the driver's column types to tell Long, Single,
// Double and Date values apart.
TEST_P(SchemaTest, ColumnTypesKeepTheirKinds)
{
    auto connection = db().connect();
    OdbcStatement statement(*connection);
    statement.executeDirect("SELECT \"ProjectID\", \"Complexity\", \"NPV\", \"CreatedDate\", \"Name\", "
                            "\"RemainingCost\", \"AdminKPIcount\" FROM \"Projects\"");
    // Text columns may be reported as wide varchar and double columns as SQL_FLOAT, depending on
    // the driver. Both forms are accepted below, while the other columns must match exactly.
    const SQLSMALLINT expected[] = {SQL_INTEGER, SQL_REAL, SQL_DOUBLE, SQL_TYPE_TIMESTAMP, SQL_VARCHAR,
                                    SQL_REAL, SQL_REAL};
    // The bound of 7 matches the seven columns in the SELECT and the seven entries of expected.
    for (SQLUSMALLINT c = 1; c <= 7; ++c) {
        const auto d = statement.describe(c);
        SCOPED_TRACE(d.name.toStdString());
        if (expected[c - 1] == SQL_VARCHAR)
            EXPECT_TRUE(d.sqlType == SQL_VARCHAR || d.sqlType == SQL_WVARCHAR) << d.sqlType;
        else if (expected[c - 1] == SQL_DOUBLE)
            EXPECT_TRUE(d.sqlType == SQL_DOUBLE || d.sqlType == SQL_FLOAT) << d.sqlType;
        else
            EXPECT_EQ(d.sqlType, expected[c - 1]);
    }
}

TEST_P(SchemaTest, SeedRowsAreThere)
{
    auto connection = db().connect();
    // Each case is a query that returns one integer, together with the value it must return.
    const struct
    {
        const char *sql;
        qint64 expected;
    } cases[] = {
        {"SELECT COUNT(*) FROM \"ListStatus\" WHERE \"StatusID\" BETWEEN 0 AND 3 AND \"Active\" = 1", 4},
        {"SELECT COUNT(*) FROM \"ListStatus\" WHERE \"StatusID\" = 2 AND \"Name\" = 'On hold'", 1},
        {"SELECT COUNT(*) FROM \"ListDocumentTypes\" WHERE \"DocTypeID\" IN (1, 2)", 2},
        {"SELECT COUNT(*) FROM \"ListDocumentStatus\" WHERE \"DocumentStatusID\" BETWEEN 0 AND 4", 5},
        {"SELECT MIN(\"PhaseID\") FROM \"ListPhases\"", 0},
        {"SELECT MIN(\"ComplexityID\") FROM \"ListComplexity\"", 0},
        {"SELECT COUNT(*) FROM \"AdministerTables\" WHERE \"Name\" = 'ListProgrammes' AND \"CanAddNew\" = 1", 1},
        // A list that may grow but never be saved would be no list to edit.
        {"SELECT COUNT(*) FROM \"AdministerTables\" WHERE \"CanAddNew\" = 1 AND \"CanChangeID\" = 0", 0},
        {"SELECT COUNT(*) FROM \"Users\"", 0},
        {"SELECT \"UniqueID\" FROM \"UniqueID\" WHERE \"UniqueName\" = 'PhaseID'", 4},
        {"SELECT COUNT(*) FROM \"AdministerTables\" a WHERE NOT EXISTS (SELECT 1 FROM \"UniqueID\" u WHERE "
         "u.\"UniqueName\" = 'ListID' AND u.\"UniqueID\" >= a.\"ListID\")", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(count(*connection, QString::fromUtf8(c.sql)), c.expected);
    }
}

// The list's lookup names come through left joins: a project whose lookup IDs
// match no row still appears. ConfidenceSummary is ConfidenceProject.
TEST_P(SchemaTest, ReportProjectsJoinsNamesAndKeepsUnmatchedProjects)
{
    auto connection = db().connect();
    connection->execute("INSERT INTO \"ListProgrammes\" VALUES (7, 'Estates', 1)");
    // Project 1 matches programme 7, which is inserted above, status 2 ('On hold') and phase 3. It
    // has no GroupID, so its GroupName must come back NULL.
    connection->execute("INSERT INTO \"Projects\" (\"ProjectID\", \"Name\", \"ProgrammeID\", \"StatusID\", "
                        "\"PhaseID\", \"ConfidenceProject\") VALUES (1, 'Roof', 7, 2, 3, 0.75)");
    // Project 2's IDs of 99 match no list row. An inner join would drop it; the view must still
    // return it, with NULL names.
    connection->execute("INSERT INTO \"Projects\" (\"ProjectID\", \"Name\", \"ProgrammeID\", \"StatusID\") "
                        "VALUES (2, 'Orphan', 99, 99)");
    OdbcStatement statement(*connection);
    statement.executeDirect("SELECT \"ProjectID\", \"ProgrammeName\", \"StatusName\", \"PhaseName\", "
                            "\"GroupName\", \"ConfidenceSummary\" FROM \"ReportProjects\" ORDER BY \"ProjectID\"");
    ASSERT_TRUE(statement.fetch());
    EXPECT_EQ(statement.text(2), "Estates");
    EXPECT_EQ(statement.text(3), "On hold");
    EXPECT_EQ(statement.text(4), "Execution");
    // A NULL column comes back as std::nullopt, not as an empty string.
    EXPECT_EQ(statement.text(5), std::nullopt);
    EXPECT_DOUBLE_EQ(statement.real(6).value_or(-1), 0.75);
    ASSERT_TRUE(statement.fetch());
    EXPECT_EQ(statement.integer(1), 2);
    EXPECT_EQ(statement.text(2), std::nullopt);
    EXPECT_FALSE(statement.fetch());
}

// Guards against the index of a programme's projects missing on one engine:
// a search of the list by programme would then read every project.
TEST_P(SchemaTest, AProgrammesProjectsHaveTheirIndexOnBothEngines)
{
    auto connection = db().connect();
    const bool sqlite = db().engine() == hv::test::TestEngine::SQLite;
    OdbcStatement statement(*connection);
    statement.executeDirect(sqlite ? QStringLiteral("SELECT name FROM pragma_index_info('ProjectsProgramme') ORDER BY seqno")
                                   : QStringLiteral("SELECT a.attname FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid "
                                                    "CROSS JOIN generate_subscripts(i.indkey, 1) k JOIN pg_attribute a ON "
                                                    "a.attrelid = i.indrelid AND a.attnum = i.indkey[k] "
                                                    "WHERE c.relname = 'ProjectsProgramme' ORDER BY k"));
    QStringList columns;
    while (statement.fetch())
        columns << statement.text(1).value_or(QString());
    // ProgrammeID must come first, so a search by programme can use the index. ProjectID follows
    // it.
    EXPECT_EQ(columns, QStringList({"ProgrammeID", "ProjectID"}));
}

// A second run of the creation step must not touch a database that has the tables.
TEST_P(SchemaTest, CreatingTwiceIsRefusedAndChangesNothing)
{
    auto connection = db().connect();
    // A row written before the second creation shows whether creation dropped or refilled any
    // table.
    connection->execute("INSERT INTO \"ListProgrammes\" VALUES (1, 'Kept', 1)");
    EXPECT_THROW(hv::db::Schema::create(*connection), hv::db::SchemaError);
    EXPECT_EQ(count(*connection, "SELECT COUNT(*) FROM \"ListProgrammes\""), 1);
    // The four seeded statuses must still be there and must not have been seeded a second time.
    EXPECT_EQ(count(*connection, "SELECT COUNT(*) FROM \"ListStatus\""), 4);
}

// Dates are kept to the second and come back as written.
TEST_P(SchemaTest, TimestampsRoundTripToTheSecond)
{
    auto connection = db().connect();
    // The time includes seconds, and the whole value must compare equal after the round trip, so
    // any rounding or shift in time zone fails the test.
    const QDateTime when(QDate(2026, 3, 29), QTime(1, 30, 59));
    OdbcStatement insert(*connection);
    // Values are bound as parameters: an integer key, a timestamp, text, a real for Code, and text
    // outside ASCII to check the character encoding.
    insert.execute("INSERT INTO \"Events\" (\"EventID\", \"Date\", \"Type\", \"Code\", \"Text\") VALUES (?, ?, ?, ?, ?)",
                   {{qint64(1)}, {when}, {QStringLiteral("Test")}, {2.5}, {QStringLiteral("héllo ✓")}});
    OdbcStatement select(*connection);
    select.executeDirect("SELECT \"Date\", \"Code\", \"Text\" FROM \"Events\"");
    ASSERT_TRUE(select.fetch());
    EXPECT_EQ(select.timestamp(1), when);
    EXPECT_DOUBLE_EQ(select.real(2).value_or(0), 2.5);
    EXPECT_EQ(select.text(3), QStringLiteral("héllo ✓"));
}

// TEST_P cases run only through an instantiation. The index test's db().engine() shows that each
// run is tied to one engine.
HV_INSTANTIATE_ENGINE_TESTS(SchemaTest);
