/*
 * Tests DataRules project storage. PutProject and PutProjectRS store a project, GetProject and
 * GetProjectRS read it, EditProject opens a new or existing row for editing, and DeleteProject
 * removes one. Diagnostic settings that stop, substitute or split a write are tested too.
 * distinctRecord gives every field a value tied to its position and a seed, so a value stored in
 * the wrong column or converted to the wrong type shows up. ProjectTest adds get() and put()
 * shortcuts, and countUpdates() installs a trigger that logs each update of a Projects row.
 */
#include "records/projectrecord.h"
#include "data/tests/datarulestest.h"
#include "platform/values/conversion.h"
#include "platform/values/error.h"

#include <gtest/gtest.h>

using namespace hv;
using hv::data::DataRules;

namespace {

// A record whose every field holds a value of its own, none of them zero.
ProjectRecord distinctRecord(int seed)
{
    ProjectRecord r;
    for (int i = 0; i < r.fieldCount(); ++i) {
        // For seed 1, field 3 gets v = 1003. A Long field stores 1003, a Single 1003.65, and a
        // Double 1504.625.
        const int v = seed * 1000 + i;
        switch (r.fieldType(i)) {
        case VarType::Long:
            r.setField(i, Variant(v));
            break;
        case VarType::Single:
            r.setField(i, Variant(float(v) + 0.65f));
            break;
        case VarType::Double:
            r.setField(i, Variant(double(v) * 1.5 + 0.125));
            break;
        case VarType::Date:
            // The year comes from the seed and the parts from the position, kept in range: month 1
            // to 12, day 1 to 28, hour under 24, minute and second under 60.
            r.setField(i, Variant(Date::fromParts(2020 + seed, 1 + i % 12, 1 + i % 28, i % 24, i % 60, (i * 7) % 60)));
            break;
        default:
            // Text holds the field name, the number and a non-ASCII character, to check that text
            // round-trips exactly.
            r.setField(i, Variant(QStringLiteral("%1 text %2 ✓").arg(r.fieldName(i)).arg(v)));
        }
    }
    // A zero key makes put() create a new project rather than update one.
    r.ProjectID = 0;
    return r;
}

class ProjectTest : public DataRulesTest
{
protected:
    // The record from GetProject is dereferenced. For a missing id the other tests expect the zero
    // record.
    ProjectRecord get(qint32 id) { return *rules->GetProject(db().dsn(), QString::number(id)).recordAs<ProjectRecord>(); }
    qint32 put(const ProjectRecord &r) { return rules->PutProject(db().dsn(), r).toLong(); }
    // Counts updates of Projects rows, with each engine's own trigger.
    void countUpdates()
    {
        auto c = db().connect();
        c->execute("CREATE TABLE \"UpdateLog\" (\"N\" INTEGER)");
        // SQLite takes an inline trigger body, while PostgreSQL needs a plpgsql function called by
        // a row trigger.
        if (db().engine() == test::TestEngine::SQLite) {
            c->execute("CREATE TRIGGER \"LogUpdate\" AFTER UPDATE ON \"Projects\" BEGIN "
                       "INSERT INTO \"UpdateLog\" VALUES (1); END");
        } else {
            c->execute("CREATE FUNCTION log_update() RETURNS trigger AS $$ BEGIN "
                       "INSERT INTO \"UpdateLog\" VALUES (1); RETURN NEW; END $$ LANGUAGE plpgsql");
            c->execute("CREATE TRIGGER \"LogUpdate\" AFTER UPDATE ON \"Projects\" FOR EACH ROW "
                       "EXECUTE FUNCTION log_update()");
        }
    }
};

} // namespace

