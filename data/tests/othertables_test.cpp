/*
 * Tests DataRules operations on tables other than the lists and the project summary. These are
 * deleting a project's associated rows, archiving a project's rows, reading and writing Options
 * values, wizard steps, and choosing report and template documents. MoreTablesTest adds rows(),
 * which renders every row of a query as text so whole tables can be compared, and addMinutes(),
 * which inserts numbered Minutes rows for one project. Several tests pass refused table names, or
 * names with a second statement appended, and check that no row changes.
 */
#include "records/documentrecord.h"
#include "records/recordarray.h"
#include "records/wizardsteprecord.h"
#include "data/tests/datarulestest.h"
#include "platform/recordset/recordset.h"
#include "platform/values/conversion.h"

#include <gtest/gtest.h>

using namespace hv;

namespace {

class MoreTablesTest : public DataRulesTest
{
protected:
    // Every row of a statement, its cells joined, for comparing whole tables.
    QStringList rows(const QString &sql)
    {
        auto rs = std::make_shared<Recordset>();
        // Opened straight on the connection string as a static read-only recordset, so the check
        // does not depend on DataRules.
        rs->open(sql, db().connectionString(), adOpenStatic, adLockReadOnly);
        QStringList out;
        while (!rs->eof()) {
            QStringList cells;
            for (int i = 0; i < rs->fieldCount(); ++i)
                cells << (rs->value(i).isNull() ? QStringLiteral("NULL") : rs->value(i).debugString());
            out << cells.join('|');
            rs->moveNext();
        }
        return out;
    }

    void addMinutes(int project, int first, int n)
    {
        auto c = db().connect();
        // Inserts ids first to first + n - 1. The day 1 + i % 9 stays between 1 and 9, so it fits
        // the single digit after the 0 in the date literal. For i = 9 that gives day 1.
        for (int i = first; i < first + n; ++i)
            c->execute(QStringLiteral("INSERT INTO \"Minutes\" VALUES (%1, %2, 0, 'Minute %1', NULL, 'ann', "
                                      "'2026-01-0%3 10:00:00', '2026-02-01 00:00:00', NULL, 1, 0, 1)")
                           .arg(i)
                           .arg(project)
                           .arg(1 + i % 9));
    }
};

} // namespace

TEST_P(MoreTablesTest, DeleteProjectAssociationsTakesOnlyThatProjectsRows)
{
    auto c = db().connect();
    // Milestones 1 to 3 belong to project 1, and milestone 4 belongs to project 2.
    c->execute("INSERT INTO \"Milestones\" (\"MilestoneID\", \"ProjectID\") VALUES (1, 1), (2, 1), (3, 1), (4, 2)");
    // Neither Projects nor a name with a statement appended is accepted, so all four milestones
    // stay.
    rules->DeleteProjectAssociations(db().dsn(), 1, "Projects");
    rules->DeleteProjectAssociations(db().dsn(), 1, "Milestones; DELETE FROM \"Milestones\"");
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"Milestones\""), 4);
    // The lowercase name is accepted and removes only project 1's rows, leaving milestone 4.
    rules->DeleteProjectAssociations(db().dsn(), 1, "milestones");
    EXPECT_EQ(rows("SELECT \"MilestoneID\" FROM \"Milestones\""), QStringList{"Long 4"});
}

// Archived rows keep every value, keys included, and leave the live table.
TEST_P(MoreTablesTest, ArchiveCopiesEveryColumnThenRemovesTheRows)
{
    addMinutes(1, 1, 5);
    addMinutes(2, 6, 1);
    // Captured before archiving, so the archive can be compared value for value, keys included.
    const QStringList before = rows("SELECT * FROM \"Minutes\" WHERE \"ProjectID\" = 1 ORDER BY \"MinuteID\"");
    rules->ArchiveTable(db().dsn(), "Minutes", "ArchiveMinutes", 1);
    EXPECT_EQ(rows("SELECT * FROM \"ArchiveMinutes\" ORDER BY \"MinuteID\""), before);
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"Minutes\" WHERE \"ProjectID\" = 1"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"Minutes\""), 1);

    // The moved rows are gone from Minutes, so a repeat copies nothing and the archive still holds
    // five.
    rules->ArchiveTable(db().dsn(), "Minutes", "ArchiveMinutes", 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"ArchiveMinutes\""), 5) << "a second run finds nothing to move";

    // A whole project row, all hundred columns.
    db().connect()->execute("INSERT INTO \"Projects\" (\"ProjectID\", \"Name\", \"Complexity\", \"NPV\", "
                            "\"CreatedDate\") VALUES (1, 'Old', 0.65, 12.5, '2020-01-02 03:04:05')");
    const QStringList project = rows("SELECT * FROM \"Projects\"");
    // Table names are matched regardless of case in both arguments.
    rules->ArchiveTable(db().dsn(), "PROJECTS", "archiveprojects", 1);
    EXPECT_EQ(rows("SELECT * FROM \"ArchiveProjects\""), project);
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"Projects\""), 0);
}

