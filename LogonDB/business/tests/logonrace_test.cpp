#include "LogonDB/business/businessrules.h"
#include "LogonDB/data/datarules.h"
#include "platform/odbc/odbcstatement.h"
#include "platform/password/passwordhash.h"
#include "platform/settings/settingsstore.h"
#include "testsupport/sandbox.h"
#include "testsupport/testdatabase.h"
#include "platform/values/conversion.h"
#include "platform/values/error.h"
#include "platform/values/operators.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSet>

#include <thread>
#include <vector>

using namespace hv;
using hv::logon::BusinessRules;

namespace {

// Logons and password changes of one account from several threads at once,
// each with its own component, as several clients of the server would.
class LogonRaceTest : public test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        qputenv("XDG_CONFIG_HOME", test::Sandbox::newFolder("config").toUtf8());
        test::useLogonTierSettings(db());
        logon = std::make_unique<BusinessRules>();
        ASSERT_EQ(currentError().number, 0);
    }

    std::vector<std::unique_ptr<BusinessRules>> components(int n)
    {
        std::vector<std::unique_ptr<BusinessRules>> made;
        for (int i = 0; i < n; ++i)
            made.push_back(std::make_unique<BusinessRules>());
        return made;
    }

    // Runs work(i) on n threads at once.
    template<class F>
    void inParallel(int n, F work)
    {
        std::vector<std::thread> threads;
        for (int i = 0; i < n; ++i)
            threads.emplace_back([&, i] { work(i); });
        for (auto &t : threads)
            t.join();
    }

    QString createAnn(const QString &password = QStringLiteral("Secret"))
    {
        auto rs = logon->CreateNewUser(db().dsn(), "Ann", "Lee", password).objectAs<Recordset>();
        return cstr(rs->value("Name"));
    }

    qint32 logOn(const QString &name, const QString &password, std::shared_ptr<Recordset> *record = nullptr)
    {
        std::shared_ptr<Recordset> r;
        const qint32 result = logon->ValidLogon(db().dsn(), name, password, r).toLong();
        if (record)
            *record = r;
        return result;
    }

    void execute(const QString &sql) { db().connect()->execute(sql); }
    QString value(const QString &sql)
    {
        auto c = db().connect();
        odbc::OdbcStatement s(*c);
        s.executeDirect(sql);
        s.fetch();
        return s.text(1).value_or(QStringLiteral("NULL"));
    }

    std::unique_ptr<BusinessRules> logon;
};

} // namespace

// Parallel wrong passwords each read the same count and wrote back count + 1,
// so a dozen guesses left the account active with a count of 1.
TEST_P(LogonRaceTest, ParallelWrongPasswordsLockTheAccountOnce)
{
    const QString name = createAnn();
    auto guessers = components(12);
    inParallel(12, [&](int i) {
        std::shared_ptr<Recordset> r;
        guessers[i]->ValidLogon(db().dsn(), name, QStringLiteral("guess%1").arg(i), r);
    });
    EXPECT_EQ(value("SELECT \"Active\" FROM \"Users\""), "0");
    EXPECT_EQ(value("SELECT \"LogonFailCount\" FROM \"Users\""), "12");
    EXPECT_EQ(value("SELECT COUNT(*) FROM \"Events\" WHERE \"Type\" = 'HackerProtect'"), "1");
    EXPECT_EQ(value("SELECT COUNT(*) FROM \"Events\" WHERE \"Type\" = 'LogonFailure'"), "12");
    EXPECT_EQ(logOn(name, "Secret"), BusinessRules::LogonFailed);
}

// A failed logon wrote back the whole row it had read, old password included,
// over a password change that had already answered -1.
TEST_P(LogonRaceTest, APasswordChangeRacingFailedLogonsKeepsTheNewPassword)
{
    const QString name = createAnn("first");
    logon->SetDBoption(db().dsn(), Variant("Logon"), Variant("HackerProtectCount"), Variant(1000));
    std::shared_ptr<Recordset> record;
    ASSERT_EQ(logOn(name, "first", &record), BusinessRules::LogonOK);
    auto guessers = components(6);
    qint32 changed = 0;
    inParallel(7, [&](int i) {
        if (i == 6) {
            changed = logon->ChangePassword(db().dsn(), record, "first", "second").toLong();
            return;
        }
        for (int k = 0; k < 3; ++k) {
            std::shared_ptr<Recordset> r;
            guessers[i]->ValidLogon(db().dsn(), name, QStringLiteral("wrong"), r);
        }
    });
    ASSERT_EQ(changed, BusinessRules::LogonOK);
    EXPECT_EQ(value("SELECT \"LogonFailCount\" FROM \"Users\""), "18");
    EXPECT_GT(logOn(name, "second"), 0) << "the new password stands";
    EXPECT_EQ(logOn(name, "first"), BusinessRules::LogonFailed);
}

