#include "data/tests/datarulestest.h"
#include "buildpaths.h"
#include "datatier/counterrule.h"
#include "platform/odbc/odbcerror.h"
#include "platform/values/conversion.h"
#include "platform/values/error.h"

#include "platform/odbc/odbcconnection.h"

#include <QMap>
#include <QProcess>
#include <QSet>
#include <QThread>

#include <atomic>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

using namespace hv;
using hv::data::DataRules;

namespace {

class TablesTest : public DataRulesTest
{
protected:

    std::shared_ptr<Recordset> table(const QString &name)
    {
        return rules->GetTable(db().dsn(), name).objectAs<Recordset>();
    }

    QStringList rows(const QString &sql)
    {
        auto rs = std::make_shared<Recordset>();
        rs->open(sql, db().connectionString(), adOpenStatic, adLockReadOnly);
        QStringList out;
        while (!rs->eof()) {
            QStringList cells;
            for (int i = 0; i < rs->fieldCount(); ++i)
                cells << cstr(rs->value(i).isNull() ? Variant(QStringLiteral("NULL")) : rs->value(i));
            out << cells.join(':');
            rs->moveNext();
        }
        return out;
    }
};

} // namespace

TEST_P(TablesTest, CounterStartsAtOneAndGrows)
{
    EXPECT_EQ(rules->GetUniqueID(db().dsn(), "NewCounter"), 1);
    EXPECT_EQ(rules->GetUniqueID(db().dsn(), "NewCounter"), 2);
    EXPECT_EQ(rules->GetUniqueID(db().dsn(), "Other"), 1);
    EXPECT_EQ(rows("SELECT \"UniqueID\" FROM \"UniqueID\" WHERE \"UniqueName\" = 'NewCounter'"), QStringList{"2"});
    EXPECT_EQ(rules->GetUniqueID("no_such_source", "NewCounter"), 0);

    // A block of values in one step: a refresh's new milestone rows.
    EXPECT_EQ(rules->GetUniqueIDs(db().dsn(), "NewCounter", 500), 3);
    EXPECT_EQ(rules->GetUniqueID(db().dsn(), "NewCounter"), 503);
    EXPECT_EQ(rules->GetUniqueIDs(db().dsn(), "Fresh", 10), 1);
    EXPECT_EQ(rules->GetUniqueID(db().dsn(), "Fresh"), 11);
    EXPECT_EQ(rules->GetUniqueIDs(db().dsn(), "Fresh", 0), 0);
}

// Two processes drawing from one counter at once must never get the same value, nor 0.
TEST_P(TablesTest, ConcurrentProcessesDrawDistinctValues)
{
    constexpr int perProcess = 200;
    QProcess first, second;
    for (QProcess *p : {&first, &second})
        p->start(QString::fromUtf8(hv::build::uniqueidWorker()), {db().dsn(), QString::number(perProcess), "ProjectID"});
    QSet<qint32> seen;
    int drawn = 0;
    for (QProcess *p : {&first, &second}) {
        ASSERT_TRUE(p->waitForFinished(900000)) << "worker did not finish";
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        for (const QByteArray &line : p->readAllStandardOutput().split('\n')) {
            if (line.isEmpty())
                continue;
            ++drawn;
            seen.insert(line.toInt());
        }
    }
    EXPECT_EQ(drawn, 2 * perProcess);
    EXPECT_EQ(seen.size(), 2 * perProcess);
    EXPECT_FALSE(seen.contains(0));
    EXPECT_EQ(rows("SELECT \"UniqueID\" FROM \"UniqueID\" WHERE \"UniqueName\" = 'ProjectID'"),
              QStringList{QString::number(2 * perProcess)});
}

