/*
 * Tests the Recordset against each engine the EngineTest parameter names. Every test starts from
 * three ListProgrammes rows; helpers open recordsets, read what the table holds through a separate
 * read-only recordset, change rows from another connection to simulate another user, and trap
 * raised errors by number. The tests cover cursor movement and error numbers, batch writes against
 * immediate ones, the optimistic check that refuses a save when the row changed since it was read,
 * clones, Find, serialised recordsets, units of work, schema changes between reads, and row
 * locking during a save.
 */
#include "platform/odbc/connectionpool.h"
#include "platform/odbc/odbcconnection.h"
#include "platform/odbc/odbcstatement.h"
#include "platform/recordset/recordset.h"
#include "platform/recordset/unitofwork.h"
#include "testsupport/testdatabase.h"
#include "platform/values/error.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <thread>

using namespace hv;
using hv::test::EngineTest;

namespace {

class RecordsetTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The rows are seeded only when the base set-up went through; otherwise the test ends here
        // without touching db().
        if (IsSkipped() || HasFatalFailure())
            return;
        auto c = db().connect();
        // The columns are ProgrammeID, Name and Active. Gamma has Active 0, so a read filtered on
        // Active = 1 holds only Alpha and Beta.
        c->execute("INSERT INTO \"ListProgrammes\" VALUES (1, 'Alpha', 1)");
        c->execute("INSERT INTO \"ListProgrammes\" VALUES (2, 'Beta', 1)");
        c->execute("INSERT INTO \"ListProgrammes\" VALUES (3, 'Gamma', 0)");
    }

    // The default SQL orders by key, so positions 1, 2 and 3 are Alpha, Beta and Gamma;
    // makeThreeChanges and several tests depend on that order.
    std::shared_ptr<Recordset> openProgrammes(CursorLocation location, CursorType cursor, LockType lock,
                                              const QString &sql = "SELECT * FROM \"ListProgrammes\" ORDER BY "
                                                                   "\"ProgrammeID\"",
                                              const QList<Variant> &parameters = {})
    {
        auto rs = std::make_shared<Recordset>();
        rs->setCursorLocation(location);
        rs->open(sql, db().connectionString(), cursor, lock, -1, parameters);
        return rs;
    }

    // A client-side static cursor with batch-optimistic locking keeps every change pending until
    // updateBatch.
    std::shared_ptr<Recordset> openBatch() { return openProgrammes(adUseClient, adOpenStatic, adLockBatchOptimistic); }

    // "id:name" of every row the table holds, in key order.
    QStringList tableRows()
    {
        // A new recordset shows only what the database holds, not the pending changes of the
        // recordset under test.
        auto rs = openProgrammes(adUseClient, adOpenStatic, adLockReadOnly);
        QStringList out;
        while (!rs->eof()) {
            out << QStringLiteral("%1:%2").arg(rs->value(0).toLong()).arg(rs->value("Name").toString());
            rs->moveNext();
        }
        return out;
    }

    void renameInAnotherConnection(int id, const QString &name)
    {
        // The change is made on its own connection, so the recordset under test sees it as another
        // user's write.
        auto c = db().connect();
        c->execute(QStringLiteral("UPDATE \"ListProgrammes\" SET \"Name\" = '%1' WHERE \"ProgrammeID\" = %2")
                       .arg(name)
                       .arg(id));
    }

    // Adds row 4, renames row 2 and deletes row 3, all pending.
    void makeThreeChanges(Recordset &rs)
    {
        // update() after addNew only completes the new row inside the recordset; under batch
        // locking nothing is written yet.
        rs.addNew();
        rs.setValue("ProgrammeID", Variant(4));
        rs.setValue("Name", Variant(QStringLiteral("Delta")));
        rs.setValue("Active", Variant(1));
        rs.update();
        // Positions count from 1 over the rows as read, and the added row does not shift them: 2
        // is Beta and 3 is Gamma.
        rs.setAbsolutePosition(2);
        // The lower-case "name" still finds the Name field, because field names are matched
        // without regard to case.
        rs.setValue("name", Variant(QStringLiteral("Beta II")));
        rs.update();
        rs.setAbsolutePosition(3);
        rs.deleteRecord();
    }

    static qint32 trappedError(const std::function<void()> &step)
    {
        // Clearing first makes sure the number read afterwards belongs to this step and not to an
        // earlier failure.
        clearError();
        EXPECT_FALSE(tryStep(step));
        return currentError().number;
    }
};

} // namespace