// Every field survives a write and a read with its value and type.
TEST_P(ProjectTest, AllHundredFieldsRoundTrip)
{
    const ProjectRecord first = distinctRecord(1);
    const qint32 id = put(first);
    ASSERT_GT(id, 0);
    EXPECT_EQ(first.ProjectID, 0) << "the caller's record is left as it was";
    // The counter row named ProjectID holds the number just drawn for the new project.
    EXPECT_EQ(count("SELECT \"UniqueID\" FROM \"UniqueID\" WHERE \"UniqueName\" = 'ProjectID'"), id);

    const ProjectRecord back = get(id);
    for (int i = 0; i < back.fieldCount(); ++i) {
        SCOPED_TRACE(back.fieldName(i).toStdString());
        // Field 0 is the key, which holds the drawn id rather than the zero it was written with.
        const Variant expected = i == 0 ? Variant(id) : first.field(i);
        EXPECT_TRUE(back.field(i).identical(expected))
            << back.field(i).debugString().toStdString() << " vs " << expected.debugString().toStdString();
    }

    // Stored again unchanged, and then with new values under the same ID.
    EXPECT_EQ(put(back), id);
    ProjectRecord changed = distinctRecord(2);
    changed.ProjectID = id;
    // New values under an existing key update that row, so Projects still has one row.
    EXPECT_EQ(put(changed), id);
    EXPECT_TRUE(get(id).sameValues(changed));
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"Projects\""), 1);
}

TEST_P(ProjectTest, MissingProjectsReadAsTheZeroRecord)
{
    put(distinctRecord(1));
    // An unknown number, text, the empty string, a number too large for 32 bits and a decimal all
    // read as the zero record and as an open but empty recordset.
    for (const char *id : {"999", "abc", "", "99999999999", "1.5"}) {
        SCOPED_TRACE(id);
        const ProjectRecord r = *rules->GetProject(db().dsn(), QString::fromUtf8(id)).recordAs<ProjectRecord>();
        EXPECT_TRUE(r.sameValues(ProjectRecord()));
        auto rs = rules->GetProjectRS(db().dsn(), QString::fromUtf8(id)).objectAs<Recordset>();
        ASSERT_TRUE(rs->isOpen());
        EXPECT_EQ(rs->recordCount(), 0);
    }
    // Spaces around the number are accepted, and the column lookup ignores case.
    auto rs = rules->GetProjectRS(db().dsn(), " 1 ").objectAs<Recordset>();
    ASSERT_EQ(rs->recordCount(), 1);
    EXPECT_EQ(rs->value("acceptancecriteria").toString(), distinctRecord(1).AcceptanceCriteria);
    EXPECT_EQ(rs->lockType(), adLockBatchOptimistic);
}

// Null columns read as empty fields; the other fields are filled.
TEST_P(ProjectTest, NullColumnsLeaveTheirFieldsEmpty)
{
    db().connect()->execute("INSERT INTO \"Projects\" (\"ProjectID\", \"Name\", \"Priority\") VALUES (5, 'Bare', 3)");
    const ProjectRecord r = get(5);
    EXPECT_EQ(r.ProjectID, 5);
    EXPECT_EQ(r.Name, "Bare");
    EXPECT_EQ(r.Priority, 3);
    EXPECT_EQ(r.Goal, "");
    EXPECT_EQ(r.CompletedDate, Date());
}

// A save that stores nothing reports it with 0 and a trace line, tracing or not.
TEST_P(ProjectTest, SaveOfAMissingOrDeletedProjectReturnsZero)
{
    // Key 57 was never stored, so the save stores nothing, returns 0 and logs the failure.
    ProjectRecord r = distinctRecord(1);
    r.ProjectID = 57;
    EXPECT_EQ(put(r), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"Projects\""), 0);
    EXPECT_TRUE(traceText().contains("PutProject - ERROR did not retrieve record 57\r\n"));

    const qint32 id = put(distinctRecord(1));
    rules->DeleteProject(db().dsn(), id);
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"Projects\""), 0);
    ProjectRecord stale = distinctRecord(1);
    stale.ProjectID = id;
    // Saving a deleted project's key does not bring the row back.
    EXPECT_EQ(put(stale), 0);
    rules->DeleteProject(db().dsn(), 12345); // nothing there: nothing happens
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"Projects\""), 0);
}

// A new project is one unit: when its row cannot be stored, no empty row stays behind.
TEST_P(ProjectTest, FailedNewProjectLeavesNoRow)
{
    db().connect()->execute("INSERT INTO \"Projects\" (\"ProjectID\", \"Name\") VALUES (1, 'Squatter')");
    // The counter draws 1, which the squatter row already holds. The save fails and leaves no row
    // of its own.
    EXPECT_EQ(put(distinctRecord(1)), 0) << "the counter's 1 is taken";
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"Projects\""), 1);
    EXPECT_EQ(get(1).Name, "Squatter");
    // The counter has moved past 1, so the next save gets 2.
    EXPECT_EQ(put(distinctRecord(1)), 2) << "the next number works";
}

