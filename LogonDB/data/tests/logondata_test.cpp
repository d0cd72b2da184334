/*
 * A parameterised test suite that runs DataRules against a fresh test database for each engine and
 * checks what reaches the tables. The fixture points the HVLogonDB settings at that database and
 * at a sandbox trace file before it builds the component. The count and text helpers read one
 * value through their own connection, so assertions see stored rows rather than what a recordset
 * holds. Refused requests are checked as recordsets that come back but are not open, or as results
 * below 0, rather than as thrown errors.
 */
#include "LogonDB/data/datarules.h"
#include "platform/odbc/odbcstatement.h"
#include "platform/settings/protectedvalue.h"
#include "platform/settings/settingsstore.h"
#include "testsupport/sandbox.h"
#include "testsupport/testdatabase.h"
#include "platform/values/conversion.h"
#include "platform/values/error.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace hv;
using hv::logon::DataRules;

namespace {

class LogonDataTest : public test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // When the base setup skipped the engine or failed, db() cannot be relied on, so nothing
        // else is prepared.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The settings are written before DataRules is constructed on the next lines; the
        // diagnostics test shows a component takes DiagnosticMode from the settings present when
        // it is built.
        test::useDatabaseSettings("HVLogonDB", db());
        m_trace = test::Sandbox::newFolder("trace") + "/trace.txt";
        SettingsStore::saveSetting("HVLogonDB", "Database", "DiagnosticFilename", m_trace);
        rules = std::make_unique<DataRules>();
        dsn = Variant(db().dsn());
    }

    // Returns -1 when the first column of the first row is NULL, so a missing value never passes
    // as a count of 0.
    qint64 count(const QString &sql)
    {
        auto c = db().connect();
        odbc::OdbcStatement s(*c);
        s.executeDirect(sql);
        s.fetch();
        return s.integer(1).value_or(-1);
    }
    // A NULL first column comes back as the text "NULL", which keeps it distinct from an empty
    // string.
    QString text(const QString &sql)
    {
        auto c = db().connect();
        odbc::OdbcStatement s(*c);
        s.executeDirect(sql);
        s.fetch();
        return s.text(1).value_or(QStringLiteral("NULL"));
    }
    // Unwraps the recordset a DataRules call returns in its Variant result.
    static std::shared_ptr<Recordset> rs(const Variant &v) { return v.objectAs<Recordset>(); }

    std::unique_ptr<DataRules> rules;
    Variant dsn;
    QString m_trace;
};

} // namespace

TEST_P(LogonDataTest, FrameWritesItsSettingsBackAndProtectsThePassword)
{
    // After construction every connection key is present in the settings, and PWD is stored in
    // protected form.
    for (const char *key : {"UID", "PWD", "ADOconnect", "DiagnosticMode", "DiagnosticFilename"})
        EXPECT_TRUE(SettingsStore::value("HVLogonDB", "Database", key).has_value()) << key;
    EXPECT_TRUE(SettingsStore::value("HVLogonDB", "Server", "ServerDB").has_value());
    EXPECT_TRUE(ProtectedValue::isProtected(*SettingsStore::value("HVLogonDB", "Database", "PWD")));
    EXPECT_EQ(rules->Version(), QStringLiteral(HV_PROJECT_VERSION));

    // Tracing is switched on and a second component is built, because the fixture's component was
    // created before the mode changed.
    SettingsStore::saveSetting("HVLogonDB", "Database", "DiagnosticMode", "1");
    DataRules tracing;
    tracing.GetEvents(dsn, Variant(QString()));
    QFile f(m_trace);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString trace = QString::fromUtf8(f.readAll());
    // The trace ends with the SQL line and then an empty line, and must not contain the database
    // password in plain text.
    EXPECT_TRUE(trace.endsWith("  SQLstring=SELECT * FROM \"Events\"\r\n\r\n")) << "the empty line comes last";
    if (!db().pwd().isEmpty()) {
        EXPECT_FALSE(trace.contains(db().pwd()));
    }

    // On a fresh database a counter starts at 1 and rises by one on each call.
    EXPECT_EQ(rules->GetUniqueID(db().dsn(), "EventID"), 1);
    EXPECT_EQ(rules->GetUniqueID(db().dsn(), "EventID"), 2);
}