TEST_P(RecordsetTest, OpenHoldsAllRowsWithTheFirstCurrent)
{
    auto rs = openProgrammes(adUseClient, adOpenStatic, adLockReadOnly,
                             "SELECT * FROM \"ListProgrammes\" WHERE \"Active\" = ? ORDER BY \"ProgrammeID\"",
                             {Variant(1)});
    // Parameter 1 keeps Alpha and Beta, so two moveNext calls from Alpha reach EOF.
    EXPECT_EQ(rs->recordCount(), 2);
    EXPECT_FALSE(rs->bof());
    EXPECT_EQ(rs->value("PROGRAMMEID").toLong(), 1);
    EXPECT_EQ(rs->value(1).toString(), "Alpha");
    EXPECT_EQ(rs->fieldCount(), 3);
    EXPECT_EQ(rs->fieldInfo(0).type, VarType::Long);
    EXPECT_EQ(rs->fieldInfo(2).type, VarType::Integer);
    rs->moveNext();
    rs->moveNext();
    EXPECT_TRUE(rs->eof());
    // At EOF, moving and reading a field both raise NoCurrentRecord. An unknown name still raises
    // ItemNotFound, so the name is looked up before the current row is checked.
    EXPECT_EQ(trappedError([&] { rs->moveNext(); }), rserr::NoCurrentRecord);
    EXPECT_EQ(trappedError([&] { rs->value("Name"); }), rserr::NoCurrentRecord);
    EXPECT_EQ(trappedError([&] { rs->value("NoSuchField"); }), rserr::ItemNotFound);
}

// Many callers tell "no row" by a failing MoveFirst or field read.
TEST_P(RecordsetTest, EmptyResultHasBofAndEofAndMoveFirstFails)
{
    // No row has ID 99, so the recordset opens empty with BOF and EOF both true.
    auto rs = openProgrammes(adUseClient, adOpenStatic, adLockReadOnly,
                             "SELECT * FROM \"ListProgrammes\" WHERE \"ProgrammeID\" = ?", {Variant(99)});
    EXPECT_TRUE(rs->bof());
    EXPECT_TRUE(rs->eof());
    EXPECT_EQ(rs->recordCount(), 0);
    EXPECT_EQ(trappedError([&] { rs->moveFirst(); }), rserr::NoCurrentRecord);
    EXPECT_EQ(trappedError([&] { rs->value(0); }), rserr::NoCurrentRecord);
}

TEST_P(RecordsetTest, FailedOpenLeavesAClosedRecordset)
{
    Recordset rs;
    rs.setCursorLocation(adUseClient);
    // The open fails on the missing table, and the database error comes back as a negative number.
    const qint32 number = trappedError([&] { rs.open("SELECT * FROM \"NoSuchTable\"", db().connectionString()); });
    EXPECT_LT(number, 0);
    EXPECT_FALSE(rs.isOpen());
    // After a failed open the object is closed, yet the same object can be opened again without
    // being reset.
    EXPECT_EQ(trappedError([&] { rs.recordCount(); }), rserr::ObjectClosed);
    rs.open("SELECT * FROM \"ListProgrammes\"", db().connectionString());
    EXPECT_EQ(rs.recordCount(), 3);
}

TEST_P(RecordsetTest, BatchWritesAddsChangesAndDeletesTogether)
{
    auto rs = openBatch();
    makeThreeChanges(*rs);
    EXPECT_EQ(tableRows(), QStringList({"1:Alpha", "2:Beta", "3:Gamma"})) << "nothing is written before the batch";
    rs->updateBatch();
    EXPECT_EQ(tableRows(), QStringList({"1:Alpha", "2:Beta II", "4:Delta"}));
    // A successful updateBatch clears every pending change, so the pending filter then shows no
    // rows.
    rs->setFilter(adFilterPendingRecords);
    EXPECT_EQ(rs->recordCount(), 0);
}

// The pending view shows every kind of change, and a deleted row's key as it was read.
TEST_P(RecordsetTest, PendingFilterShowsStatusesAndKeysAsRead)
{
    auto rs = openBatch();
    makeThreeChanges(*rs);
    rs->setFilter(adFilterPendingRecords);
    ASSERT_EQ(rs->recordCount(), 3);
    // The map is keyed by status and holds the key as read. The new row has no value as read, so
    // it maps to 0, and only its presence is checked.
    QMap<int, qint32> statusByKey;
    for (qint32 p = 1; p <= rs->recordCount(); ++p) {
        rs->setAbsolutePosition(p);
        statusByKey.insert(rs->status(), rs->valueAsRead(0).isNull() ? 0 : rs->valueAsRead(0).toLong());
    }
    EXPECT_EQ(statusByKey.value(adRecModified), 2);
    EXPECT_EQ(statusByKey.value(adRecDeleted), 3);
    ASSERT_TRUE(statusByKey.contains(adRecNew));
    rs->setFilter(adFilterNone);
    EXPECT_EQ(rs->recordCount(), 3) << "the deleted row is hidden, the new one shown";
}