// A counter drawn by reading its row and writing it back was refused
// whenever another draw committed in between, and tried again after a pause:
// fifty users queued on one row. The draw is one statement that waits for the
// transaction holding the row and then takes the value after it.
TEST_P(TablesTest, ADrawWaitsForTheCounterRowInsteadOfRetrying)
{
    setting("DiagnosticMode", "True");
    DataRules tracing;
    ASSERT_EQ(tracing.GetUniqueID(db().dsn(), "Race"), 1);
    auto other = db().connect();
    auto holding = std::make_unique<odbc::Transaction>(*other);
    other->execute("UPDATE \"UniqueID\" SET \"UniqueID\" = 5 WHERE \"UniqueName\" = 'Race'");
    std::atomic<qint32> drawn{-1};
    std::thread drawer([&] {
        DataRules own;
        drawn = own.GetUniqueID(db().dsn(), "Race");
    });
    QThread::msleep(300); // time enough to read the row and try to write it
    EXPECT_EQ(drawn.load(), -1) << "nothing drawn while another transaction holds the counter";
    holding->commit();
    holding.reset();
    drawer.join();
    EXPECT_EQ(drawn.load(), 6);
    EXPECT_EQ(rows("SELECT \"UniqueID\" FROM \"UniqueID\" WHERE \"UniqueName\" = 'Race'"), QStringList{"6"});
    EXPECT_FALSE(traceText().contains("Update error")) << "no draw was refused and tried again:\n"
                                                       << traceText().toStdString();
}

// A counter at the end of its range gives 0, never a wrapped or repeated value.
TEST_P(TablesTest, ACounterAtItsLimitGivesNothing)
{
    db().connect()->execute("INSERT INTO \"UniqueID\" (\"UniqueName\", \"UniqueID\") VALUES ('Full', 2147483646)");
    EXPECT_EQ(rules->GetUniqueID(db().dsn(), "Full"), 2147483647);
    EXPECT_EQ(rules->GetUniqueID(db().dsn(), "Full"), 0);
    EXPECT_EQ(rules->GetUniqueIDs(db().dsn(), "Full", 2), 0);
    EXPECT_EQ(rows("SELECT \"UniqueID\" FROM \"UniqueID\" WHERE \"UniqueName\" = 'Full'"),
              QStringList{"2147483647"});
}

// A draw that stayed open until the write wanting its value committed made
// every new row of the office queue on one counter row. A draw outside a
// transaction is committed when it returns; inside a caller's transaction it
// is that transaction's.
TEST_P(TablesTest, ADrawOutsideATransactionIsCommittedWhenItReturns)
{
    // Whether another connection can write the counter row within a second.
    const auto rowFree = [&] {
        const bool sqlite = db().engine() == test::TestEngine::SQLite;
        auto probe = std::make_unique<odbc::OdbcConnection>(db().connectionString()
                                                            + (sqlite ? QStringLiteral(";Timeout=1000") : QString()));
        if (!sqlite)
            probe->execute("SET lock_timeout = '1s'");
        try {
            odbc::Transaction write(*probe); // rolled back
            probe->execute("UPDATE \"UniqueID\" SET \"UniqueID\" = \"UniqueID\" WHERE \"UniqueName\" = 'Held'");
            return true;
        } catch (const odbc::OdbcError &) {
            return false;
        }
    };
    auto own = db().connect();
    // A committed row: a server's writer waits only for a row it can see.
    own->execute("INSERT INTO \"UniqueID\" (\"UniqueName\", \"UniqueID\") VALUES ('Held', 0)");
    {
        odbc::Transaction callers(*own);
        EXPECT_EQ(CounterRule::draw(*own, "Held"), 1);
        EXPECT_FALSE(rowFree()) << "inside the caller's transaction the row is the caller's until it ends";
    }
    EXPECT_EQ(rules->GetUniqueID(db().dsn(), "Held"), 1) << "the caller's rollback took its draw back";

    const struct
    {
        const char *path;
        std::function<qint32()> draw;
    } paths[] = {
        {"the data component", [&] { return rules->GetUniqueID(db().dsn(), "Held"); }},
        {"a connection string", [&] { return CounterRule::draw(db().connectionString(), "Held"); }},
        {"a connection kept open", [&] { return CounterRule::draw(*own, "Held"); }},
    };
    qint32 expected = 1;
    for (const auto &path : paths) {
        SCOPED_TRACE(path.path);
        EXPECT_EQ(path.draw(), ++expected);
        EXPECT_TRUE(rowFree()) << "the counter row is still held after the draw returned";
        EXPECT_FALSE(own->inTransaction());
    }
    // The drawing connection's next write rolls back; the value stays drawn.
    {
        odbc::Transaction write(*own);
        own->execute("INSERT INTO \"ListProgrammes\" VALUES (1, 'Gone', 1)");
    }
    EXPECT_EQ(rows("SELECT \"UniqueID\" FROM \"UniqueID\" WHERE \"UniqueName\" = 'Held'"),
              QStringList{QString::number(expected)});
}