TEST_P(LogonDataTest, EventsAreLoggedListedAndDeleted)
{
    // LogEvent returns the new EventID: 1 and 2 on an empty table, whether the code is whole or
    // fractional.
    const Variant first = rules->LogEvent(dsn, Variant("LogonFailure"), Variant(2), "Logon failure, username = 'ann'");
    const Variant second = rules->LogEvent(dsn, Variant("ValidateDB"), Variant(-1.5), "Corrected");
    EXPECT_EQ(first.toLong(), 1);
    EXPECT_EQ(second.toLong(), 2);
    // An empty event type lists every event; a type selects only its own rows.
    EXPECT_EQ(rs(rules->GetEvents(dsn, Variant(QString())))->recordCount(), 2);
    auto failures = rs(rules->GetEvents(dsn, Variant("LogonFailure")));
    ASSERT_EQ(failures->recordCount(), 1);
    EXPECT_EQ(cstr(failures->value("Text")), "Logon failure, username = 'ann'");
    EXPECT_DOUBLE_EQ(cdbl(failures->value("Code")), 2);
    EXPECT_LT(std::abs(cdbl(failures->value("Date")) - Date::now().toDouble()), 1.0 / 24);
    // EditEvent takes the ID as text "2" and still finds the integer key.
    EXPECT_EQ(rs(rules->EditEvent(dsn, Variant(QStringLiteral("2"))))->recordCount(), 1);
    rules->DeleteEvent(dsn, Variant(1));
    // Deleting an ID that names no row does nothing, so exactly one event is left.
    rules->DeleteEvent(dsn, Variant(99));
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"Events\""), 1);
    // An unknown data source gives false instead of an error.
    EXPECT_TRUE(rules->LogEvent(Variant("no_such_source"), Variant("X"), Variant(0), "x").identical(Variant(false)));
}

TEST_P(LogonDataTest, OptionsKeepTheirStoredValueAndKey)
{
    // A missing option returns the default unchanged, a qint16 5; the next call returns the text
    // "5", which shows the default was stored and a later default is ignored.
    EXPECT_TRUE(rules->GetDBoption(dsn, Variant("Logon"), Variant("HackerProtectCount"), Variant(qint16(5)))
                    .identical(Variant(qint16(5))));
    EXPECT_TRUE(rules->GetDBoption(dsn, Variant("Logon"), Variant("HackerProtectCount"), Variant(qint16(9)))
                    .identical(Variant(QStringLiteral("5"))));
    db().connect()->execute("INSERT INTO \"Options\" VALUES (50, 'Policy', 'Odd', NULL)");
    // A stored NULL value comes back as Null, not as the default.
    EXPECT_TRUE(rules->GetDBoption(dsn, Variant("Policy"), Variant("Odd"), Variant("x")).isNull());

    // SetDBoption rewrites the value in place, so the row keeps OptionID 1.
    rules->SetDBoption(dsn, Variant("Logon"), Variant("HackerProtectCount"), Variant(3));
    EXPECT_EQ(text("SELECT \"OptionID\" FROM \"Options\" WHERE \"Item\" = 'HackerProtectCount'"), "1")
        << "an existing option keeps its key";
    EXPECT_EQ(text("SELECT \"Value\" FROM \"Options\" WHERE \"Item\" = 'HackerProtectCount'"), "3");

    // A missing option is added in the recordset only, until the caller writes it back.
    qint32 id = 777;
    // The OptionID passed by reference stays 777; the new row takes the next counter value, 2, and
    // is not in the table until UpdateRS writes it.
    auto edit = rs(rules->EditDBOption(dsn, id));
    EXPECT_EQ(id, 777);
    ASSERT_EQ(edit->recordCount(), 1);
    EXPECT_EQ(edit->value("OptionID").toLong(), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"Options\" WHERE \"OptionID\" = 2"), 0);
    edit->setValue("Category", Variant(QStringLiteral("Policy")));
    edit->setValue("Item", Variant(QStringLiteral("New")));
    EXPECT_EQ(rules->UpdateRS(db().dsn(), edit, Variant("Options")).toLong(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"Options\" WHERE \"OptionID\" = 2 AND \"Item\" = 'New'"), 1);

    // Row 50 was inserted directly, so this checks deletion by key alone.
    qint32 gone = 50;
    rules->DeleteDBOption(dsn, gone);
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"Options\" WHERE \"OptionID\" = 50"), 0);
}