// One refused row must keep the whole batch out, and leave every change pending to retry.
TEST_P(RecordsetTest, ConflictingBatchWritesNothingAndKeepsAllPending)
{
    auto rs = openBatch();
    makeThreeChanges(*rs);
    // Row 2 now differs from the values the batch read for it, so the check of that row fails.
    renameInAnotherConnection(2, "Changed elsewhere");

    const qint32 number = trappedError([&] { rs->updateBatch(); });
    EXPECT_LT(number, 0);
    // Gamma is still present and Delta is absent, which shows that none of the three changes was
    // written.
    EXPECT_EQ(tableRows(), QStringList({"1:Alpha", "2:Changed elsewhere", "3:Gamma"}));
    rs->setFilter(adFilterPendingRecords);
    EXPECT_EQ(rs->recordCount(), 3);

    // Once the other change is undone the same batch goes through.
    renameInAnotherConnection(2, "Beta");
    // The same recordset is retried. Row 2 again matches what was read, so all three pending
    // changes are written.
    rs->updateBatch();
    EXPECT_EQ(tableRows(), QStringList({"1:Alpha", "2:Beta II", "4:Delta"}));
}

TEST_P(RecordsetTest, ImmediateUpdateIsRefusedAfterAnotherWrite)
{
    // With a server-side keyset cursor and optimistic locking, update() writes at once and first
    // checks the row against the values read.
    auto rs = openProgrammes(adUseServer, adOpenKeyset, adLockOptimistic);
    rs->setValue("Name", Variant(QStringLiteral("Mine")));
    renameInAnotherConnection(1, "Theirs");
    // The save is refused, and the other user's name stays in the table.
    EXPECT_EQ(trappedError([&] { rs->update(); }), rserr::RowNotLocated);
    EXPECT_EQ(tableRows().first(), "1:Theirs");

    // A fresh read writes at once, without a batch; so do AddNew and Delete.
    auto fresh = openProgrammes(adUseServer, adOpenStatic, adLockOptimistic);
    // This recordset was read after the rename, so its values match the table and the write is
    // accepted.
    fresh->setValue("Name", Variant(QStringLiteral("Mine")));
    fresh->update();
    fresh->addNew();
    // Fields are set by position here; Active is left unset.
    fresh->setValue(0, Variant(9));
    fresh->setValue(1, Variant(QStringLiteral("Nine")));
    fresh->update();
    // Position 2 is Beta, which is deleted in the database at once, so the table ends as 1:Mine,
    // 3:Gamma and 9:Nine.
    fresh->setAbsolutePosition(2);
    fresh->deleteRecord();
    EXPECT_EQ(tableRows(), QStringList({"1:Mine", "3:Gamma", "9:Nine"}));
}

TEST_P(RecordsetTest, ImmediateDeleteOfAVanishedRowIsRefused)
{
    auto rs = openProgrammes(adUseClient, adOpenStatic, adLockOptimistic);
    // Row 1 is the current row of the recordset opened above; it vanishes before the delete is
    // attempted.
    db().connect()->execute("DELETE FROM \"ListProgrammes\" WHERE \"ProgrammeID\" = 1");
    EXPECT_EQ(trappedError([&] { rs->deleteRecord(); }), rserr::RowNotLocated);
}

TEST_P(RecordsetTest, ReadOnlyRefusesEveryChange)
{
    auto rs = openProgrammes(adUseClient, adOpenStatic, adLockReadOnly);
    // Under read-only locking every change is refused with NotSupported, and the current row's
    // value stays as read.
    EXPECT_EQ(trappedError([&] { rs->addNew(); }), rserr::NotSupported);
    EXPECT_EQ(trappedError([&] { rs->setValue("Name", Variant(QStringLiteral("x"))); }), rserr::NotSupported);
    EXPECT_EQ(trappedError([&] { rs->deleteRecord(); }), rserr::NotSupported);
    EXPECT_EQ(rs->value("Name").toString(), "Alpha");
}

TEST_P(RecordsetTest, CloneIsIndependentAndReadOnly)
{
    auto rs = openBatch();
    // The clone is taken before any edit. The checks below show that it shares neither the pending
    // edit nor the current position.
    auto copy = rs->clone(adLockReadOnly);
    rs->setValue("Name", Variant(QStringLiteral("Changed")));
    rs->moveNext();
    EXPECT_EQ(copy->value("Name").toString(), "Alpha");
    EXPECT_EQ(copy->absolutePosition(), 1);
    EXPECT_EQ(trappedError([&] { copy->setValue("Name", Variant(QStringLiteral("x"))); }), rserr::NotSupported);
    EXPECT_EQ(trappedError([&] { copy->addNew(); }), rserr::NotSupported);
}