TEST_P(MoreTablesTest, ArchiveChangesNothingWhenItCannotCopy)
{
    addMinutes(1, 1, 2);
    // Three pairs that do not match (a wrong source, a wrong archive, another table's archive)
    // must copy and delete nothing.
    rules->ArchiveTable(db().dsn(), "History", "ArchiveMinutes", 1);
    rules->ArchiveTable(db().dsn(), "Minutes", "ArchiveHistory", 1);
    rules->ArchiveTable(db().dsn(), "Users", "ArchiveMinutes", 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"Minutes\""), 2);

    db().connect()->execute("DROP TABLE \"ArchiveMinutes\"");
    // With the archive table dropped the copy fails, and the rows stay in Minutes.
    rules->ArchiveTable(db().dsn(), "Minutes", "ArchiveMinutes", 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"Minutes\""), 2) << "no archive table: the rows stay";
}

// A missing option is stored with its default; afterwards it reads as text.
TEST_P(MoreTablesTest, OptionsReadWithTheirDefaults)
{
    // A missing option returns the default exactly as given (the number 3) and stores it as the
    // text "3".
    const Variant first = rules->GetDBoption(Variant(db().dsn()), Variant("Expert"), Variant("Period"), Variant(3));
    EXPECT_TRUE(first.identical(Variant(3)));
    EXPECT_EQ(rows("SELECT \"Value\" FROM \"Options\""), QStringList{"String \"3\""});
    // Now that the option exists, its stored text "3" is returned and the default 9 is ignored.
    const Variant second = rules->GetDBoption(Variant(db().dsn()), Variant("Expert"), Variant("Period"), Variant(9));
    EXPECT_TRUE(second.identical(Variant(QStringLiteral("3"))));

    auto c = db().connect();
    // Option 100 holds a NULL value and option 101 an empty one.
    c->execute("INSERT INTO \"Options\" VALUES (100, 'Odd', 'Null', NULL), (101, 'Odd', 'Empty', '')");
    // Both read as an empty string, not the default. Option 100 keeps its NULL and is not filled
    // in.
    EXPECT_TRUE(rules->GetDBoption(Variant(db().dsn()), Variant("Odd"), Variant("Null"), Variant("x"))
                    .identical(Variant(QString())));
    EXPECT_TRUE(rules->GetDBoption(Variant(db().dsn()), Variant("Odd"), Variant("Empty"), Variant("x"))
                    .identical(Variant(QString())));
    EXPECT_EQ(rows("SELECT \"Value\" FROM \"Options\" WHERE \"OptionID\" = 100"), QStringList{"NULL"});

    // Section and item names containing quotes must be stored and found again: the second call
    // gets the stored "ok", not "no".
    const Variant quoted =
        rules->GetDBoption(Variant(db().dsn()), Variant("It's"), Variant("a \"test\""), Variant("ok"));
    EXPECT_EQ(quoted.toString(), "ok");
    EXPECT_EQ(rules->GetDBoption(Variant(db().dsn()), Variant("It's"), Variant("a \"test\""), Variant("no")).toString(),
              "ok");

    const qint64 rowsBefore = count("SELECT COUNT(*) FROM \"Options\"");
    // An unknown data source returns the default and writes no row.
    EXPECT_TRUE(rules->GetDBoption(Variant("no_such_source"), Variant("A"), Variant("B"), Variant(1.5))
                    .identical(Variant(1.5)));
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"Options\""), rowsBefore);
}

// A rewritten option took a new OptionID, and the administration program,
// which finds option rows by their ID, lost it.
TEST_P(MoreTablesTest, SetOptionReplacesTheValueAndKeepsTheKey)
{
    rules->SetDBoption(Variant(db().dsn()), Variant("Reports"), Variant("SummaryText"), Variant("Summary"));
    EXPECT_EQ(rows("SELECT \"OptionID\", \"Value\" FROM \"Options\""), QStringList{"Long 1|String \"Summary\""});
    // The rewrite keeps OptionID 1 and replaces only the value.
    rules->SetDBoption(Variant(db().dsn()), Variant("Reports"), Variant("SummaryText"), Variant("Overview"));
    EXPECT_EQ(rows("SELECT \"OptionID\", \"Value\" FROM \"Options\""), QStringList{"Long 1|String \"Overview\""});
    // A new item gets the next key, 2.
    rules->SetDBoption(Variant(db().dsn()), Variant("Reports"), Variant("Other"), Variant("x"));
    EXPECT_EQ(rows("SELECT \"OptionID\" FROM \"Options\" WHERE \"Item\" = 'Other'"), QStringList{"Long 2"});
}