// A key drawn for a write that is then refused is a gap: never handed out
// again, never the reason another writer loses a row or gets a key twice.
// Stray rows sit where the counter will go (as ValidateID would find them),
// so every writer that draws one of those keys has its insert refused.
TEST_P(TablesTest, KeysOfRefusedWritesAreGapsUnderTwoWriters)
{
    constexpr int perWriter = 60;
    constexpr int strayEvery = 7;
    auto c = db().connect();
    c->execute("INSERT INTO \"Projects\" (\"ProjectID\", \"Name\") VALUES (1, 'Busy')");
    c->execute("DELETE FROM \"UniqueID\" WHERE \"UniqueName\" = 'MinuteID'");
    QSet<qint32> strays;
    for (int key = strayEvery; key <= 2 * perWriter + strayEvery; key += strayEvery) {
        c->execute(QStringLiteral("INSERT INTO \"Minutes\" (\"MinuteID\", \"ProjectID\", \"Name\") VALUES (%1, 1, 'stray')")
                       .arg(key));
        if (key <= 2 * perWriter)
            strays.insert(key);
    }
    QProcess writers[2];
    const QStringList names = {"Writer A", "Writer B"};
    for (int i = 0; i < 2; ++i)
        writers[i].start(QString::fromUtf8(hv::build::uniqueidWorker()),
                         {db().dsn(), QString::number(perWriter), names[i], "1"});
    QMap<qint32, QString> storedBy;
    int refused = 0;
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(writers[i].waitForFinished(900000)) << "writer did not finish";
        EXPECT_EQ(writers[i].exitCode(), 0) << writers[i].readAllStandardError().toStdString();
        for (const QByteArray &line : writers[i].readAllStandardOutput().split('\n')) {
            if (line == "F")
                ++refused;
            else if (line.startsWith("S ")) {
                const qint32 key = line.mid(2).toInt();
                EXPECT_FALSE(storedBy.contains(key)) << "key " << key << " stored twice";
                storedBy.insert(key, names[i]);
            }
        }
    }
    // Every draw took the next value: the refused ones took exactly the stray keys.
    EXPECT_EQ(refused, strays.size());
    EXPECT_EQ(storedBy.size() + refused, 2 * perWriter);
    EXPECT_EQ(rows("SELECT \"UniqueID\" FROM \"UniqueID\" WHERE \"UniqueName\" = 'MinuteID'"),
              QStringList{QString::number(2 * perWriter)});
    QStringList expected;
    for (auto it = storedBy.cbegin(); it != storedBy.cend(); ++it) {
        EXPECT_FALSE(strays.contains(it.key())) << "stored under a stray's key " << it.key();
        expected << QStringLiteral("%1:%2").arg(it.key()).arg(it.value());
    }
    EXPECT_EQ(rows("SELECT \"MinuteID\", \"Name\" FROM \"Minutes\" WHERE \"Name\" <> 'stray' ORDER BY \"MinuteID\""),
              expected)
        << "every stored key is there, under the writer that was told so";
}