TEST_P(ProjectTest, EditProjectMakesANewRowWithItsStartingValues)
{
    qint32 id = 0;
    const bool canEdit = true;
    const Date before = Date::now();
    // id goes in as 0 and comes back as the number drawn for the new row.
    auto rs = rules->EditProject(db().dsn(), id, canEdit).objectAs<Recordset>();
    const Date after = Date::now();
    ASSERT_GT(id, 0);
    ASSERT_EQ(rs->recordCount(), 1);
    EXPECT_EQ(rs->value("ProjectID").toLong(), id);

    const ProjectRecord r = get(id);
    // The start dates fall between the two clock readings taken around the call.
    EXPECT_GE(r.BaselineStart.toDouble(), before.toDouble());
    EXPECT_LE(r.ActualStart.toDouble(), after.toDouble());
    // Each finish is one day after its start, within one second (1/86400 of a day).
    EXPECT_NEAR(r.BaselineFinish.toDouble() - r.BaselineStart.toDouble(), 1.0, 1.0 / 86400);
    EXPECT_NEAR(r.ActualFinish.toDouble() - r.ActualStart.toDouble(), 1.0, 1.0 / 86400);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"Projects\" WHERE \"ProjectID\" = %1 AND "
                                   "\"PercentDurationComplete\" = 0 AND \"BaselineWork\" = 0 AND \"ActualWork\" = 0 "
                                   "AND \"PercentWorkComplete\" = 0 AND \"BaselineCost\" = 0 AND \"ActualCost\" = 0 "
                                   "AND \"PercentCostComplete\" = 0 AND \"StatusID\" = 0 AND \"PhaseID\" = 0 AND "
                                   "\"ComplexityID\" = 0 AND \"Name\" IS NULL")
                  .arg(id)),
              1);

    // The caller edits the row and stores it itself.
    rs->setValue("Name", Variant(QStringLiteral("Edited")));
    rs->update();
    EXPECT_EQ(get(id).Name, "Edited");
}

TEST_P(ProjectTest, ReadOnlyEditRefusesChanges)
{
    const qint32 stored = put(distinctRecord(1));
    qint32 id = stored;
    const bool canEdit = false;
    auto rs = rules->EditProject(db().dsn(), id, canEdit).objectAs<Recordset>();
    ASSERT_EQ(rs->recordCount(), 1);
    clearError();
    // A row opened with canEdit false rejects setValue.
    EXPECT_FALSE(tryStep([&] { rs->setValue("Name", Variant(QStringLiteral("x"))); }));

    qint32 fresh = 0;
    auto none = rules->EditProject(db().dsn(), fresh, canEdit).objectAs<Recordset>();
    // Even without an editable row, a fresh number is drawn and no row is added.
    EXPECT_GT(fresh, stored) << "a number is drawn even so";
    EXPECT_EQ(none->recordCount(), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"Projects\""), 1);
}

// An editable row saved by someone else meanwhile refuses the stale update.
TEST_P(ProjectTest, EditedRowSavedElsewhereRefusesItsUpdate)
{
    qint32 id = put(distinctRecord(1));
    const bool canEdit = true;
    // Opened before the other save, so its copy of the row becomes stale.
    auto rs = rules->EditProject(db().dsn(), id, canEdit).objectAs<Recordset>();
    ProjectRecord other = get(id);
    other.Name = "Saved elsewhere";
    EXPECT_EQ(put(other), id);
    rs->setValue("Name", Variant(QStringLiteral("Mine")));
    clearError();
    // The update fails with a negative error number, and the other save's value stays.
    EXPECT_FALSE(tryStep([&] { rs->update(); }));
    EXPECT_LT(currentError().number, 0);
    EXPECT_EQ(get(id).Name, "Saved elsewhere");
}