TEST_P(MoreTablesTest, WizardStepsComeInStepOrder)
{
    auto c = db().connect();
    // Three steps of 'New project' are stored out of order (10, 2, 7). The doubled quote stores
    // the group name Other's.
    c->execute("INSERT INTO \"Wizard\" (\"WizardID\", \"GroupName\", \"Step\", \"Mandatory\", \"Name\", \"Help\", "
               "\"LimitLow\", \"LimitHigh\", \"PhaseID\") VALUES "
               "(1, 'New project', 10, 0, 'Last', 'h', 0, 1, 2), (2, 'New project', 2, 1, 'First', NULL, 0.5, 9.5, 1), "
               "(3, 'New project', 7, 0, 'Middle', 'h', 0, 1, 1), (4, 'Other''s', 1, 0, 'Q', 'h', 0, 1, 1)");
    const auto steps = RecordArray<WizardStepRecord>::fromVariant(rules->GetWizard(db().dsn(), "New project"));
    // Steps come back sorted as 2, 7, 10 at indexes 1 to 3.
    ASSERT_EQ(steps.upperBound(), 3);
    EXPECT_EQ(steps[1].Step, 2);
    EXPECT_EQ(steps[2].Step, 7);
    EXPECT_EQ(steps[3].Step, 10);
    EXPECT_TRUE(steps[1].Mandatory);
    EXPECT_FALSE(steps[2].Mandatory);
    // Step 2 was stored with a NULL Help, which reads as empty.
    EXPECT_EQ(steps[1].Help, "");
    EXPECT_DOUBLE_EQ(steps[1].LimitHigh, 9.5);
    EXPECT_EQ(steps[1].Name, "First");
    EXPECT_EQ(RecordArray<WizardStepRecord>::fromVariant(rules->GetWizard(db().dsn(), "Other's")).upperBound(), 1);
    EXPECT_EQ(RecordArray<WizardStepRecord>::fromVariant(rules->GetWizard(db().dsn(), "Nothing")).upperBound(), 0);

    // The editable form writes a changed row at once.
    auto edit = rules->EditWizard(db().dsn(), "New project").objectAs<Recordset>();
    edit->setValue("Question", Variant(QStringLiteral("Why?")));
    edit->update();
    EXPECT_EQ(rows("SELECT \"Question\" FROM \"Wizard\" WHERE \"WizardID\" = 2"), QStringList{"String \"Why?\""});
    EXPECT_EQ(rules->GetWizardRS(db().dsn(), "New project").objectAs<Recordset>()->recordCount(), 3);
}

TEST_P(MoreTablesTest, ReportsAndTemplatesAreChosenByTypeUserPhaseAndComplexity)
{
    auto c = db().connect();
    // DocTypeID 1 rows are reports of a user, and DocTypeID 2 rows are templates with phases and
    // complexities. Document 3 has type 0 and 15 has a NULL complexity.
    c->execute("INSERT INTO \"Documents\" (\"DocumentID\", \"UserID\", \"DocTypeID\", \"PhaseID\", \"ComplexityID\") "
               "VALUES (1, 5, 1, 0, 0), (2, 6, 1, 0, 0), (3, 5, 0, 0, 0), "
               "(10, 0, 2, 3, 0), (11, 0, 2, 3, 1), (12, 0, 2, 3, 2), (13, 0, 2, 3, 3), (14, 0, 2, 0, 0), "
               "(15, 0, 2, 3, NULL), (16, 0, 2, 4, 0)");
    const auto ids = [](const Variant &v) {
        QList<qint32> out;
        // The array is kept for the loop: rows() is a view into it.
        const auto documents = RecordArray<DocumentRecord>::fromVariant(v);
        for (const auto &d : documents.rows())
            out << d.DocumentID;
        std::sort(out.begin(), out.end());
        return out;
    };
    // User 5 has reports 1 and 3, but only 1 has the report type. User 7 has none.
    EXPECT_EQ(ids(rules->GetReports(db().dsn(), 5)), QList<qint32>({1}));
    EXPECT_EQ(ids(rules->GetReports(db().dsn(), 7)), QList<qint32>());
    EXPECT_EQ(ids(rules->GetTemplates(db().dsn())), QList<qint32>({10, 11, 12, 13, 14, 15, 16}));
    const qint32 phase = 3;
    const qint32 complexity = 2;
    // Phase 3 with complexity up to 2 gives 10, 11 and 12. It leaves out 13 (complexity 3), 15
    // (NULL complexity), 14 (phase 0) and 16 (phase 4).
    EXPECT_EQ(ids(rules->GetTemplatesFor(db().dsn(), phase, complexity)), QList<qint32>({10, 11, 12}));
    EXPECT_EQ(rules->GetReportsRS(db().dsn(), 6).objectAs<Recordset>()->recordCount(), 1);
    EXPECT_EQ(rules->GetTemplatesRS(db().dsn()).objectAs<Recordset>()->recordCount(), 7);
}

// Runs each MoreTablesTest test once per test engine.
HV_INSTANTIATE_ENGINE_TESTS(MoreTablesTest);