TEST_P(TablesTest, GetTableHandsOutCatalogueTablesAndViewsOnly)
{
    auto view = table("reportprojects");
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->isOpen());
    EXPECT_EQ(view->fieldName(view->fieldCount() - 1), "ConfidenceSummary");

    auto statuses = table("ListStatus");
    ASSERT_TRUE(statuses->isOpen());
    EXPECT_EQ(statuses->recordCount(), 4);
    EXPECT_EQ(statuses->lockType(), adLockBatchOptimistic);

    for (const char *refused : {"NoSuchTable", "ListStatus; DROP TABLE \"Users\"", "\"Users\"", "PasswordHistory",
                                "ListStatus WHERE 1=1", ""}) {
        SCOPED_TRACE(refused);
        auto rs = table(QString::fromUtf8(refused));
        ASSERT_TRUE(rs);
        EXPECT_FALSE(rs->isOpen());
    }
    EXPECT_EQ(rows("SELECT COUNT(*) FROM \"Users\"").size(), 1) << "Users is still there";

    // Password hashes stay inside the logon tier.
    auto users = table("Users");
    ASSERT_TRUE(users->isOpen());
    EXPECT_EQ(users->indexOf("Password"), -1);
    EXPECT_EQ(users->fieldName(0), "UserID");
}

TEST_P(TablesTest, SaveRecordStoresNewRowsUnderTheCounterAndCopiesByPosition)
{
    auto source = std::make_shared<Recordset>();
    source->open("SELECT 57 AS \"ProgrammeID\", 'Roads' AS \"Title\", 0 AS \"Flag\"", db().connectionString());
    const Variant key = rules->SaveRecord(db().dsn(), source, "listprogrammes");
    EXPECT_EQ(key.toLong(), 1) << "the counter's value, not the caller's 57";
    EXPECT_EQ(rows("SELECT * FROM \"ListProgrammes\""), QStringList{"1:Roads:0"});

    // A stored row whose key is 0 receives a key from the counter.
    db().connect()->execute("INSERT INTO \"ListProgrammes\" VALUES (0, 'Zero', 1)");
    auto zero = std::make_shared<Recordset>();
    zero->open("SELECT 0 AS \"ProgrammeID\", 'Zero again' AS \"Name\", 1 AS \"Active\"", db().connectionString());
    EXPECT_EQ(rules->SaveRecord(db().dsn(), zero, "ListProgrammes").toLong(), 2);
    EXPECT_EQ(rows("SELECT * FROM \"ListProgrammes\" ORDER BY \"ProgrammeID\""),
              QStringList({"1:Roads:0", "2:Zero again:1"}));

    // An existing row keeps its key and takes the new values.
    auto existing = std::make_shared<Recordset>();
    existing->open("SELECT 1 AS \"ProgrammeID\", 'Rail' AS \"Name\"", db().connectionString());
    EXPECT_EQ(rules->SaveRecord(db().dsn(), existing, "ListProgrammes").toLong(), 1);
    EXPECT_EQ(rows("SELECT * FROM \"ListProgrammes\" WHERE \"ProgrammeID\" = 1"), QStringList{"1:Rail:0"});

    EXPECT_TRUE(rules->SaveRecord(db().dsn(), existing, "NoSuchTable").isEmpty());
    EXPECT_TRUE(rules->SaveRecord(db().dsn(), existing, "ReportProjects").isEmpty()) << "views are not stored to";
    auto wrongKey = std::make_shared<Recordset>();
    wrongKey->open("SELECT 1 AS \"Nope\", 'x' AS \"Name\"", db().connectionString());
    EXPECT_TRUE(rules->SaveRecord(db().dsn(), wrongKey, "ListProgrammes").isEmpty());
}

