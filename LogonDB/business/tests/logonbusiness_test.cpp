/*
 * Tests the logon component against a fresh test database on each engine. Each test gets a
 * component created after the settings point at that database and password hashing is made cheap.
 * Small helpers create the test account, log on, run SQL and read back one value, so each test can
 * check both the answers and the rows that were written. The tests cover failed construction,
 * failure counting and lock-out, expiry and lifetimes, blank passwords, password history, name
 * policies and names holding control characters.
 */
#include "LogonDB/business/businessrules.h"
#include "platform/odbc/odbcstatement.h"
#include "platform/password/passwordhash.h"
#include "platform/settings/settingsstore.h"
#include "testsupport/sandbox.h"
#include "testsupport/testdatabase.h"
#include "platform/values/conversion.h"
#include "platform/values/error.h"

#include <gtest/gtest.h>

using namespace hv;
using hv::logon::BusinessRules;

namespace {

// Parameterised over database engines by the instantiation at the end of the file, so every test
// runs once per engine on its own database.
class LogonTest : public test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skipped or failed base setup leaves the component unbuilt, and the test body then does
        // not run against a database that is not there.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The settings must be in place before the component is made, because its constructor
        // already creates its data object (the failed-creation test below shows this).
        test::useDatabaseSettings("HVLogonDB", db());
        test::useCheapPasswordHashes();
        // A construction failure does not throw; it only shows in currentError, which is checked
        // on the next line.
        logon = std::make_unique<BusinessRules>();
        ASSERT_EQ(currentError().number, 0);
    }

    // A new account for Ann Lee with the given password; returns its logon name.
    QString createAnn(const QString &password = QStringLiteral("Secret"))
    {
        // The answer is a Variant holding a recordset of the new row; its Name column is the logon
        // name that the naming policy chose ("Lee" under the default policy).
        auto rs = logon->CreateNewUser(db().dsn(), "Ann", "Lee", password).objectAs<Recordset>();
        return cstr(rs->value("Name"));
    }

    qint32 logOn(const QString &name, const QString &password)
    {
        std::shared_ptr<Recordset> record;
        // The recordset is thrown away; only the numeric result counts, and after earlier failures
        // a success answers how many failures came before it.
        return logon->ValidLogon(db().dsn(), name, password, record).toLong();
    }

    void execute(const QString &sql) { db().connect()->execute(sql); }
    QString value(const QString &sql)
    {
        auto c = db().connect();
        odbc::OdbcStatement s(*c);
        s.executeDirect(sql);
        s.fetch();
        // Only the first column of the first row is read; a SQL NULL comes back as the text
        // "NULL", which the tests compare against.
        return s.text(1).value_or(QStringLiteral("NULL"));
    }

    std::unique_ptr<BusinessRules> logon;
};

} // namespace

// Runs without any test database: the data server is pointed at a host that cannot be reached, so
// the data object is never made.
TEST(LogonFrame, AFailedCreationExplainsItself)
{
    // The setting is written into a new sandbox folder, so it never reaches the real configuration
    // of the machine.
    qputenv("XDG_CONFIG_HOME", test::Sandbox::newFolder("config").toUtf8());
    SettingsStore::saveSetting("HVLogonDB", "Database", "ServerLogonDBdata", "far.example.org");
    BusinessRules logon;
    EXPECT_EQ(currentError().number, errnum::RemoteServerUnavailable);
    EXPECT_EQ(currentError().description,
              "Error doing CreateObject('HVlogonDBdata.DataRules', ServerLogonDBdata) in HVlogonDBbusiness\r\n"
              "The remote server machine does not exist or is unavailable");
    std::shared_ptr<Recordset> record;
    // Without a data object a logon still answers LogonFailed instead of stopping.
    EXPECT_EQ(logon.ValidLogon("db", "ann", "pw", record).toLong(), BusinessRules::LogonFailed);
    // tryStep answers false because GetEvents raised an error; that error is ObjectNotSet.
    EXPECT_FALSE(tryStep([&] { logon.GetEvents("db", ""); }));
    EXPECT_EQ(currentError().number, errnum::ObjectNotSet);
}