// A value the field cannot hold fails and leaves the field as it was.
TEST_P(RecordsetTest, UnconvertibleValueLeavesTheField)
{
    auto rs = openBatch();
    // Text that cannot convert to the Long field is refused with error number 13, and the row's
    // status stays adRecOK.
    EXPECT_EQ(trappedError([&] { rs->setValue("ProgrammeID", Variant(QStringLiteral("abc"))); }), 13);
    EXPECT_EQ(rs->value("ProgrammeID").toLong(), 1);
    EXPECT_EQ(rs->status(), adRecOK);
    // Text that does convert is stored with the field's own type, Long.
    rs->setValue("ProgrammeID", Variant(QStringLiteral("12")));
    EXPECT_EQ(rs->value("ProgrammeID").type(), VarType::Long);
    EXPECT_EQ(trappedError([&] { rs->setValue("Active", Variant(100000)); }), 6);
}

TEST_P(RecordsetTest, AddNewCompletesThePendingNewRowAndCancelDropsOne)
{
    auto rs = openBatch();
    rs->addNew();
    rs->setValue(0, Variant(5));
    rs->setValue(1, Variant(QStringLiteral("Five")));
    // A second addNew completes the pending row 5. cancelUpdate then drops only row 6, so there
    // are 3 + 1 = 4 rows.
    rs->addNew();
    rs->setValue(0, Variant(6));
    rs->cancelUpdate();
    EXPECT_EQ(rs->recordCount(), 4);
    rs->updateBatch();
    EXPECT_EQ(tableRows(), QStringList({"1:Alpha", "2:Beta", "3:Gamma", "5:Five"}));
}

TEST_P(RecordsetTest, FindReadsOneComparisonLocally)
{
    auto rs = openProgrammes(adUseClient, adOpenStatic, adLockReadOnly);
    const struct
    {
        const char *criteria;
        int expectedId; // 0: not found (EOF)
    } cases[] = {
        {"ProgrammeID = 2", 2}, {"Name = 'gamma'", 3},   {"Name LIKE 'Be%'", 2}, {"ProgrammeID > 1", 2},
        {"ProgrammeID = 7", 0}, {"Active <> 1", 3},      {"[Name] = 'Alpha'", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.criteria);
        // Each Find starts from the first row, so "ProgrammeID > 1" stops at 2, and a criterion
        // with no match leaves the cursor at EOF.
        rs->moveFirst();
        rs->find(QString::fromUtf8(c.criteria));
        if (c.expectedId == 0)
            EXPECT_TRUE(rs->eof());
        else
            EXPECT_EQ(rs->value(0).toLong(), c.expectedId);
    }
    rs->moveFirst();
    // Criteria carrying a second statement are refused as ArgumentsWrongType. The three rows
    // counted afterwards show that nothing was run against the database.
    EXPECT_EQ(trappedError([&] { rs->find("Name = 'x'; DROP TABLE \"ListProgrammes\""); }),
              rserr::ArgumentsWrongType);
    EXPECT_EQ(trappedError([&] { rs->find("Nope = 1"); }), rserr::ItemNotFound);
    EXPECT_EQ(tableRows().size(), 3);
}

// A recordset that crosses processes keeps its pending changes and can still send them.
TEST_P(RecordsetTest, BytesKeepPendingChangesForTheBatch)
{
    auto rs = openBatch();
    makeThreeChanges(*rs);
    // The bytes carry the rows and their pending changes. The check below shows they do not carry
    // the connection's password.
    const QByteArray bytes = rs->toBytes();
    EXPECT_FALSE(bytes.contains(db().pwd().toUtf8())) << "the password must not travel";

    auto back = Recordset::fromBytes(bytes);
    back->setFilter(adFilterPendingRecords);
    EXPECT_EQ(back->recordCount(), 3);
    back->setFilter(adFilterNone);
    // Because the password does not travel, the restored recordset needs a connection string again
    // before it can send its batch.
    back->setActiveConnection(db().connectionString());
    back->updateBatch();
    EXPECT_EQ(tableRows(), QStringList({"1:Alpha", "2:Beta II", "4:Delta"}));

    // Bytes that cannot be read back raise ArgumentsWrongType instead of yielding a recordset.
    EXPECT_EQ(trappedError([&] { Recordset::fromBytes("garbage"); }), rserr::ArgumentsWrongType);
}