TEST_P(TablesTest, UpdateRSWritesAddsChangesAndDeletesInOneBatch)
{
    db().connect()->execute("INSERT INTO \"ListProgrammes\" VALUES (1, 'One', 1)");
    db().connect()->execute("INSERT INTO \"ListProgrammes\" VALUES (2, 'Two', 1)");
    auto rs = table("ListProgrammes");
    ASSERT_TRUE(rs->isOpen());
    rs->addNew();
    rs->setValue(0, Variant(3));
    rs->setValue(1, Variant(QStringLiteral("Three")));
    rs->setValue(2, Variant(1));
    rs->moveFirst();
    rs->setValue("Name", Variant(QStringLiteral("Uno")));
    rs->moveNext();
    rs->deleteRecord();

    Variant dsn(db().dsn());
    rules->UpdateRS(dsn, rs);
    EXPECT_FALSE(currentError().isSet());
    EXPECT_EQ(rows("SELECT * FROM \"ListProgrammes\" ORDER BY \"ProgrammeID\""),
              QStringList({"1:Uno:1", "3:Three:1"}));

    // A refused batch leaves its changes pending and its error for the caller to see.
    rs->moveFirst();
    rs->setValue("Name", Variant(QStringLiteral("Mine")));
    db().connect()->execute("UPDATE \"ListProgrammes\" SET \"Name\" = 'Theirs' WHERE \"ProgrammeID\" = 1");
    rules->UpdateRS(dsn, rs);
    EXPECT_LT(currentError().number, 0);
    rs->setFilter(adFilterPendingRecords);
    EXPECT_EQ(rs->recordCount(), 1);
}

// GetTable refused PasswordHistory, but UpdateRS and SaveRecord wrote Users
// and PasswordHistory: a project-tier client could raise a security level to 8.
TEST_P(TablesTest, TheProjectTierDoesNotWriteTheLogonTables)
{
    db().connect()->execute("INSERT INTO \"Users\" (\"UserID\", \"Name\", \"Security\") VALUES (7, 'Ann', 1)");
    db().connect()->execute("INSERT INTO \"PasswordHistory\" (\"PasswordID\", \"UserID\") VALUES (3, 7)");
    Variant dsn(db().dsn());

    auto users = table("Users");
    ASSERT_TRUE(users->isOpen());
    users->moveFirst();
    users->setValue("Security", Variant(8));
    rules->UpdateRS(dsn, users);
    EXPECT_EQ(currentError().number, errnum::SetNotPermitted);

    // Also when the recordset was opened by the client itself, by any spelling of the table.
    const std::pair<const char *, const char *> opened[] = {
        {"SELECT * FROM \"Users\"", "Users"},
        {"SELECT \"UserID\", \"Security\" FROM \"Users\" WHERE \"UserID\" = 7", "USERS"},
        {"SELECT * FROM \"PasswordHistory\"", "PasswordHistory"},
    };
    for (const auto &[sql, name] : opened) {
        SCOPED_TRACE(sql);
        auto own = std::make_shared<Recordset>();
        own->setCursorLocation(adUseClient);
        own->open(sql, db().connectionString(), adOpenStatic, adLockBatchOptimistic);
        own->moveFirst();
        own->setValue(1, Variant(99));
        rules->UpdateRS(dsn, own);
        EXPECT_EQ(currentError().number, errnum::SetNotPermitted);
        EXPECT_TRUE(rules->SaveRecord(db().dsn(), own, name).isEmpty());
    }
    auto raised = std::make_shared<Recordset>();
    raised->open("SELECT 7 AS \"UserID\", 'Ann' AS \"Name\"", db().connectionString());
    EXPECT_TRUE(rules->SaveRecord(db().dsn(), raised, "Users").isEmpty());
    EXPECT_EQ(currentError().number, errnum::SetNotPermitted);
    EXPECT_TRUE(rules->SaveRecord(db().dsn(), raised, "passwordhistory").isEmpty());

    EXPECT_EQ(rows("SELECT \"UserID\", \"Name\", \"Security\" FROM \"Users\""), QStringList{"7:Ann:1"});
    EXPECT_EQ(rows("SELECT \"PasswordID\", \"UserID\" FROM \"PasswordHistory\""), QStringList{"3:7"});
}

HV_INSTANTIATE_ENGINE_TESTS(TablesTest);