// Parallel creations for one person each found the name free and stored it,
// leaving accounts named alike that could never log on.
TEST_P(LogonRaceTest, ParallelNewUsersForOnePersonGetDistinctNames)
{
    auto creators = components(8);
    std::vector<QString> names(8);
    std::vector<QString> failures(8);
    inParallel(8, [&](int i) {
        if (!tryStep([&] {
                names[i] = cstr(creators[i]->CreateNewUser(db().dsn(), "Ann", "Lee", "pw").objectAs<Recordset>()->value("Name"));
            }))
            failures[i] = currentError().description;
    });
    QSet<QString> distinct;
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(failures[i].isEmpty()) << failures[i].toStdString();
        distinct.insert(names[i].toLower());
    }
    EXPECT_EQ(distinct.size(), 8);
    EXPECT_EQ(value("SELECT COUNT(DISTINCT LOWER(\"Name\")) FROM \"Users\""), "8");
    EXPECT_EQ(value("SELECT COUNT(*) FROM \"Users\""), "8");
}

// The database itself refuses a second name that differs only in letter case.
TEST_P(LogonRaceTest, TheDatabaseHoldsEachUserNameOnce)
{
    execute("INSERT INTO \"Users\" (\"UserID\", \"Name\") VALUES (1, 'Lee')");
    EXPECT_THROW(execute("INSERT INTO \"Users\" (\"UserID\", \"Name\") VALUES (2, 'LEE')"), std::exception);
    EXPECT_EQ(value("SELECT COUNT(*) FROM \"Users\""), "1");
}

// ChangePassword checked the old password without counting failures: an
// unlimited guessing path around the lock-out, open to inactive accounts too.
TEST_P(LogonRaceTest, WrongOldPasswordsAreCountedAndLockTheAccount)
{
    const QString name = createAnn("first");
    std::shared_ptr<Recordset> record;
    ASSERT_EQ(logOn(name, "first", &record), BusinessRules::LogonOK);
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(logon->ChangePassword(db().dsn(), record, QStringLiteral("guess%1").arg(i), "second").toLong(),
                  BusinessRules::PasswordInvalid);
    EXPECT_EQ(value("SELECT \"LogonFailCount\" FROM \"Users\""), "5");
    EXPECT_EQ(value("SELECT \"Active\" FROM \"Users\""), "0");
    EXPECT_EQ(value("SELECT COUNT(*) FROM \"Events\" WHERE \"Type\" = 'HackerProtect'"), "1");
    EXPECT_EQ(value("SELECT COUNT(*) FROM \"Events\" WHERE \"Type\" = 'LogonFailure'"), "5");

    // The right old password does not change the password of a de-activated account.
    EXPECT_EQ(logon->ChangePassword(db().dsn(), record, "first", "second").toLong(), BusinessRules::LogonFailed);
    execute("UPDATE \"Users\" SET \"Active\" = 1, \"LogonFailCount\" = 0");
    EXPECT_EQ(logOn(name, "first"), BusinessRules::LogonOK) << "the old password still holds";
    EXPECT_EQ(logOn(name, "second"), BusinessRules::LogonFailed);
}