TEST_P(LogonDataTest, GenericTablesTakeOnlyCatalogueNames)
{
    db().connect()->execute("INSERT INTO \"ListGroups\" VALUES (42, 'Ops', 1), (43, 'Dev', 0)");
    // "listgroups" is matched to the catalogue's "ListGroups"; a name carrying extra SQL is
    // refused with a closed recordset.
    EXPECT_EQ(rs(rules->GetTable(dsn, Variant("listgroups")))->recordCount(), 2);
    EXPECT_FALSE(rs(rules->GetTable(dsn, Variant("ListGroups; DROP TABLE \"Users\"")))->isOpen());
    // The text "42" selects the integer key 42, while an unknown column is refused.
    EXPECT_EQ(rs(rules->EditTable(dsn, Variant("ListGroups"), Variant("GroupID"), Variant("42")))->recordCount(), 1);
    EXPECT_EQ(rs(rules->EditTable(dsn, Variant("ListGroups"), Variant("Name"), Variant("Dev")))->recordCount(), 1);
    EXPECT_FALSE(rs(rules->EditTable(dsn, Variant("ListGroups"), Variant("Nope"), Variant(1)))->isOpen());
    EXPECT_EQ(rs(rules->EditTable(dsn, Variant("ListGroups")))->recordCount(), 2);
    EXPECT_TRUE(rules->RecordExists(dsn, Variant("ListGroups"), Variant("Name"), Variant("Ops")));
    // The quoted text is bound as a literal, so it matches no name.
    EXPECT_FALSE(rules->RecordExists(dsn, Variant("ListGroups"), Variant("Name"), Variant("x' OR '1'='1")));
    EXPECT_FALSE(rules->RecordExists(dsn, Variant("NoTable"), Variant("Name"), Variant("Ops")));

    // EditData runs one selection with its literal bound; nothing else runs.
    auto one = rs(rules->EditData(dsn, Variant("SELECT * FROM \"ListGroups\" WHERE \"GroupID\" = 42")));
    // The EditData recordset is updatable: a change followed by update() reaches the table.
    ASSERT_EQ(one->recordCount(), 1);
    one->setValue("Name", Variant(QStringLiteral("Operations")));
    one->update();
    EXPECT_EQ(text("SELECT \"Name\" FROM \"ListGroups\" WHERE \"GroupID\" = 42"), "Operations");
    // Lower-case keywords and unquoted names are accepted as long as they are in the catalogue.
    EXPECT_EQ(rs(rules->EditData(dsn, Variant("select * from ListGroups where Name = 'Dev'")))->recordCount(), 1);
    // Each statement here is refused; the count at the end shows that neither DELETE ran.
    for (const char *refused : {"DELETE FROM \"ListGroups\"", "SELECT * FROM \"ListGroups\"; DELETE FROM \"ListGroups\"",
                                "SELECT * FROM \"ListGroups\" WHERE \"Name\" = 'x' OR 1=1",
                                "SELECT \"Password\" FROM \"Users\" UNION SELECT 1"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(rs(rules->EditData(dsn, Variant(refused)))->isOpen());
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"ListGroups\""), 2);
}

TEST_P(LogonDataTest, ValidateIdRaisesALaggingCounterAndLogsIt)
{
    db().connect()->execute("INSERT INTO \"ListGroups\" VALUES (42, 'Ops', 1), (7, 'Dev', 1)");
    // A missing GroupID counter is treated as -1, raised to the table's maximum 42, logged as a
    // ValidateDB event, and reported as 1.
    EXPECT_TRUE(rules->ValidateID(dsn, Variant("GroupID"), Variant("ListGroups")).identical(Variant(qint16(1))));
    EXPECT_EQ(text("SELECT \"UniqueID\" FROM \"UniqueID\" WHERE \"UniqueName\" = 'GroupID'"), "42");
    EXPECT_EQ(text("SELECT \"Text\" FROM \"Events\" WHERE \"Type\" = 'ValidateDB'"),
              "Corrected UniqueID for 'GroupID' was -1 but current maximum is 42");
    // A second check finds the counter in line and returns 0, and the next key handed out is 43.
    EXPECT_TRUE(rules->ValidateID(dsn, Variant("GroupID"), Variant("ListGroups")).identical(Variant(qint16(0))));
    EXPECT_EQ(rules->GetUniqueID(db().dsn(), "GroupID"), 43);
    EXPECT_TRUE(rules->ValidateID(dsn, Variant("UnitID"), Variant("ListUnits")).identical(Variant(qint16(1))))
        << "a missing counter is stored at the (empty) table's maximum, 0";
    EXPECT_EQ(text("SELECT \"UniqueID\" FROM \"UniqueID\" WHERE \"UniqueName\" = 'UnitID'"), "0");
    // A field with no matching column changes nothing and returns 0.
    EXPECT_TRUE(rules->ValidateID(dsn, Variant("Nope"), Variant("ListGroups")).identical(Variant(qint16(0))));
}