TEST_P(LogonTest, LogonChecksAccountAndPasswordAndCountsFailures)
{
    const QString name = createAnn();
    EXPECT_EQ(name, "Lee");
    // The password is stored as an Argon2id hash, never as the typed text.
    EXPECT_TRUE(value("SELECT \"Password\" FROM \"Users\"").startsWith("$argon2id$"));

    std::shared_ptr<Recordset> record;
    // Both the name and the password match without regard to letter case: "lee" and "SECRET" open
    // "Lee" with "Secret".
    EXPECT_EQ(logon->ValidLogon(db().dsn(), "lee", "SECRET", record).toLong(), BusinessRules::LogonOK);
    ASSERT_TRUE(record);
    EXPECT_EQ(cstr(record->value("Name")), "Lee");
    // The recordset handed back is read-only.
    EXPECT_EQ(record->lockType(), adLockReadOnly);

    EXPECT_EQ(logOn(name, "wrong"), BusinessRules::LogonFailed);
    EXPECT_EQ(logOn(name, "wrong again"), BusinessRules::LogonFailed);
    // After two failures a success answers 2 instead of LogonOK and resets the stored count to 0.
    EXPECT_EQ(logOn(name, "Secret"), 2) << "success after two failures";
    EXPECT_EQ(value("SELECT \"LogonFailCount\" FROM \"Users\""), "0");
    EXPECT_EQ(logOn("nobody", "Secret"), BusinessRules::LogonFailed);
    // An unknown name is logged as an event with Code 0.
    EXPECT_EQ(value("SELECT \"Code\" FROM \"Events\" WHERE \"Text\" LIKE '%nobody%'").toDouble(), 0);
    EXPECT_EQ(value("SELECT COUNT(*) FROM \"Events\" WHERE \"Text\" LIKE '%ecret%' OR \"Text\" LIKE '%wrong%'"), "0")
        << "no typed password is ever logged";
}

// The configured number of failures in a row de-activates the account.
TEST_P(LogonTest, RepeatedFailuresLockTheAccount)
{
    const QString name = createAnn();
    // Five failures in a row reach the lock-out limit.
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(logOn(name, "guess"), BusinessRules::LogonFailed);
    EXPECT_EQ(value("SELECT \"Active\" FROM \"Users\""), "0");
    EXPECT_EQ(value("SELECT \"Text\" FROM \"Events\" WHERE \"Type\" = 'HackerProtect'"),
              "User account de-activated, username = 'Lee', logon failures = '5'");
    EXPECT_EQ(value("SELECT COUNT(*) FROM \"Events\" WHERE \"Type\" = 'LogonFailure'"), "5");
    // A locked account refuses even the right password, and that attempt still counts: the count
    // reaches 6, yet only one HackerProtect event is written.
    EXPECT_EQ(logOn(name, "Secret"), BusinessRules::LogonFailed) << "the right password does not open a locked account";
    EXPECT_EQ(value("SELECT COUNT(*) FROM \"Events\" WHERE \"Type\" = 'HackerProtect'"), "1");
    EXPECT_EQ(value("SELECT \"LogonFailCount\" FROM \"Users\""), "6");
}

TEST_P(LogonTest, ExpiryLifetimeAndBlankPasswords)
{
    const QString name = createAnn();
    // The dates are written as text in the form the tables store them.
    const QString today = Date::today().toDateTime().toString("yyyy-MM-dd HH:mm:ss");
    const QString yesterday = Date::today().addDays(-1).toDateTime().toString("yyyy-MM-dd HH:mm:ss");
    execute(QStringLiteral("UPDATE \"Users\" SET \"ExpiryDate\" = '%1'").arg(today));
    // An expiry date of today at midnight still admits a logon for the rest of that day.
    EXPECT_EQ(logOn(name, "Secret"), BusinessRules::LogonOK) << "usable through its whole last day";
    execute(QStringLiteral("UPDATE \"Users\" SET \"ExpiryDate\" = '%1'").arg(yesterday));
    EXPECT_EQ(logOn(name, "Secret"), BusinessRules::LogonFailed);
    // The earlier failure is reset so that the next result is the expiry alone; a lifetime of 1
    // with a change three days ago has run out.
    execute(QStringLiteral("UPDATE \"Users\" SET \"ExpiryDate\" = NULL, \"LogonFailCount\" = 0, "
                           "\"PasswordLifetime\" = 1, \"PasswordChangeDate\" = '%1'")
                .arg(Date::today().addDays(-3).toDateTime().toString("yyyy-MM-dd HH:mm:ss")));
    EXPECT_EQ(logOn(name, "Secret"), BusinessRules::LogonPasswordExpired);

    // A NULL password stands for a blank one that has no lifetime.
    execute("UPDATE \"Users\" SET \"Password\" = NULL, \"PasswordChangeDate\" = NULL, \"PasswordLifetime\" = 0");
    EXPECT_EQ(logOn(name, "x"), BusinessRules::LogonFailed);
    // The answer is 1 because the "x" attempt before it was counted as a failure.
    EXPECT_EQ(logOn(name, ""), 1) << "a blank password fits only the empty text";
    EXPECT_NE(value("SELECT \"PasswordChangeDate\" FROM \"Users\""), "NULL") << "its lifetime starts at first use";
}

