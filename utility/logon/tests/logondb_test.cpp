/*
 * Parameterised GoogleTest suite that checks LogonDB's logon rules on each test database engine.
 * Each test gets a fresh LogonSource for the engine under test and adds users, options and history
 * rows to it. It then opens LogonDB on the source's DSN and drives AttemptLogon, ChangePassword,
 * CreateNewUser and DeleteUser, checking the returned reason, the stored columns and the event
 * rows. LogonDB's hooks for the expired-password prompt, the clock, the system user name and the
 * hash cost let a test answer the prompt and choose the moment. The race tests add triggers or a
 * clock hook that commit another connection's change between a rule's read and its write.
 */
#include "utility/logon/logondb.h"

#include "platform/odbc/odbcstatement.h"
#include "platform/password/passwordhash.h"
#include "platform/recordset/recordset.h"
#include "platform/values/conversion.h"
#include "utility/logon/tests/logonfixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace hv;
using namespace hv::utility;

namespace {

// Holds the LogonSource built for the engine parameter; src() is usable only after a SetUp that
// was not skipped.
class LogonRules : public test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // When the base class skipped the test for an unavailable engine, no source is made and
        // the test body does not run.
        if (IsSkipped())
            return;
        m_source = std::make_unique<test::LogonSource>(GetParam());
    }
    test::LogonSource &src() { return *m_source; }

    // Opens LogonDB on the fixture's source with no server name; a failure message carries the
    // reason that Init gave.
    void init()
    {
        QString reason;
        ASSERT_TRUE(LogonDB::Init(src().dsn(), {}, reason)) << reason.toStdString();
    }
    // Result and reason of a logon.
    std::pair<bool, QString> logon(const QString &name, const QString &password)
    {
        Variant record;
        QString reason;
        const bool ok = LogonDB::AttemptLogon(name, password, record, reason);
        // Every logon made through this helper also checks that a Recordset comes back in record
        // exactly when the logon succeeds.
        EXPECT_EQ(ok, record.isObject() && record.objectAs<Recordset>() != nullptr) << "the user record goes with a success only";
        return {ok, reason};
    }
    // Lists the event types in the order the source returns them, for tests that only check which
    // kinds were logged.
    QStringList eventTypes()
    {
        QStringList out;
        for (const auto &e : src().events())
            out.append(e.type);
        return out;
    }

private:
    std::unique_ptr<test::LogonSource> m_source;
};

// A password past its lifetime logging on, or one about to expire giving no warning.
TEST_P(LogonRules, PasswordLifetimeAndDaysLeft)
{
    struct Case
    {
        int changedDaysAgo;
        bool ok;
        const char *reason;
        bool prompted;
    };
    // With a lifetime of 10 days, a change 9 days ago leaves 1 day: the logon succeeds with a
    // warning after offering the prompt the old password. A change 11 days ago is past the
    // lifetime and fails as a plain bad password. A change 5 days ago succeeds silently.
    const Case cases[] = {{9, true, "1 days left until password expires", true},
                          {11, false, "Invalid username/password", false},
                          {5, true, "", false}};
    init();
    int n = 0;
    for (const Case &c : cases) {
        // Each case gets a new name, so each starts with its own fail count.
        const QString name = QStringLiteral("life%1").arg(n++);
        src().addUser(name, QStringLiteral("secret"),
                      {{QStringLiteral("PasswordLifetime"), 10},
                       {QStringLiteral("PasswordChangeDate"), src().today().addDays(-c.changedDaysAgo).toDateTime()}});
        QString promptedWith = QStringLiteral("<none>");
        // The prompt records the old password it is offered and declines the change.
        LogonDB::setExpiredPasswordPrompt([&](const QString &old) {
            promptedWith = old;
            return false;
        });
        const auto [ok, reason] = logon(name, QStringLiteral("secret"));
        EXPECT_EQ(ok, c.ok) << c.changedDaysAgo;
        EXPECT_EQ(reason, QString::fromLatin1(c.reason));
        EXPECT_EQ(promptedWith, c.prompted ? QStringLiteral("secret") : QStringLiteral("<none>"));
        // One failed logon leaves the count at 1, and a success leaves it at 0.
        EXPECT_EQ(src().value(name, QStringLiteral("LogonFailCount")), c.ok ? u"0" : u"1");
    }
}