// A process killed between the history row and the account row left a history
// entry for a password never set, which then barred it as "used before".
TEST_P(LogonRaceTest, ARefusedPasswordWriteLeavesNoHistoryRow)
{
    const QString name = createAnn("first");
    execute("UPDATE \"Users\" SET \"PasswordRemember\" = 30");
    std::shared_ptr<Recordset> record;
    ASSERT_EQ(logOn(name, "first", &record), BusinessRules::LogonOK);
    // The account's write fails after the history row went in, in the same transaction.
    if (db().engine() == test::TestEngine::PostgreSQL) {
        execute("CREATE FUNCTION refuse_password() RETURNS trigger LANGUAGE plpgsql AS "
                "$$BEGIN RAISE EXCEPTION 'refused'; END$$");
        execute("CREATE TRIGGER refuse BEFORE UPDATE OF \"Password\" ON \"Users\" FOR EACH ROW "
                "EXECUTE FUNCTION refuse_password()");
    } else {
        execute("CREATE TRIGGER refuse BEFORE UPDATE OF \"Password\" ON \"Users\" "
                "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    EXPECT_LT(logon->ChangePassword(db().dsn(), record, "first", "second").toLong(), 0);
    EXPECT_EQ(value("SELECT COUNT(*) FROM \"PasswordHistory\""), "0");
    execute(db().engine() == test::TestEngine::PostgreSQL ? "DROP TRIGGER refuse ON \"Users\"" : "DROP TRIGGER refuse");
    EXPECT_EQ(logOn(name, "first"), BusinessRules::LogonOK) << "the account keeps its password";
    EXPECT_EQ(logon->ChangePassword(db().dsn(), record, "first", "second").toLong(), BusinessRules::LogonOK)
        << "the password that was never set is not barred";
    EXPECT_EQ(value("SELECT COUNT(*) FROM \"PasswordHistory\""), "1");
}

// An unreadable limit was read as 0 and locked an account at its first typing error.
TEST_P(LogonRaceTest, AnUnreadableLimitFallsBackToFive)
{
    const QString name = createAnn();
    logon->SetDBoption(db().dsn(), Variant("Logon"), Variant("HackerProtectCount"), Variant("abc"));
    for (int i = 1; i <= 4; ++i)
        logOn(name, "typo");
    EXPECT_EQ(value("SELECT \"Active\" FROM \"Users\""), "1");
    logOn(name, "typo");
    EXPECT_EQ(value("SELECT \"Active\" FROM \"Users\""), "0");
}

// A hash made with a lower cost stayed so for ever: a successful logon now
// stores it again with the cost the settings give.
TEST_P(LogonRaceTest, ALogonRehashesAPasswordStoredWithAnotherCost)
{
    const QString name = createAnn();
    const QString before = value("SELECT \"Password\" FROM \"Users\"");
    SettingsStore::saveSetting("HVLogonDB", "Security", "PasswordHashOperations", "2");
    BusinessRules costlier;
    std::shared_ptr<Recordset> r;
    EXPECT_EQ(costlier.ValidLogon(db().dsn(), name, "secret", r).toLong(), BusinessRules::LogonOK);
    const QString after = value("SELECT \"Password\" FROM \"Users\"");
    EXPECT_NE(after, before);
    EXPECT_FALSE(PasswordHash::needsRehash(after, {2, 8192}));
    EXPECT_EQ(costlier.ValidLogon(db().dsn(), name, "SECRET", r).toLong(), BusinessRules::LogonOK);
    EXPECT_EQ(value("SELECT \"Password\" FROM \"Users\""), after) << "a hash of the right cost stays";
}

// Under the numeric policy without a usable counter the name loop never ended;
// a failed creation and a failed event now say so.
TEST_P(LogonRaceTest, NothingStoredIsReportedAsAFailure)
{
    logon->SetDBoption(db().dsn(), Variant("Policy"), Variant("CreateUsername"), Variant("Numeric"));
    execute("DROP TABLE \"UniqueID\"");
    EXPECT_FALSE(tryStep([&] { logon->CreateNewUser(db().dsn(), "Ann", "Lee", "pw"); }));
    EXPECT_NE(currentError().number, 0);
    EXPECT_EQ(value("SELECT COUNT(*) FROM \"Users\""), "0");
    EXPECT_FALSE(isTrue(logon->LogEvent(db().dsn(), "Test", 1, "text")));
    EXPECT_EQ(value("SELECT COUNT(*) FROM \"Events\""), "0");
}

HV_INSTANTIATE_ENGINE_TESTS(LogonRaceTest);

// A logon name reached the connection string through the template's
// <Username>; the SQLite driver ignores brace quoting, so a name such as
// "x};Database=<file>;y={" opened a database of the typer's choosing.
TEST_P(LogonRaceTest, ALogonNameCannotRedirectTheConnection)
{
    const QString name = createAnn();
    const QString elsewhere = test::Sandbox::newFolder("elsewhere") + QStringLiteral("/other.db");
    SettingsStore::saveSetting("HVLogonDB", "Database", "ADOconnect",
                               QStringLiteral("DSN=<DSN>;UID=%1;PWD=%2;Description=<Username>").arg(db().uid(), db().pwd()));
    BusinessRules templated;
    for (const QString &typed : {QStringLiteral("x};Database=%1;y={").arg(elsewhere),
                                 QStringLiteral("x;Database=%1").arg(elsewhere), QStringLiteral("{x}")}) {
        SCOPED_TRACE(typed.toStdString());
        std::shared_ptr<Recordset> r;
        EXPECT_EQ(templated.ValidLogon(db().dsn(), typed, "", r).toLong(), BusinessRules::LogonFailed);
        EXPECT_FALSE(r);
        EXPECT_FALSE(QFile::exists(elsewhere)) << "no database was opened in the typer's file";
    }
    std::shared_ptr<Recordset> r;
    EXPECT_EQ(templated.ValidLogon(db().dsn(), name, "Secret", r).toLong(), BusinessRules::LogonOK);
}