TEST_P(ProjectTest, PutProjectRSCopiesByPositionAndAddsUnknownRows)
{
    const qint32 id = put(distinctRecord(1));
    auto rs = rules->GetProjectRS(db().dsn(), QString::number(id)).objectAs<Recordset>();
    rs->setValue("Name", Variant(QStringLiteral("Renamed")));
    EXPECT_EQ(rules->PutProjectRS(db().dsn(), rs).toLong(), id);
    EXPECT_EQ(get(id).Name, "Renamed");

    // A zero key makes PutProjectRS add a new row with the recordset's other values.
    rs->setValue("ProjectID", Variant(0));
    const qint32 added = rules->PutProjectRS(db().dsn(), rs).toLong();
    EXPECT_GT(added, id);
    EXPECT_EQ(get(added).Name, "Renamed");
    EXPECT_EQ(get(added).Goal, distinctRecord(1).Goal);
}

// With tracing on, a field exit stops the write after the named field in
// visiting order; tracing off, the setting does nothing.
TEST_P(ProjectTest, FieldExitStopsTheWriteOnlyWhileTracing)
{
    const qint32 id = put(distinctRecord(1));
    ProjectRecord changed = distinctRecord(2);
    changed.ProjectID = id;

    setting("DiagnosticFieldExit", "Folder");
    {
        DataRules quiet;
        // Without DiagnosticMode, the field exit is ignored and the whole record is stored.
        EXPECT_EQ(quiet.PutProject(db().dsn(), changed).toLong(), id);
        EXPECT_TRUE(get(id).sameValues(changed));
    }
    ProjectRecord restored = distinctRecord(1);
    restored.ProjectID = id;
    // The first record is restored, so each field below shows which of the two writes reached it.
    put(restored);

    setting("DiagnosticMode", "True");
    DataRules tracing;
    EXPECT_EQ(tracing.PutProject(db().dsn(), changed).toLong(), id);
    EXPECT_TRUE(tracing.FieldExitReached());
    const ProjectRecord back = get(id);
    const QStringList order = ProjectRecord::visitingOrderNames();
    const qsizetype exit = order.indexOf("Folder");
    ASSERT_EQ(exit, 21);
    // Index 0 is the key. Fields up to Folder, at index 21 in visiting order, hold the changed
    // values, and the later ones keep the restored values.
    for (qsizetype k = 1; k < order.size(); ++k) {
        SCOPED_TRACE(order[k].toStdString());
        const Variant expected = (k <= exit ? changed : restored).field(order[k]);
        EXPECT_TRUE(back.field(order[k]).identical(expected));
    }
    EXPECT_TRUE(traceText().contains("  <--- Exiting after field Folder\r\n"));
}

TEST_P(ProjectTest, SubstitutionReplacesOneFieldWhileTracing)
{
    const qint32 id = put(distinctRecord(1));
    setting("DiagnosticMode", "True");
    // The lowercase field name still matches Name.
    setting("DiagnosticSubField", "name");
    setting("DiagnosticSubValue", "Test");
    DataRules tracing;
    ProjectRecord r = get(id);
    EXPECT_EQ(tracing.PutProject(db().dsn(), r).toLong(), id);
    EXPECT_EQ(get(id).Name, "Test");
    EXPECT_EQ(get(id).Goal, r.Goal);
    EXPECT_TRUE(traceText().contains("  Substituted Name='Test'\r\n"));
}

// Updating by field needs no tracing: the row is stored after every field.
TEST_P(ProjectTest, UpdateByFieldStoresAfterEveryField)
{
    const qint32 id = put(distinctRecord(1));
    countUpdates();
    ProjectRecord changed = distinctRecord(2);
    changed.ProjectID = id;
    EXPECT_EQ(put(changed), id);
    // An ordinary save updates the row once.
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"UpdateLog\""), 1);

    setting("DiagnosticUpdateByField", "True");
    DataRules byField;
    ProjectRecord again = distinctRecord(3);
    again.ProjectID = id;
    EXPECT_EQ(byField.PutProject(db().dsn(), again).toLong(), id);
    // Every one of the 99 fields other than the key differs between seeds 2 and 3, so updating by
    // field adds one update per field.
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"UpdateLog\""), 1 + 99) << "one update per changed field";
    EXPECT_TRUE(get(id).sameValues(again));
}

// Runs each ProjectTest test once per test engine.
HV_INSTANTIATE_ENGINE_TESTS(ProjectTest);