// The write-back finds each row by its key and counts what it wrote.
TEST_P(LogonDataTest, UpdateRSWritesRowByRow)
{
    db().connect()->execute("INSERT INTO \"ListUnits\" VALUES (1, 'One', 1), (2, 'Two', 1), (3, 'Three', 1)");
    // The counter starts at the highest existing key, 3, so a key taken for the new row does not
    // collide.
    db().connect()->execute("INSERT INTO \"UniqueID\" VALUES ('UnitID', 3)");
    auto units = rs(rules->GetTable(dsn, Variant("ListUnits")));
    units->addNew();
    units->setValue(0, Variant(0));
    units->setValue(1, Variant(QStringLiteral("New")));
    units->update();
    units->moveFirst();
    units->setValue("Name", Variant(QStringLiteral("Uno")));
    units->moveNext();
    units->deleteRecord();
    // Three rows are written: the insert, the renamed row 1 and the deleted row 2. That leaves 3
    // rows, and the new one has a key above 0 instead of the 0 it was given.
    EXPECT_EQ(rules->UpdateRS(db().dsn(), units, Variant("ListUnits"), Variant("UnitID")).toLong(), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"ListUnits\""), 3);
    EXPECT_EQ(text("SELECT \"Name\" FROM \"ListUnits\" WHERE \"UnitID\" = 1"), "Uno");
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"ListUnits\" WHERE \"Name\" = 'New' AND \"UnitID\" > 0"), 1);

    // A changed row whose key no longer names a row is a failure, reported below 0.
    auto stale = rs(rules->GetTable(dsn, Variant("ListUnits")));
    stale->moveFirst();
    // Row 1 is changed in the recordset and then deleted behind its back, so the write-back finds
    // no row for its key.
    stale->find("UnitID = 1");
    stale->setValue("Name", Variant(QStringLiteral("Gone")));
    db().connect()->execute("DELETE FROM \"ListUnits\" WHERE \"UnitID\" = 1");
    EXPECT_LT(rules->UpdateRS(db().dsn(), stale, Variant("ListUnits")).toLong(), 0);
    EXPECT_LT(rules->UpdateRS(db().dsn(), stale, Variant("NoSuchTable")).toLong(), 0);
}

TEST_P(LogonDataTest, SetUniqueGivesNewRowsTheirKeysFirst)
{
    auto groups = rs(rules->GetTable(dsn, Variant("ListGroups")));
    for (const char *name : {"A", "B"}) {
        groups->addNew();
        groups->setValue(0, Variant(0));
        groups->setValue(1, Variant(QString::fromLatin1(name)));
        groups->setValue(2, Variant(1));
        groups->update();
    }
    // Both new rows receive GroupID values from the counter before writing, so on a fresh database
    // A gets 1 and B gets 2.
    EXPECT_EQ(rules->SetUniqueAndUpdateRS(db().dsn(), groups, Variant("ListGroups"), "GroupID").toLong(), 2);
    EXPECT_EQ(text("SELECT \"GroupID\" FROM \"ListGroups\" WHERE \"Name\" = 'B'"), "2");
}