// Values keep their kinds through a write and a read: Single, Double, Date to the second.
TEST_P(RecordsetTest, ProjectValuesKeepTheirTypes)
{
    auto rs = openProgrammes(adUseClient, adOpenStatic, adLockBatchOptimistic,
                             "SELECT * FROM \"Projects\" WHERE \"ProjectID\" = ?", {Variant(1)});
    rs->addNew();
    rs->setValue("ProjectID", Variant(1));
    rs->setValue("Complexity", Variant(0.65f));
    rs->setValue("NPV", Variant(1234.5678));
    rs->setValue("CreatedDate", Variant(Date::fromParts(2026, 12, 14, 9, 30, 15)));
    rs->setValue("Goal", Variant(QStringLiteral("Ünïcode ✓ goal")));
    rs->updateBatch();

    auto back = openProgrammes(adUseClient, adOpenStatic, adLockBatchOptimistic,
                               "SELECT * FROM \"Projects\" WHERE \"ProjectID\" = ?", {Variant(1)});
    ASSERT_EQ(back->recordCount(), 1);
    // identical() compares the kind as well as the value, so a Single read back as a Double would
    // fail here.
    EXPECT_TRUE(back->value("Complexity").identical(Variant(0.65f)));
    EXPECT_TRUE(back->value("NPV").identical(Variant(1234.5678)));
    EXPECT_TRUE(back->value("CreatedDate").identical(Variant(Date::fromParts(2026, 12, 14, 9, 30, 15))));
    EXPECT_EQ(back->value("Goal").toString(), QStringLiteral("Ünïcode ✓ goal"));
    // Name was never set on the new row, so it is read back as Null.
    EXPECT_TRUE(back->value("Name").isNull());

    // A Single read back compares equal, so an edit of that row is not taken for a conflict.
    back->setValue("Name", Variant(QStringLiteral("Roof")));
    // Nothing traps this call, so a batch that took the row for changed would raise here and fail
    // the test.
    back->updateBatch();
}

// Two recordsets written as one unit: a refusal or a database error in
// either must keep both out of the database and leave all their changes
// pending, so that the unit can be sent again.
TEST_P(RecordsetTest, UnitOfWorkStoresSeveralRecordsetsAllOrNothing)
{
    // ChangedElsewhere renames group 1, which the group recordset also changes, and is expected to
    // raise BatchErrors. DuplicateKey takes group 2 before the recordset adds it, and is expected
    // to raise DatabaseError.
    enum class Fault { None, ChangedElsewhere, DuplicateKey };
    for (const Fault fault : {Fault::None, Fault::ChangedElsewhere, Fault::DuplicateKey}) {
        SCOPED_TRACE(int(fault));
        auto c = db().connect();
        // Both tables are reset each round, because the None round commits its changes.
        c->execute("DELETE FROM \"ListProgrammes\"");
        c->execute("DELETE FROM \"ListGroups\"");
        c->execute("INSERT INTO \"ListProgrammes\" VALUES (1, 'Alpha', 1), (2, 'Beta', 1), (3, 'Gamma', 0)");
        c->execute("INSERT INTO \"ListGroups\" VALUES (1, 'Roofs', 1)");
        const auto groups = [&] {
            auto rs = openProgrammes(adUseClient, adOpenStatic, adLockReadOnly,
                                     "SELECT * FROM \"ListGroups\" ORDER BY \"GroupID\"");
            QStringList out;
            for (; !rs->eof(); rs->moveNext())
                out << QStringLiteral("%1:%2").arg(rs->value(0).toLong()).arg(rs->value("Name").toString());
            return out;
        };

        auto programmes = openBatch();
        makeThreeChanges(*programmes);
        auto groupRs = openProgrammes(adUseClient, adOpenStatic, adLockBatchOptimistic,
                                      "SELECT * FROM \"ListGroups\" ORDER BY \"GroupID\"");
        groupRs->setValue("Name", Variant(QStringLiteral("Walls")));
        groupRs->update();
        groupRs->addNew();
        groupRs->setValue("GroupID", Variant(2));
        groupRs->setValue("Name", Variant(QStringLiteral("Doors")));
        groupRs->setValue("Active", Variant(1));
        groupRs->update();
        if (fault == Fault::ChangedElsewhere)
            c->execute("UPDATE \"ListGroups\" SET \"Name\" = 'Elsewhere' WHERE \"GroupID\" = 1");
        if (fault == Fault::DuplicateKey)
            c->execute("INSERT INTO \"ListGroups\" VALUES (2, 'Taken', 1)");
        // This is taken after the fault, so it includes the other user's change that a failed
        // commit must leave in place.
        const QStringList groupsBefore = groups();

        UnitOfWork unit(db().connectionString());
        // The programmes are added first and their changes are valid on their own; the checks
        // below show they are still not stored when the groups fail.
        unit.add(*programmes);
        unit.add(*groupRs);
        if (fault == Fault::None) {
            unit.commit();
            EXPECT_EQ(tableRows(), QStringList({"1:Alpha", "2:Beta II", "4:Delta"}));
            EXPECT_EQ(groups(), QStringList({"1:Walls", "2:Doors"}));
            programmes->setFilter(adFilterPendingRecords);
            groupRs->setFilter(adFilterPendingRecords);
            EXPECT_EQ(programmes->recordCount(), 0);
            EXPECT_EQ(groupRs->recordCount(), 0);
            continue;
        }
        const qint32 number = trappedError([&] { unit.commit(); });
        EXPECT_EQ(number, fault == Fault::ChangedElsewhere ? rserr::BatchErrors : rserr::DatabaseError);
        EXPECT_EQ(tableRows(), QStringList({"1:Alpha", "2:Beta", "3:Gamma"})) << "the first recordset was stored";
        EXPECT_EQ(groups(), groupsBefore);
        programmes->setFilter(adFilterPendingRecords);
        groupRs->setFilter(adFilterPendingRecords);
        EXPECT_EQ(programmes->recordCount(), 3);
        // The group recordset keeps both its rename and its added row pending.
        EXPECT_EQ(groupRs->recordCount(), 2);
    }
}