// Guessing going on for ever; a locked account opening to the right password.
TEST_P(LogonRules, FailuresLockTheAccountWithAnEvent)
{
    // No HackerProtectCount option is set here, so the five failures below meet the rules' default
    // limit.
    src().addUser(QStringLiteral("ann"), QStringLiteral("secret"));
    init();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(logon(QStringLiteral("ann"), QStringLiteral("guess")).second, u"Invalid username/password");
    EXPECT_EQ(src().value(QStringLiteral("ann"), QStringLiteral("State")), u"Inactive");
    // The fail date is compared at minute precision against src().now.
    EXPECT_EQ(src().value(QStringLiteral("ann"), QStringLiteral("LogonFailDate")),
              src().now.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm")));
    const auto events = src().events();
    // Five failure events and one lock-out event, whose code equals the failure count of 5.
    ASSERT_EQ(events.size(), 6);
    EXPECT_EQ(events.last().type, u"HackerProtect");
    EXPECT_EQ(events.last().code, 5);
    EXPECT_EQ(events.last().text, u"User account de-activated, username = 'ann', logon failures = '5'");
    for (const auto &e : events)
        EXPECT_FALSE(e.text.contains(u"guess")) << "a typed password never reaches the log";

    // Once the account is Inactive, even the right password fails and is counted, so 5 becomes 6.
    EXPECT_FALSE(logon(QStringLiteral("ann"), QStringLiteral("secret")).first);
    EXPECT_EQ(src().value(QStringLiteral("ann"), QStringLiteral("LogonFailCount")), u"6");
}

// A limit of 0 or less read as "lock at once" or as the default.
TEST_P(LogonRules, NoLockOutWithoutALimit)
{
    // A limit of 0 switches lock-out off: seven failures leave the account active, and the right
    // password still works.
    src().setOption(QStringLiteral("HackerProtectCount"), QStringLiteral("0"));
    src().addUser(QStringLiteral("ann"), QStringLiteral("secret"));
    init();
    for (int i = 0; i < 7; ++i)
        logon(QStringLiteral("ann"), QStringLiteral("guess"));
    EXPECT_EQ(src().value(QStringLiteral("ann"), QStringLiteral("State")), u"Active");
    EXPECT_FALSE(eventTypes().contains(QStringLiteral("HackerProtect")));
    EXPECT_TRUE(logon(QStringLiteral("ann"), QStringLiteral("secret")).first);
}

// The count kept after a success, or earlier failures going unreported.
TEST_P(LogonRules, SuccessReportsAndResetsTheCount)
{
    src().addUser(QStringLiteral("ann"), QStringLiteral("secret"));
    init();
    // Two failures first, so the later success has 2 to report.
    logon(QStringLiteral("ann"), QStringLiteral("x"));
    logon(QStringLiteral("ann"), QStringLiteral("y"));
    const auto [ok, reason] = logon(QStringLiteral("ANN"), QStringLiteral("Secret"));
    EXPECT_TRUE(ok) << "names and passwords compare without letter case";
    EXPECT_EQ(reason, u"2 previous unsuccessful logins to this account");
    EXPECT_EQ(src().value(QStringLiteral("ann"), QStringLiteral("LogonFailCount")), u"0");
    EXPECT_EQ(src().value(QStringLiteral("ann"), QStringLiteral("LogonLastDate")),
              src().now.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm")));
    // With the count reset to 0, the next success has no reason at all.
    EXPECT_EQ(logon(QStringLiteral("ann"), QStringLiteral("secret")).second, u"");
}

// Unknown names writing rows, expiry dates blocking wrongly, empty defaults left empty.
TEST_P(LogonRules, UnknownNamesAndAccountExpiry)
{
    src().addUser(QStringLiteral("open"), QStringLiteral("pw"), {{QStringLiteral("State"), QVariant()}});
    src().addUser(QStringLiteral("lastday"), QStringLiteral("pw"), {{QStringLiteral("ExpiryDate"), src().today().toDateTime()}});
    src().addUser(QStringLiteral("gone"), QStringLiteral("pw"),
                  {{QStringLiteral("ExpiryDate"), src().today().addDays(-1).toDateTime()}});
    init();
    // An unknown name fails like a wrong password and writes a single failure event naming it.
    const auto [ok, reason] = logon(QStringLiteral("nobody"), QStringLiteral("pw"));
    EXPECT_FALSE(ok);
    EXPECT_EQ(reason, u"Invalid username/password");
    ASSERT_EQ(src().events().size(), 1);
    EXPECT_EQ(src().events().first().text, u"Logon failure, username = 'nobody'");

    // A success fills the null State with Active and the null ExpiryDate with 1899-12-30 00:00.
    EXPECT_TRUE(logon(QStringLiteral("open"), QStringLiteral("pw")).first);
    EXPECT_EQ(src().value(QStringLiteral("open"), QStringLiteral("State")), u"Active");
    EXPECT_EQ(src().value(QStringLiteral("open"), QStringLiteral("ExpiryDate")), u"1899-12-30 00:00");
    // The expiry day itself still logs on; the day after it does not.
    EXPECT_TRUE(logon(QStringLiteral("lastday"), QStringLiteral("pw")).first);
    EXPECT_FALSE(logon(QStringLiteral("gone"), QStringLiteral("pw")).first);
}

// A blank or reset password logging a user on without a real password.
TEST_P(LogonRules, BlankPasswordOnlyLeadsToANewOne)
{
    // A user stored with an empty password, as after a reset.
    src().addUser(QStringLiteral("reset"), QString());
    init();
    int prompts = 0;
    LogonDB::setExpiredPasswordPrompt([&](const QString &) {
        ++prompts;
        return false;
    });
    // A blank logon goes to the prompt once; declining it fails with its own reason, not the
    // generic one.
    auto [ok, reason] = logon(QStringLiteral("reset"), QString());
    EXPECT_FALSE(ok);
    EXPECT_EQ(reason, u"A new password must be set before logging on");
    EXPECT_EQ(prompts, 1);
    // Typing any password against the blank one fails.
    EXPECT_FALSE(logon(QStringLiteral("reset"), QStringLiteral("anything")).first);

    // This prompt accepts, setting 'chosen' from the blank old password, so the logon succeeds and
    // the stored password is no longer empty.
    LogonDB::setExpiredPasswordPrompt([&](const QString &old) {
        QString why;
        return LogonDB::SetNewPassword(old, QStringLiteral("chosen"), why);
    });
    EXPECT_TRUE(logon(QStringLiteral("reset"), QString()).first);
    EXPECT_FALSE(src().value(QStringLiteral("reset"), QStringLiteral("Password")).isEmpty());
    // With no prompt set, only the chosen password works, and the blank one no longer does.
    LogonDB::setExpiredPasswordPrompt({});
    EXPECT_TRUE(logon(QStringLiteral("reset"), QStringLiteral("chosen")).first);
    EXPECT_FALSE(logon(QStringLiteral("reset"), QString()).first);
}

// A reused password accepted, or old history rows kept for ever.
TEST_P(LogonRules, HistoryWindowInDays)
{
    // Passwords are remembered for 30 days; one history row is 10 days old and the other 40.
    const qint32 id = src().addUser(QStringLiteral("ann"), QStringLiteral("current"),
                                    {{QStringLiteral("PasswordRemember"), 30}});
    src().addHistory(id, QStringLiteral("recent"), src().now.addDays(-10));
    src().addHistory(id, QStringLiteral("ancient"), src().now.addDays(-40));
    init();
    QString reason;
    // 'recent' falls inside the 30-day window, so it is refused.
    EXPECT_FALSE(LogonDB::ChangePassword(id, QStringLiteral("current"), QStringLiteral("recent"), reason));
    EXPECT_EQ(reason, u"Password has been used before");
    EXPECT_EQ(src().historyRows(id), 1) << "the 40-day-old row goes even when the change is refused";
    // 'ancient' was pruned, so it is accepted; the change adds a history row, taking the count
    // from 1 to 2, and the new password then logs on.
    EXPECT_TRUE(LogonDB::ChangePassword(id, QStringLiteral("current"), QStringLiteral("ancient"), reason));
    EXPECT_EQ(reason, u"Password changed sucessfully");
    EXPECT_EQ(src().historyRows(id), 2);
    EXPECT_TRUE(logon(QStringLiteral("ann"), QStringLiteral("ancient")).first);

    const qint32 free = src().addUser(QStringLiteral("bob"), QStringLiteral("one"));
    EXPECT_TRUE(LogonDB::ChangePassword(free, QStringLiteral("one"), QStringLiteral("two"), reason));
    EXPECT_EQ(src().historyRows(free), 0) << "no history without remembered days";
}

// A password change used to guess passwords freely, or to revive a locked account.
TEST_P(LogonRules, PasswordChangeRefusals)
{
    const qint32 id = src().addUser(QStringLiteral("ann"), QStringLiteral("secret"));
    const qint32 locked = src().addUser(QStringLiteral("lee"), QStringLiteral("secret"),
                                        {{QStringLiteral("State"), QStringLiteral("Inactive")}});
    init();
    QString reason;
    // A wrong current password counts as a failed logon: the count becomes 1 and one LogonFailure
    // event is written.
    EXPECT_FALSE(LogonDB::ChangePassword(id, QStringLiteral("guess"), QStringLiteral("new"), reason));
    EXPECT_EQ(reason, u"Current password is not valid");
    EXPECT_EQ(src().value(QStringLiteral("ann"), QStringLiteral("LogonFailCount")), u"1");
    EXPECT_EQ(eventTypes(), QStringList{QStringLiteral("LogonFailure")});
    EXPECT_FALSE(LogonDB::ChangePassword(locked, QStringLiteral("secret"), QStringLiteral("new"), reason));
    EXPECT_EQ(reason, u"The account is not active");
    EXPECT_FALSE(LogonDB::ChangePassword(99, QStringLiteral("secret"), QStringLiteral("new"), reason));
    EXPECT_EQ(reason, u"Could not find the user with UserID=99");
    // An empty new password is refused; the closing logon with 'secret' shows that none of the
    // refused changes was stored.
    EXPECT_FALSE(LogonDB::ChangePassword(id, QStringLiteral("secret"), QString(), reason));
    EXPECT_TRUE(logon(QStringLiteral("ann"), QStringLiteral("secret")).first);
}

// Each policy's candidates tried in the wrong order, or a name taken in another letter case.
TEST_P(LogonRules, UserNamePolicies)
{
    struct Case
    {
        const char *policy;
        QStringList existing;
        const char *expected;
    };
    // Each case lists the names already taken and the name expected next. Default: Ann is taken
    // and 'annl' blocks AnnL regardless of letter case, giving AnnLe. Lastname: after Lee, ALee,
    // AnLee and AnnLee comes AnnLee4. FULLNAME, matched in any case: AnnLee and AnnLee1 are taken,
    // giving AnnLee2. Numeric on an empty table gives 1.
    const Case cases[] = {
        {"", {"Ann", "annl"}, "AnnLe"},
        {"Lastname", {"Lee", "ALee", "AnLee", "AnnLee"}, "AnnLee4"},
        {"FULLNAME", {"AnnLee", "AnnLee1"}, "AnnLee2"},
        {"Numeric", {}, "1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.policy);
        // Each case builds its own source instead of using src(), so earlier cases' users do not
        // collide.
        test::LogonSource source(GetParam());
        source.setOption(QStringLiteral("CreateUsernamePolicy"), QString::fromLatin1(c.policy));
        for (const QString &name : c.existing)
            source.addUser(name, QStringLiteral("x"));
        QString reason;
        ASSERT_TRUE(LogonDB::Init(source.dsn(), {}, reason));
        // The first name has spaces round it: the user name is built from it trimmed, while
        // Firstname keeps the spaces.
        const qint32 id = LogonDB::CreateNewUser(QStringLiteral(" Ann "), QStringLiteral("Lee"), QStringLiteral("pw"), reason);
        EXPECT_GT(id, 0);
        EXPECT_EQ(reason, u"Sucessfully created new user");
        const QStringList names = source.userNames();
        EXPECT_EQ(names.size(), c.existing.size() + 1);
        EXPECT_TRUE(names.contains(QString::fromLatin1(c.expected))) << names.join(u' ').toStdString();
        EXPECT_EQ(source.value(QString::fromLatin1(c.expected), QStringLiteral("Firstname")), u" Ann ");
        Variant record;
        // The account was created with 'pw' and logs on with 'PW', because passwords compare
        // without letter case.
        EXPECT_TRUE(LogonDB::AttemptLogon(QString::fromLatin1(c.expected), QStringLiteral("PW"), record, reason))
            << "a created account can log on";
        ASSERT_FALSE(source.events().isEmpty());
        EXPECT_EQ(source.events().first().type, u"UserCreated");
        // The creation event names the one who created the user.
        EXPECT_TRUE(source.events().first().text.contains(QStringLiteral("by '")));
    }
}

// A name loop that never ends when every candidate is taken.
TEST_P(LogonRules, NameLoopIsBounded)
{
    src().setOption(QStringLiteral("CreateUsernamePolicy"), QStringLiteral("Fullname"));
    src().addUser(QStringLiteral("AnnLee"), QStringLiteral("x"));
    // Takes AnnLee and AnnLee1 up to one below kMaxNameAttempts, so the Fullname policy's
    // candidates run out.
    for (int i = 1; i < LogonDB::kMaxNameAttempts; ++i)
        src().addUser(QStringLiteral("AnnLee%1").arg(i), QStringLiteral("x"));
    init();
    QString reason;
    // CreateNewUser answers 0 when no name is free.
    EXPECT_EQ(LogonDB::CreateNewUser(QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("pw"), reason), 0);
    EXPECT_EQ(reason, u"No free user name was found in 100 tries");
}

// A name with a NUL logging on as the name before it (PostgreSQL cut it there), or names with line
// breaks stored and carried into event texts.
TEST_P(LogonRules, NamesWithControlCharactersNeverReachTheDatabase)
{
    src().addUser(QStringLiteral("alice"), QStringLiteral("pw"), {{QStringLiteral("LogonFailCount"), 0}});
    init();
    // Names containing a NUL, a line break, DEL or U+0085 fail as a plain bad password, write no
    // event and leave alice's count at 0.
    for (const QString &typed : {QStringLiteral("alice") + QChar(0) + QStringLiteral("anything"),
                                 QStringLiteral("alice") + QChar(0), QStringLiteral("alice\n"),
                                 QStringLiteral("al\r\nice"), QStringLiteral("alice\x7f"),
                                 QStringLiteral("alice") + QChar(0x85)}) {
        const auto [ok, reason] = logon(typed, QStringLiteral("pw"));
        EXPECT_FALSE(ok) << typed.toStdString();
        EXPECT_EQ(reason, u"Invalid username/password");
    }
    EXPECT_TRUE(src().events().isEmpty()) << "nothing of such a name reaches an event";
    EXPECT_EQ(src().value(QStringLiteral("alice"), QStringLiteral("LogonFailCount")), u"0");
    EXPECT_TRUE(logon(QStringLiteral("alice"), QStringLiteral("pw")).first);

    // A control character in either the first or the last name refuses the creation, and no user
    // is added.
    const QList<QPair<QString, QString>> people = {{QStringLiteral("Bo\nb"), QStringLiteral("Day")},
                                                   {QStringLiteral("Bob"), QStringLiteral("Da") + QChar(0) + u'y'},
                                                   {QStringLiteral("Bob\t"), QStringLiteral("Day")}};
    for (const auto &[first, last] : people) {
        QString reason;
        EXPECT_EQ(LogonDB::CreateNewUser(first, last, QStringLiteral("pw"), reason), 0) << (first + last).toStdString();
        EXPECT_EQ(reason, u"A name cannot hold a control character");
    }
    EXPECT_EQ(src().userNames(), QStringList{QStringLiteral("alice")});
}

// Deleting with an invalid ID, or a deletion leaving no trace of who did it.
TEST_P(LogonRules, DeleteUser)
{
    const qint32 id = src().addUser(QStringLiteral("ann"), QStringLiteral("secret"));
    src().addUser(QStringLiteral("admin"), QStringLiteral("pw"));
    init();
    QString reason;
    // 0 and negative IDs get their own reason, while the unknown positive ID 77 fails as a delete
    // error.
    for (qint32 invalid : {0, -3}) {
        EXPECT_FALSE(LogonDB::DeleteUser(invalid, reason));
        EXPECT_EQ(reason, u"Invalid UserID");
    }
    EXPECT_FALSE(LogonDB::DeleteUser(77, reason));
    EXPECT_EQ(reason, u"Record could not be deleted from database");
    // Logging on as admin first makes admin the one that the deletion event names.
    ASSERT_TRUE(logon(QStringLiteral("admin"), QStringLiteral("pw")).first);
    EXPECT_TRUE(LogonDB::DeleteUser(id, reason));
    EXPECT_EQ(reason, u"");
    EXPECT_EQ(src().userNames(), QStringList{QStringLiteral("admin")});
    EXPECT_EQ(src().events().last().text, QStringLiteral("User account deleted, UserID = '%1', by 'admin'").arg(id));
}

// Work done on another connection's rows, or a failed start reported as success.
TEST_P(LogonRules, StartAndRelease)
{
    src().addUser(QStringLiteral("ann"), QStringLiteral("secret"));
    QString reason;
    EXPECT_FALSE(LogonDB::Init(QStringLiteral("NoSuchSource"), {}, reason));
    EXPECT_EQ(reason, u"Could not access DSN=NoSuchSource");
    // Naming a server gives the 462 CreateObject error text, with the DSN appended after a CR LF.
    EXPECT_FALSE(LogonDB::Init(src().dsn(), QStringLiteral("elsewhere.invalid"), reason));
    EXPECT_TRUE(reason.startsWith(QStringLiteral("Error 462 CreateObject('HVdb2.Data', 'elsewhere.invalid'): ")));
    EXPECT_TRUE(reason.endsWith(QStringLiteral("\r\nDSN=") + src().dsn()));
    init();
    // ReleaseData drops this thread's data, so the next logon cannot reach the Users table until
    // Init runs again.
    LogonDB::ReleaseData();
    EXPECT_EQ(logon(QStringLiteral("ann"), QStringLiteral("secret")).second, u"Could not access the Users table");
    init();
    EXPECT_TRUE(logon(QStringLiteral("ann"), QStringLiteral("secret")).first);
}

// The system-user logon taken for any account, or for a name the caller chose.
TEST_P(LogonRules, SystemUserLogon)
{
    src().addUser(QStringLiteral("worker"), QStringLiteral("pw"), {{QStringLiteral("SystemLogon"), 1}});
    src().addUser(QStringLiteral("plain"), QStringLiteral("pw"));
    init();
    Variant record;
    QString reason;
    // setSystemUserName sets the name that AttemptSystemLogon uses; only 'worker', marked
    // SystemLogon = 1, is accepted.
    LogonDB::setSystemUserName(QStringLiteral("worker"));
    EXPECT_TRUE(LogonDB::AttemptSystemLogon(record, reason));
    LogonDB::setSystemUserName(QStringLiteral("plain"));
    EXPECT_FALSE(LogonDB::AttemptSystemLogon(record, reason));
    EXPECT_EQ(reason, u"Invalid username/password");
    // Cleared at the end, so the name does not stay set for later tests.
    LogonDB::setSystemUserName({});
}

// State leaking between threads.
TEST_P(LogonRules, EachThreadHasItsOwnState)
{
    src().addUser(QStringLiteral("ann"), QStringLiteral("secret"));
    init();
    // The main thread's failure sets its own state, which the other thread must not see.
    logon(QStringLiteral("ann"), QStringLiteral("wrong"));
    bool ok = true;
    QString reason = QStringLiteral("unset");
    std::thread([&] {
        Variant record;
        // This thread never ran Init, so the logon fails and reason is set to empty, replacing
        // 'unset'.
        ok = LogonDB::AttemptLogon(QStringLiteral("ann"), QStringLiteral("secret"), record, reason);
    }).join();
    EXPECT_FALSE(ok);
    EXPECT_EQ(reason, u"") << "a thread that never started has no reason yet";
}

// A trigger that does, in the same transaction as a row the rules write,
// what another process's logon would commit at that moment.
void raceOn(test::LogonSource &source, const char *name, const char *table, const char *when, const char *action)
{
    // Makes a trigger that fires after an insert into table when the condition holds, and runs
    // action in the same transaction. PostgreSQL needs a function named name_fn as well as the
    // trigger, while SQLite takes the action inline. The strings are pasted into the SQL as given.
    auto c = source.db().connect();
    const QString n = QString::fromLatin1(name);
    if (source.db().engine() == test::TestEngine::PostgreSQL) {
        c->execute(QStringLiteral("CREATE FUNCTION %1_fn() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN %2; "
                                  "RETURN NEW; END$$")
                       .arg(n, QString::fromLatin1(action)));
        c->execute(QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON \"%2\" FOR EACH ROW WHEN (%3) "
                                  "EXECUTE FUNCTION %1_fn()")
                       .arg(n, QString::fromLatin1(table), QString::fromLatin1(when)));
    } else {
        c->execute(QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON \"%2\" WHEN %3 BEGIN %4; END")
                       .arg(n, QString::fromLatin1(table), QString::fromLatin1(when), QString::fromLatin1(action)));
    }
}

// Parallel guessing: a failure counted by another process between this
// attempt's read of the row and its write was lost (the row written back as
// read + 1, its refusal swallowed), and the limit it crossed went unnoticed.
TEST_P(LogonRules, AFailureCountedMeanwhileIsKept)
{
    // Limit 3 with 1 failure stored; the trigger adds one more whenever a LogonFailure event is
    // inserted. This attempt's own failure plus the trigger's make 3, which reaches the limit and
    // gives exactly one lock-out event.
    src().setOption(QStringLiteral("HackerProtectCount"), QStringLiteral("3"));
    src().addUser(QStringLiteral("ann"), QStringLiteral("secret"), {{QStringLiteral("LogonFailCount"), 1}});
    raceOn(src(), "other_guess", "Events", "NEW.\"Type\" = 'LogonFailure'",
           "UPDATE \"Users\" SET \"LogonFailCount\" = \"LogonFailCount\" + 1 WHERE \"Name\" = 'ann'");
    init();
    EXPECT_FALSE(logon(QStringLiteral("ann"), QStringLiteral("guess")).first);
    EXPECT_EQ(src().value(QStringLiteral("ann"), QStringLiteral("LogonFailCount")), u"3") << "both failures count";
    EXPECT_EQ(src().value(QStringLiteral("ann"), QStringLiteral("State")), u"Inactive");
    EXPECT_EQ(eventTypes().count(QStringLiteral("HackerProtect")), 1);
}

// Two processes crossing the limit at once each logged a lock-out: only the
// failure whose write de-activated the account says so.
TEST_P(LogonRules, OnlyTheFailureThatLocksTheAccountLogsIt)
{
    // Limit 2 with 1 failure stored; the trigger's update both counts and locks. The final count
    // is 1 + 1 + this attempt's 1 = 3, and this attempt logs no lock-out of its own.
    src().setOption(QStringLiteral("HackerProtectCount"), QStringLiteral("2"));
    src().addUser(QStringLiteral("ann"), QStringLiteral("secret"), {{QStringLiteral("LogonFailCount"), 1}});
    // The other process's failure is the second one: it locks the account (and logs that itself).
    raceOn(src(), "other_lock", "Events", "NEW.\"Type\" = 'LogonFailure'",
           "UPDATE \"Users\" SET \"LogonFailCount\" = \"LogonFailCount\" + 1, \"State\" = 'Inactive' "
           "WHERE \"Name\" = 'ann'");
    init();
    EXPECT_FALSE(logon(QStringLiteral("ann"), QStringLiteral("guess")).first);
    EXPECT_EQ(src().value(QStringLiteral("ann"), QStringLiteral("LogonFailCount")), u"3");
    EXPECT_EQ(src().value(QStringLiteral("ann"), QStringLiteral("State")), u"Inactive");
    EXPECT_FALSE(eventTypes().contains(QStringLiteral("HackerProtect")));
}

// A password change that lost the race to a failed logon of the same account
// answered "Database update failed" instead of trying again.
TEST_P(LogonRules, APasswordChangeMeetingAFailedLogonTriesAgain)
{
    // The trigger counts a failure whenever a PasswordHistory row is inserted, so the user row
    // changes under the password change.
    const qint32 id = src().addUser(QStringLiteral("ann"), QStringLiteral("current"),
                                    {{QStringLiteral("PasswordRemember"), 30}});
    // Between reading the row and writing it: another process's failed logon.
    raceOn(src(), "other_failure", "PasswordHistory", "1 = 1",
           "UPDATE \"Users\" SET \"LogonFailCount\" = COALESCE(\"LogonFailCount\", 0) + 1 "
           "WHERE \"Name\" = 'ann'");
    init();
    QString reason;
    // The change succeeds on a later try, and one failure and one history row are what remain.
    EXPECT_TRUE(LogonDB::ChangePassword(id, QStringLiteral("current"), QStringLiteral("fresh"), reason));
    EXPECT_EQ(reason, u"Password changed sucessfully");
    EXPECT_EQ(src().value(QStringLiteral("ann"), QStringLiteral("LogonFailCount")), u"1") << "the failure stays counted";
    EXPECT_EQ(src().historyRows(id), 1);
    EXPECT_TRUE(logon(QStringLiteral("ann"), QStringLiteral("fresh")).first);
}

// A right password whose row was read just before another process locked the
// account logged on all the same (its refused write-back went unnoticed); a
// failure counted meanwhile without a lock-out must not refuse it.
TEST_P(LogonRules, ALockOutAfterTheReadRefusesTheRightPassword)
{
    // count only adds a failure, while lock adds one and de-activates the account; %1 takes the
    // user name.
    const char *const count = "UPDATE \"Users\" SET \"LogonFailCount\" = \"LogonFailCount\" + 1 WHERE \"Name\" = '%1'";
    const char *const lock = "UPDATE \"Users\" SET \"LogonFailCount\" = \"LogonFailCount\" + 1, "
                             "\"State\" = 'Inactive' WHERE \"Name\" = '%1'";
    struct Case
    {
        const char *name;
        const char *password; // "" : blank, a new one chosen at the prompt
        int lifetime;
        const char *meanwhile;
        bool ok;
        const char *reason;
        const char *state;
        const char *failCount;
    };
    // In the lock cases, the other process's lock refuses the right password, the count is 1 + 1 =
    // 2 and no LogonLastDate is set. In the count cases, the logon succeeds, reports the 2
    // failures and resets the count to 0. A lifetime of 2 brings the days-left warning in place of
    // the failures report.
    const Case cases[] = {
        {"plain", "pw", 0, lock, false, "Invalid username/password", "Inactive", "2"},
        {"plaincount", "pw", 0, count, true, "2 previous unsuccessful logins to this account", "Active", "0"},
        {"expiring", "pw", 2, lock, false, "Invalid username/password", "Inactive", "2"},
        {"expiringcount", "pw", 2, count, true, "1 days left until password expires", "Active", "0"},
        {"blank", "", 0, lock, false, "Invalid username/password", "Inactive", "2"},
        {"blankcount", "", 0, count, true, "2 previous unsuccessful logins to this account", "Active", "0"},
    };
    for (const Case &c : cases)
        src().addUser(QString::fromLatin1(c.name), QString::fromLatin1(c.password),
                      {{QStringLiteral("LogonFailCount"), 1}, {QStringLiteral("PasswordLifetime"), c.lifetime}});
    init();
    // A second connection, which commits as the other process.
    auto other = src().db().connect();
    for (const Case &c : cases) {
        const QString name = QString::fromLatin1(c.name);
        SCOPED_TRACE(c.name);
        // The rules ask the clock first after reading the row: the other process commits then.
        bool fired = false;
        // The first clock call after the row is read runs the other connection's update; later
        // calls only return now.
        LogonDB::setClock([&] {
            if (!fired) {
                fired = true;
                other->execute(QString::fromLatin1(c.meanwhile).arg(name));
            }
            return src().now;
        });
        // The blank-password cases choose 'chosen' at the prompt.
        LogonDB::setExpiredPasswordPrompt([](const QString &old) {
            QString reason;
            return LogonDB::SetNewPassword(old, QStringLiteral("chosen"), reason);
        });
        const auto [ok, reason] = logon(name, QString::fromLatin1(c.password));
        // Back to a plain clock, so no later call fires the update.
        LogonDB::setClock([&] { return src().now; });
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(reason, QString::fromLatin1(c.reason));
        EXPECT_EQ(src().value(name, QStringLiteral("State")), QString::fromLatin1(c.state));
        EXPECT_EQ(src().value(name, QStringLiteral("LogonFailCount")), QString::fromLatin1(c.failCount));
        EXPECT_EQ(src().value(name, QStringLiteral("LogonLastDate")).isEmpty(), !c.ok);
        // An empty password field marks the blank cases, whose chosen password is stored only on
        // success.
        if (*c.password == 0)
            EXPECT_EQ(src().value(name, QStringLiteral("Password")).isEmpty(), !c.ok)
                << "the password chosen at the prompt goes with the success";
    }
    LogonDB::setExpiredPasswordPrompt({});
    // A refused success leaves the account as the lock-out left it; the chosen password now logs on.
    EXPECT_FALSE(logon(QStringLiteral("plain"), QStringLiteral("pw")).first);
    EXPECT_TRUE(logon(QStringLiteral("blankcount"), QStringLiteral("chosen")).first);
}

// Two creations of the same name at once: the one that lost the race answered
// "Database update failed" instead of taking the next free name.
TEST_P(LogonRules, ACreationThatLosesItsNameTakesTheNext)
{
    init();
    QString reason;
    // Draws the first key, so that the next draw updates the counter row.
    ASSERT_GT(LogonDB::CreateNewUser(QStringLiteral("Cy"), QStringLiteral("Dee"), QStringLiteral("pw"), reason), 0);
    // Between the name's check and the row's insert: another process creates "Ann".
    auto c = src().db().connect();
    // The trigger fires on the UniqueID update that draws a UserID and inserts 'Ann' with ID 900
    // if absent. The creation must then move on to AnnL, the next default-policy candidate.
    if (src().db().engine() == test::TestEngine::PostgreSQL) {
        c->execute("CREATE FUNCTION other_create_fn() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN "
                   "INSERT INTO \"Users\" (\"UserID\", \"Name\") SELECT 900, 'Ann' WHERE NOT EXISTS "
                   "(SELECT 1 FROM \"Users\" WHERE \"Name\" = 'Ann'); RETURN NEW; END$$");
        c->execute("CREATE TRIGGER other_create AFTER UPDATE ON \"UniqueID\" FOR EACH ROW "
                   "WHEN (NEW.\"UniqueName\" = 'UserID') EXECUTE FUNCTION other_create_fn()");
    } else {
        c->execute("CREATE TRIGGER other_create AFTER UPDATE ON \"UniqueID\" WHEN NEW.\"UniqueName\" = 'UserID' "
                   "BEGIN INSERT INTO \"Users\" (\"UserID\", \"Name\") SELECT 900, 'Ann' WHERE NOT EXISTS "
                   "(SELECT 1 FROM \"Users\" WHERE \"Name\" = 'Ann'); END");
    }
    const qint32 id = LogonDB::CreateNewUser(QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("pw"), reason);
    EXPECT_GT(id, 0);
    EXPECT_EQ(reason, u"Sucessfully created new user");
    EXPECT_TRUE(src().userNames().contains(QStringLiteral("AnnL"))) << src().userNames().join(u' ').toStdString();
    EXPECT_TRUE(logon(QStringLiteral("AnnL"), QStringLiteral("pw")).first);
}


// Parallel guessers on one account: each failure they count changed the row,
// so the password change's write-back of the whole row lost to them until it
// gave up with "Database update failed".
TEST_P(LogonRules, APasswordChangeAmidParallelGuessesIsStored)
{
    const qint32 id = src().addUser(QStringLiteral("ann"), QStringLiteral("pw0"),
                                    {{QStringLiteral("PasswordRemember"), 30}});
    // Lock-out is off, so the guesses never de-activate the account and the changes can go on.
    src().setOption(QStringLiteral("HackerProtectCount"), QStringLiteral("0")); // no lock-out
    std::atomic<bool> stop{false};
    std::atomic<int> guesses{0};
    std::vector<std::thread> guessers;
    // Six guesser threads each open their own LogonDB with the lowest hash cost and fail on 'ann'
    // until stopped. Meanwhile this thread changes the password ten times, each time from pw i to
    // pw i+1.
    for (int g = 0; g < 6; ++g)
        guessers.emplace_back([&] {
            LogonDB::setHashCost(PasswordHash::Cost::minimum());
            QString reason;
            if (!LogonDB::Init(src().dsn(), {}, reason))
                return;
            while (!stop) {
                Variant record;
                LogonDB::AttemptLogon(QStringLiteral("ann"), QStringLiteral("wrong"), record, reason);
                // Counted after each attempt returns; the threads are joined before the total is
                // read.
                ++guesses;
            }
            LogonDB::ReleaseData();
        });
    init();
    QStringList refused;
    constexpr int kChanges = 10;
    for (int i = 0; i < kChanges; ++i) {
        QString reason;
        if (!LogonDB::ChangePassword(id, QStringLiteral("pw%1").arg(i), QStringLiteral("pw%1").arg(i + 1), reason))
            refused.append(QStringLiteral("%1: %2").arg(i).arg(reason));
    }
    stop = true;
    for (auto &t : guessers)
        t.join();
    EXPECT_TRUE(refused.isEmpty()) << refused.join(u'\n').toStdString();
    EXPECT_GT(guesses.load(), 0);
    EXPECT_EQ(src().value(QStringLiteral("ann"), QStringLiteral("LogonFailCount")), QString::number(guesses.load()))
        << "every failure stays counted";
    EXPECT_TRUE(logon(QStringLiteral("ann"), QStringLiteral("pw%1").arg(kChanges)).first);
}

// A password change the server refused on a conflict with another
// transaction (a deadlock, a serialisation failure) was reported at once; it
// is tried again, a bounded number of times.
TEST_P(LogonRules, APasswordWriteRefusedOnAConflictIsTriedAgain)
{
    if (src().db().engine() != test::TestEngine::PostgreSQL)
        GTEST_SKIP() << "SQLite queues its writers: a conflict there is a busy wait, not a refusal";
    const qint32 id = src().addUser(QStringLiteral("ann"), QStringLiteral("current"));
    // The server refuses the first `refusals` writes of a password as it would the loser of a deadlock.
    auto c = src().db().connect();
    // password_writes counts each attempted password write, and refuse_fn raises deadlock_detected
    // while that count is at most the number held in refusals.
    c->execute("CREATE SEQUENCE password_writes");
    c->execute("CREATE TABLE refusals (n INTEGER)");
    c->execute("CREATE FUNCTION refuse_fn() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN "
               "IF nextval('password_writes') <= (SELECT n FROM refusals) THEN "
               "RAISE EXCEPTION 'deadlock detected' USING ERRCODE = 'deadlock_detected'; END IF; RETURN NEW; END$$");
    // Only updates that change Password go through the trigger, so fail-count writes are not
    // counted.
    c->execute("CREATE TRIGGER refuse BEFORE UPDATE ON \"Users\" FOR EACH ROW "
               "WHEN (NEW.\"Password\" IS DISTINCT FROM OLD.\"Password\") EXECUTE FUNCTION refuse_fn()");
    init();
    struct Case
    {
        int refusals;
        bool ok;
        const char *reason;
        int writes; // tried
    };
    // With 2 refusals, writes 1 and 2 fail and the third stores. With 100 refusals, the change
    // gives up after 5 writes with Database update failed.
    const Case cases[] = {{2, true, "Password changed sucessfully", 3},
                          {100, false, "Database update failed", 5}};
    QString password = QStringLiteral("current");
    for (const Case &k : cases) {
        // setval with false makes the next nextval return 1, which restarts the count for each
        // case.
        c->execute(QStringLiteral("DELETE FROM refusals; INSERT INTO refusals VALUES (%1); "
                                  "SELECT setval('password_writes', 1, false)")
                       .arg(k.refusals));
        QString reason;
        EXPECT_EQ(LogonDB::ChangePassword(id, password, QStringLiteral("fresh%1").arg(k.refusals), reason), k.ok);
        EXPECT_EQ(reason, QString::fromLatin1(k.reason));
        odbc::OdbcStatement writes(*c);
        // last_value is the number of writes tried in this case.
        writes.executeDirect(QStringLiteral("SELECT last_value FROM password_writes"));
        ASSERT_TRUE(writes.fetch());
        EXPECT_EQ(writes.integer(1).value_or(0), k.writes);
        // Carried forward, so the next case and the final logon use the password actually stored.
        if (k.ok)
            password = QStringLiteral("fresh%1").arg(k.refusals);
    }
    EXPECT_TRUE(logon(QStringLiteral("ann"), password).first);
}

// Instantiates the LogonRules tests with the engine parameters that HV_INSTANTIATE_ENGINE_TESTS
// supplies.
HV_INSTANTIATE_ENGINE_TESTS(LogonRules);

} // namespace
