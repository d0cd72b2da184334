#include "db/firstadministrator.h"

#include "platform/odbc/odbcstatement.h"
#include "platform/password/passwordhash.h"
#include "testsupport/testdatabase.h"

#include <gtest/gtest.h>

using namespace hv;

namespace {

class FirstAdministratorTest : public test::EngineTest
{
};

} // namespace

// Guards against a new database that nobody can log on to, or whose first
// account has a built-in, clear or wrongly shaped password.
TEST_P(FirstAdministratorTest, CreatesTheAdministratorWithAHashedPassword)
{
    auto c = db().connect();
    db::FirstAdministrator::create(*c, QStringLiteral("  Opening Day "));
    odbc::OdbcStatement s(*c);
    s.executeDirect("SELECT \"UserID\", \"Name\", \"Security\", \"Active\", \"Password\", \"PasswordChangeDate\" "
                    "FROM \"Users\"");
    ASSERT_TRUE(s.fetch());
    EXPECT_EQ(s.integer(1).value_or(0), 1);
    EXPECT_EQ(s.text(2).value_or(""), "Administrator");
    EXPECT_EQ(s.integer(3).value_or(0), 8);
    EXPECT_EQ(s.integer(4).value_or(0), 1);
    const QString stored = s.text(5).value_or("");
    EXPECT_TRUE(stored.startsWith("$argon2id$"));
    EXPECT_TRUE(PasswordHash::verify("opening day", stored)); // trimmed, without regard to case
    EXPECT_TRUE(s.timestamp(6).has_value());                 // a password without a date never matches
    EXPECT_FALSE(s.fetch());

    odbc::OdbcStatement counter(*c);
    counter.executeDirect("SELECT \"UniqueID\" FROM \"UniqueID\" WHERE \"UniqueName\" = 'UserID'");
    ASSERT_TRUE(counter.fetch());
    EXPECT_EQ(counter.integer(1).value_or(0), 1); // the next account gets 2
}

// Guards against an empty password (an account anyone could use) and against
// a second administrator written over existing accounts.
TEST_P(FirstAdministratorTest, RefusesAnEmptyPasswordAndAnExistingUser)
{
    auto c = db().connect();
    EXPECT_THROW(db::FirstAdministrator::create(*c, QStringLiteral("   ")), std::invalid_argument);
    db::FirstAdministrator::create(*c, QStringLiteral("first"));
    EXPECT_THROW(db::FirstAdministrator::create(*c, QStringLiteral("second")), std::runtime_error);
    odbc::OdbcStatement s(*c);
    s.executeDirect("SELECT COUNT(*) FROM \"Users\"");
    ASSERT_TRUE(s.fetch());
    EXPECT_EQ(s.integer(1).value_or(0), 1);
}

HV_INSTANTIATE_ENGINE_TESTS(FirstAdministratorTest);