TEST_P(LogonDataTest, UserAccountsAndPasswordHistory)
{
    // Unlike EditDBOption, EditUserRecordByID inserts the row at once, with a NULL Name.
    auto created = rs(rules->EditUserRecordByID(dsn, 0));
    ASSERT_EQ(created->recordCount(), 1);
    const qint32 id = created->value("UserID").toLong();
    EXPECT_EQ(id, 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"Users\" WHERE \"UserID\" = 1 AND \"Name\" IS NULL"), 1);
    // The requested ID 77 is ignored; the counter's next value, 2, is used instead.
    EXPECT_EQ(rs(rules->EditUserRecordByID(dsn, 77))->value("UserID").toLong(), 2) << "never the key asked for";

    created->setValue("Name", Variant(QStringLiteral("Ann.Example")));
    created->setValue("Active", Variant(1));
    EXPECT_EQ(rules->UpdateRS(db().dsn(), created, Variant("Users")).toLong(), 1);
    // Names are matched without regard to case, and % works as a wildcard; an empty pattern lists
    // both accounts, including the unnamed one.
    EXPECT_EQ(rs(rules->EditUserRecord(dsn, Variant("ann.EXAMPLE")))->recordCount(), 1);
    EXPECT_EQ(rs(rules->EditUserRecord(dsn, Variant("bob")))->recordCount(), 0);
    EXPECT_EQ(rs(rules->GetUserRecordsLike(dsn, Variant("ANN%")))->recordCount(), 1);
    EXPECT_EQ(rs(rules->GetUserRecordsLike(dsn, Variant(QString())))->recordCount(), 2);

    // The stored password text and the date, down to the second, come back identical.
    const Date when = Date::fromParts(2026, 12, 1, 10, 11, 12);
    EXPECT_TRUE(rules->AddToPasswordHistory(dsn, Variant(id), Variant("$argon2id$v=19$hash"), Variant(when)).identical(Variant(true)));
    auto history = rs(rules->GetPasswordHistory(dsn, Variant(id)));
    ASSERT_EQ(history->recordCount(), 1);
    EXPECT_EQ(cstr(history->value("Password")), "$argon2id$v=19$hash");
    EXPECT_TRUE(history->value("PasswordDate").identical(Variant(when)));
    rules->DeletePasswordHistory(dsn, history->value("PasswordID").toLong());
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"PasswordHistory\""), 0);
    rules->DeleteUserRecord(dsn, id);
    // Deleting an unknown user does nothing, so only the account created with 77 remains.
    rules->DeleteUserRecord(dsn, 999);
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"Users\""), 1);
}

// A name with a NUL found the account named by the text before it (the server
// cut the parameter there), so a caller took it for that account; other
// control characters find nothing either, and the recordset still opens.
TEST_P(LogonDataTest, ANameWithAControlCharacterFindsNoAccount)
{
    auto lee = rs(rules->EditUserRecordByID(dsn, 0));
    lee->setValue("Name", Variant(QStringLiteral("Lee")));
    ASSERT_EQ(rules->UpdateRS(db().dsn(), lee, Variant("Users")).toLong(), 1);
    ASSERT_EQ(rs(rules->EditUserRecord(dsn, Variant("lee")))->recordCount(), 1);
    ASSERT_EQ(rs(rules->GetUserRecordsLike(dsn, Variant("Le%")))->recordCount(), 1);

    // Each name is "Lee" with a control character added or inserted; every lookup must still open
    // a recordset with its columns and no rows.
    const QChar nul(0);
    for (const QString &name : {QStringLiteral("Lee") + nul, QStringLiteral("Lee") + nul + QStringLiteral("x"),
                                QStringLiteral("Lee\n"), QStringLiteral("L\tee"), QStringLiteral("Lee\x7f"),
                                QStringLiteral("Lee") + QChar(0x9c)}) {
        SCOPED_TRACE(name.toUtf8().toHex().toStdString());
        auto found = rs(rules->EditUserRecord(dsn, Variant(name)));
        ASSERT_TRUE(found && found->isOpen());
        EXPECT_EQ(found->recordCount(), 0);
        EXPECT_GE(found->indexOf(QStringLiteral("Name")), 0) << "the columns are there for a new row";
        // The LIKE pattern replaces "ee" with %, so "L\tee" becomes "L\t%", and the control
        // character still blocks the match.
        auto like = rs(rules->GetUserRecordsLike(dsn, Variant(QString(name).replace(QStringLiteral("ee"), QStringLiteral("%")))));
        ASSERT_TRUE(like && like->isOpen());
        EXPECT_EQ(like->recordCount(), 0);
    }
}

// Registers the suite once for each database engine the test support provides.
HV_INSTANTIATE_ENGINE_TESTS(LogonDataTest);