// Guards against a read or its write going by the columns a statement had before the table changed.
TEST_P(RecordsetTest, ChangedColumnsAreSeenByTheNextReadAndItsWrite)
{
    const QString sql = QStringLiteral("SELECT * FROM \"Reshaped\" ORDER BY \"ID\"");
    const auto other = [&](const QString &statement) { db().connect()->execute(statement); };
    // Connections made afresh, descriptions kept: a kept connection may read in its old snapshot.
    const auto open = [&](LockType lock) {
        // Clearing the pool before each open forces a new connection, so each read sees the table
        // as it is now.
        odbc::ConnectionPool::clear();
        auto rs = std::make_shared<Recordset>();
        rs->setCursorLocation(adUseServer);
        rs->open(sql, db().connectionString(), adOpenKeyset, lock);
        return rs;
    };
    const auto names = [](Recordset &rs) {
        QStringList out;
        for (int i = 0; i < rs.fieldCount(); ++i)
            out << rs.fieldName(i);
        return out;
    };
    other("CREATE TABLE \"Reshaped\" (\"ID\" INTEGER PRIMARY KEY, \"Name\" VARCHAR(20), \"Amount\" DOUBLE PRECISION)");
    other("INSERT INTO \"Reshaped\" VALUES (1, 'One', 1.5)");
    for (const LockType lock : {adLockOptimistic, adLockReadOnly}) {
        auto rs = open(lock);
        EXPECT_EQ(names(*rs), QStringList({"ID", "Name", "Amount"}));
        // A DOUBLE PRECISION column is read as Double.
        EXPECT_EQ(rs->fieldInfo(2).type, VarType::Double);
    }
    {
        // The described columns and the re-check statement are now known.
        auto rs = open(adLockOptimistic);
        rs->setValue("Name", Variant(QStringLiteral("Uno")));
        // The first save establishes the described columns and the check statement that later
        // saves reuse.
        rs->update();
    }

    other("ALTER TABLE \"Reshaped\" ADD COLUMN \"Note\" VARCHAR(20)");
    // A new read after ADD COLUMN reports four fields.
    EXPECT_EQ(names(*open(adLockOptimistic)), QStringList({"ID", "Name", "Amount", "Note"}));
    // The re-check compares the new column too: another user's change to it is seen.
    auto mine = open(adLockOptimistic);
    mine->setValue("Name", Variant(QStringLiteral("Mine")));
    other("UPDATE \"Reshaped\" SET \"Note\" = 'theirs' WHERE \"ID\" = 1");
    // Only Note differs from what was read, so the save is refused only if the check covers the
    // added column.
    EXPECT_EQ(trappedError([&] { mine->update(); }), rserr::RowNotLocated);
    // Name still holds Uno from the earlier save, which confirms the refused save wrote nothing.
    EXPECT_EQ(open(adLockReadOnly)->value("Name").toString(), "Uno");

    other("ALTER TABLE \"Reshaped\" RENAME COLUMN \"Note\" TO \"Remark\"");
    EXPECT_EQ(names(*open(adLockOptimistic)), QStringList({"ID", "Name", "Amount", "Remark"}));
    auto renamed = open(adLockOptimistic);
    // The write goes by the renamed column, so a stale column list would fail here.
    renamed->setValue("Remark", Variant(QStringLiteral("mine")));
    renamed->update();
    EXPECT_EQ(open(adLockReadOnly)->value("Remark").toString(), "mine");

    // Same names, another declared type: single precision now.
    other("DROP TABLE \"Reshaped\"");
    other("CREATE TABLE \"Reshaped\" (\"ID\" INTEGER PRIMARY KEY, \"Name\" VARCHAR(20), \"Amount\" REAL, "
          "\"Remark\" VARCHAR(20))");
    other("INSERT INTO \"Reshaped\" VALUES (1, 'One', 1.5, NULL)");
    // Both lock types must report the new declared type and not one kept from the dropped table.
    for (const LockType lock : {adLockOptimistic, adLockReadOnly})
        EXPECT_EQ(open(lock)->fieldInfo(2).type, VarType::Single) << int(lock);
}