// A blank password that an administrator set must never serve as a lasting
// password: it opens only the change, and only a non-blank one replaces it.
TEST_P(LogonTest, AnAdministratorsBlankMustBeChanged)
{
    const QString name = createAnn();
    // expiredBlank() is a stored marker for a blank that an administrator set; it is not a hash of
    // any typed text.
    execute(QStringLiteral("UPDATE \"Users\" SET \"Password\" = '%1'").arg(PasswordHash::expiredBlank()));
    EXPECT_EQ(logOn(name, "Secret"), BusinessRules::LogonFailed);
    std::shared_ptr<Recordset> record;
    // The record returned here is the one ChangePassword needs.
    ASSERT_EQ(logon->ValidLogon(db().dsn(), name, "", record).toLong(), BusinessRules::LogonPasswordExpired);
    EXPECT_EQ(value("SELECT \"Password\" FROM \"Users\""), PasswordHash::expiredBlank()) << "not re-hashed";
    // A new password of blanks only is refused, and the marker stays in place.
    EXPECT_EQ(logon->ChangePassword(db().dsn(), record, "", "  ").toLong(), BusinessRules::PasswordInvalid);
    EXPECT_EQ(logOn(name, ""), BusinessRules::LogonPasswordExpired);
    EXPECT_EQ(logon->ChangePassword(db().dsn(), record, "", "Fresh").toLong(), BusinessRules::LogonOK);
    EXPECT_EQ(logOn(name, "fresh"), BusinessRules::LogonOK);
    EXPECT_EQ(logOn(name, ""), BusinessRules::LogonFailed);
}

TEST_P(LogonTest, PasswordChangesKeepAHistory)
{
    const QString name = createAnn("first");
    // History entries are kept for the remembered period, so reusing a recent password is refused.
    execute("UPDATE \"Users\" SET \"PasswordRemember\" = 30");
    std::shared_ptr<Recordset> record;
    ASSERT_EQ(logon->ValidLogon(db().dsn(), name, "first", record).toLong(), BusinessRules::LogonOK);
    // A wrong old password is refused, and it also counts as a failed logon.
    EXPECT_EQ(logon->ChangePassword(db().dsn(), record, "wrong", "second").toLong(), BusinessRules::PasswordInvalid);
    EXPECT_EQ(logon->ChangePassword(db().dsn(), record, "first", "second").toLong(), BusinessRules::LogonOK);
    EXPECT_EQ(logOn(name, "second"), 1) << "the wrong old password counted as a failed logon";
    // The old password no longer opens the account, and this failure is counted too, so the next
    // success answers 1 again.
    EXPECT_EQ(logOn(name, "first"), BusinessRules::LogonFailed);
    EXPECT_EQ(logOn(name, "second"), 1);

    EXPECT_EQ(logon->ChangePassword(db().dsn(), record, "second", "third").toLong(), BusinessRules::LogonOK);
    // History matching also ignores letter case: "SECOND" counts as "second".
    EXPECT_EQ(logon->ChangePassword(db().dsn(), record, "third", "SECOND").toLong(), BusinessRules::PasswordUsedBefore);
    // One history row for each change that succeeded.
    EXPECT_EQ(value("SELECT COUNT(*) FROM \"PasswordHistory\""), "2");

    // Entries older than the remembered period go, and their passwords may return.
    execute("UPDATE \"PasswordHistory\" SET \"PasswordDate\" = '2000-01-01 00:00:00'");
    // Entries older than the period are deleted when the next change is made.
    EXPECT_EQ(logon->ChangePassword(db().dsn(), record, "third", "second").toLong(), BusinessRules::LogonOK);
    EXPECT_EQ(value("SELECT COUNT(*) FROM \"PasswordHistory\""), "1");
    // The one row left is the new "second", and it is stored hashed, not as the typed text.
    EXPECT_FALSE(value("SELECT \"Password\" FROM \"PasswordHistory\"").contains("second"));
}