// Guards against a field found by name at the position it had in another statement's columns.
TEST_P(RecordsetTest, FieldsAreFoundByNameInEachStatementsOwnOrder)
{
    const struct
    {
        const char *sql;
        int namePosition;
    } reads[] = {
        {"SELECT \"ProgrammeID\", \"Name\" FROM \"ListProgrammes\" WHERE \"ProgrammeID\" = 2", 1},
        {"SELECT \"Name\", \"ProgrammeID\" FROM \"ListProgrammes\" WHERE \"ProgrammeID\" = 2", 0},
        {"SELECT \"ProgrammeID\", \"Name\" FROM \"ListProgrammes\" WHERE \"ProgrammeID\" = 2", 1},
    };
    // Two rounds over reads whose column order differs, the first and third being alike, catch a
    // name lookup kept from an earlier statement.
    for (int round = 0; round < 2; ++round)
        for (const auto &read : reads)
            for (const LockType lock : {adLockOptimistic, adLockReadOnly}) {
                auto rs = openProgrammes(adUseClient, adOpenStatic, lock, QString::fromLatin1(read.sql));
                EXPECT_EQ(rs->value("Name").toString(), "Beta") << read.sql;
                EXPECT_EQ(rs->value("programmeid").toLong(), 2) << read.sql;
                EXPECT_EQ(rs->fieldName(read.namePosition), "Name") << read.sql;
            }
}

// Guards against a checked save of a row that waits for another user's new
// row referring to it, not yet committed (and so holds that user's next save
// up in turn): the re-read locks the row no more than a change keeping its
// key needs, which a reference does not conflict with.
TEST_P(RecordsetTest, ASaveDoesNotWaitForANewRowThatRefersToIt)
{
    // The test runs only on PostgreSQL.
    if (GetParam() != test::TestEngine::PostgreSQL)
        GTEST_SKIP() << "SQLite locks the whole database at a write";
    auto theirs = db().connect();
    theirs->execute("CREATE TABLE \"Parent\" (\"ID\" INTEGER PRIMARY KEY, \"Name\" VARCHAR(20))");
    theirs->execute("CREATE TABLE \"Child\" (\"ID\" INTEGER PRIMARY KEY, "
                    "\"ParentID\" INTEGER REFERENCES \"Parent\" (\"ID\"))");
    theirs->execute("INSERT INTO \"Parent\" VALUES (1, 'One')");
    auto mine = std::make_shared<Recordset>();
    mine->setCursorLocation(adUseServer);
    mine->open("SELECT * FROM \"Parent\" WHERE \"ID\" = 1", db().connectionString(), adOpenKeyset, adLockOptimistic);
    mine->setValue("Name", Variant(QStringLiteral("Uno")));

    // Their transaction stays open with an uncommitted Child row that refers to Parent 1.
    std::optional<odbc::Transaction> adding(std::in_place, *theirs);
    theirs->execute("INSERT INTO \"Child\" VALUES (10, 1)");
    // The save runs on another thread, so the main thread can stop waiting after 10 seconds and
    // still commit.
    std::packaged_task<bool()> save([&] { return tryStep([&] { mine->update(); }); });
    std::future<bool> saved = save.get_future();
    std::thread saving(std::move(save));
    // waited is true when the save has not finished within 10 seconds, which means it blocked on
    // their open transaction.
    const bool waited = saved.wait_for(std::chrono::seconds(10)) != std::future_status::ready;
    // The commit happens either way, so a blocked save can finish and the join cannot hang.
    adding->commit();
    adding.reset();
    saving.join();
    EXPECT_FALSE(waited) << "the save waited for the other user's new row to be committed";
    EXPECT_TRUE(saved.get()) << currentError().description.toStdString();
    // Reading through their connection after the commit confirms that the save was stored.
    odbc::OdbcStatement stored(*theirs);
    stored.executeDirect(QStringLiteral("SELECT \"Name\" FROM \"Parent\" WHERE \"ID\" = 1"));
    ASSERT_TRUE(stored.fetch());
    EXPECT_EQ(stored.text(1).value_or(QString()), QStringLiteral("Uno"));
}

// A save must be refused when another user changed any column of the row
// since it was read, down to the last digit of a number, and stored when no
// one did, whatever the row holds (Null, empty text, quotes, a number that
// has no short form).
TEST_P(RecordsetTest, AnyColumnChangedSinceTheReadRefusesTheSave)
{
    // The SQLite driver hands a double back to 15 digits: there a number with no shorter form is no test.
    const bool everyDigit = GetParam() == test::TestEngine::PostgreSQL;
    // On PostgreSQL the amount needs 17 significant digits; elsewhere a short value is used, for
    // the reason given above.
    const QString amount = everyDigit ? QStringLiteral("0.30000000000000004") : QStringLiteral("0.25");
    const auto other = [&](const QString &statement) { db().connect()->execute(statement); };
    other("CREATE TABLE \"Checked\" (\"ID\" INTEGER PRIMARY KEY, \"Name\" VARCHAR(40), \"Flag\" SMALLINT, "
          "\"Amount\" DOUBLE PRECISION, \"Ratio\" REAL, \"Due\" TIMESTAMP, \"Note\" VARCHAR(40), "
          "\"Big\" BIGINT, \"Cost\" NUMERIC(12, 4))");
    // The row holds quotes, a backslash, a question mark, a NULL, and a BIGINT one past 2^53 that
    // a double cannot hold exactly.
    const QString asMade =
        QStringLiteral("(1, 'It''s \"one\" \\ ?', 0, %1, 0.65, '2026-12-14 09:30:15', NULL, 9007199254740993, "
                       "1234.5678)")
            .arg(amount);
    const auto row = [&] {
        auto rs = std::make_shared<Recordset>();
        rs->setCursorLocation(adUseServer);
        rs->open("SELECT * FROM \"Checked\" WHERE \"ID\" = 1", db().connectionString(), adOpenKeyset,
                 adLockOptimistic);
        return rs;
    };
    // The row is reset to its original values and reopened, so each case starts from a row nobody
    // has changed since the read.
    const auto freshRow = [&] {
        other("DELETE FROM \"Checked\"");
        other("INSERT INTO \"Checked\" VALUES " + asMade);
        return row();
    };

    // Unchanged by anyone: every save is stored, the next one over the values the last one left.
    struct Edit
    {
        const char *column;
        Variant value;
    };
    const QList<Edit> mine = {{"Flag", Variant(qint16(1))},
                              {"Name", Variant(QStringLiteral("Mine"))},
                              {"Note", Variant(QString())},
                              {"Amount", Variant(everyDigit ? 0.1 + 0.2 + 0.4 : 0.75)},
                              {"Due", Variant(Date::fromParts(2027, 1, 2, 3, 4, 5))},
                              {"Note", Variant::null()},
                              {"Ratio", Variant(1.1f)}};
    auto rs = freshRow();
    // Every save goes through the same recordset, so each check compares against the values the
    // previous save left.
    for (const Edit &e : mine) {
        rs->setValue(e.column, e.value);
        EXPECT_TRUE(tryStep([&] { rs->update(); })) << e.column << ": " << currentError().description.toStdString();
    }
    auto back = row();
    for (const Edit &e : mine)
        EXPECT_TRUE(back->value(e.column).identical(rs->value(e.column))) << e.column;
    // Note was set to empty text and then to Null, and the last of these must be what is stored.
    EXPECT_TRUE(back->value("Note").isNull());

    // Changed by another user after the read: refused, and their value kept.
    struct Theirs
    {
        const char *column;
        const char *value;
    };
    const Theirs changes[] = {{"Name", "'It''s \"one\" \\ !'"},
                              {"Flag", "1"},
                              {"Amount", everyDigit ? "0.3" : "0.2500000000001"},
                              {"Ratio", "0.6499"},
                              {"Due", "'2026-12-14 09:30:16'"},
                              {"Note", "''"},
                              {"Big", "9007199254740995"},
                              {"Cost", "1234.5679"}};
    for (const Theirs &change : changes) {
        auto stale = freshRow();
        stale->setValue("Name", Variant(QStringLiteral("Mine")));
        // Only this one column is changed by the other user; the stale save touches Name alone.
        other(QStringLiteral("UPDATE \"Checked\" SET \"%1\" = %2 WHERE \"ID\" = 1").arg(change.column, change.value));
        EXPECT_EQ(trappedError([&] { stale->update(); }), rserr::RowNotLocated) << change.column;
        // The refused save must not have written Mine over the row.
        EXPECT_NE(row()->value("Name").toString(), QStringLiteral("Mine")) << change.column;
    }
}

// The instantiation runs every test of the fixture once for each engine.
HV_INSTANTIATE_ENGINE_TESTS(RecordsetTest);