TEST_P(LogonTest, NewUsersGetTheNextFreeNameOfThePolicy)
{
    const struct
    {
        const char *policy;
        QStringList names;
    } cases[] = {
        {"", {"Lee", "LeeA", "LeeAn", "LeeAnn", "LeeAnn4"}},
        {"fullname", {"AnnLee", "AnnLee1", "AnnLee2"}},
        {"Firstname", {"Ann", "AnnL", "AnnLe", "AnnLee", "AnnLee4"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.policy);
        execute("DELETE FROM \"Users\"");
        // The naming policy is an option row; each case clears the users first so that the
        // sequence starts again.
        logon->SetDBoption(db().dsn(), Variant("Policy"), Variant("CreateUsername"), Variant(c.policy));
        QStringList made;
        for (int i = 0; i < c.names.size(); ++i) {
            // The spaces around " Ann " are trimmed; none of the names made contains them.
            auto rs = logon->CreateNewUser(db().dsn(), " Ann ", "Lee", "pw").objectAs<Recordset>();
            made << cstr(rs->value("Name"));
        }
        EXPECT_EQ(made, c.names);
    }
    execute("DELETE FROM \"Users\"");
    logon->SetDBoption(db().dsn(), Variant("Policy"), Variant("CreateUsername"), Variant("Numeric"));
    logon->SetDBoption(db().dsn(), Variant("Policy"), Variant("UsernameLetter"), Variant("U"));
    auto rs = logon->CreateNewUser(db().dsn(), "Ann", "Lee", "pw").objectAs<Recordset>();
    const qint32 id = rs->value("UserID").toLong();
    // Under the numeric policy the name is the configured letter followed by one less than the new
    // UserID.
    EXPECT_EQ(cstr(rs->value("Name")), QStringLiteral("U%1").arg(id - 1));
    EXPECT_EQ(cstr(rs->value("Firstname")), "Ann");
    EXPECT_EQ(value(QStringLiteral("SELECT \"Active\" FROM \"Users\" WHERE \"UserID\" = %1").arg(id)), "1");
    // The new account is active, and its password matches without regard to letter case.
    EXPECT_EQ(logOn(QStringLiteral("U%1").arg(id - 1), "PW"), BusinessRules::LogonOK);
}

// Guards against a name with a NUL logging on as the name before it (PostgreSQL cut it there), and names
// with line breaks stored and carried into event texts.
TEST_P(LogonTest, NamesWithControlCharactersNeverReachTheDatabase)
{
    const QString name = createAnn();
    const QString events = value("SELECT COUNT(*) FROM \"Events\"");
    const QString failures = value("SELECT \"LogonFailCount\" FROM \"Users\"");
    // The names hold NUL (with and without text after it), line feed, CR LF, tab, and U+0085.
    for (const QString &typed : {name + QChar(0) + QStringLiteral("anything"), name + QChar(0), name + u'\n',
                                 QStringLiteral("Lee\r\nX"), name + u'\t', name + QChar(0x85)}) {
        EXPECT_EQ(logOn(typed, "Secret"), BusinessRules::LogonFailed) << typed.toStdString();
        // Such a name fails like an unknown one, with no error raised.
        EXPECT_EQ(currentError().number, 0);
    }
    // Neither a failure count nor an event is written for these names.
    EXPECT_EQ(value("SELECT \"LogonFailCount\" FROM \"Users\""), failures);
    EXPECT_EQ(value("SELECT COUNT(*) FROM \"Events\""), events) << "nothing of such a name reaches an event";
    EXPECT_EQ(logOn(name, "Secret"), BusinessRules::LogonOK);

    const QList<QPair<QString, QString>> people = {{QStringLiteral("Bo\nb"), QStringLiteral("Day")},
                                                   {QStringLiteral("Bob"), QStringLiteral("Da") + QChar(0) + u'y'},
                                                   {QStringLiteral("Bob"), QStringLiteral("Day\x7f")}};
    for (const auto &[first, last] : people) {
        // A first or last name with a control character makes CreateNewUser raise an error, and no
        // account is stored.
        EXPECT_FALSE(tryStep([&] { logon->CreateNewUser(db().dsn(), first, last, "pw"); }))
            << (first + last).toStdString();
        EXPECT_NE(currentError().number, 0);
        clearError();
    }
    EXPECT_EQ(value("SELECT COUNT(*) FROM \"Users\""), "1");
}

// Registers LogonTest to run on each test engine.
HV_INSTANTIATE_ENGINE_TESTS(LogonTest);
