#include "platform/password/passwordhash.h"

#include <gtest/gtest.h>

using hv::PasswordHash;

namespace {
const PasswordHash::Cost kFast = PasswordHash::Cost::minimum();
}

TEST(PasswordHash, VerifiesWithoutRegardToLetterCase)
{
    const QString stored = PasswordHash::hash("Secret Päss", kFast);
    EXPECT_TRUE(stored.startsWith("$argon2id$"));
    EXPECT_FALSE(stored.contains("ecret"));
    const struct
    {
        const char *typed;
        bool fits;
    } cases[] = {{"Secret Päss", true}, {"secret päss", true}, {"SECRET PÄSS", true},
                 {"Secret Pass", false}, {"Secret Päss ", false}, {"", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(PasswordHash::verify(QString::fromUtf8(c.typed), stored), c.fits);
    }
    EXPECT_NE(PasswordHash::hash("Secret Päss", kFast), stored) << "a new salt every time";
}

// An empty stored value is a blank password: only the empty text fits it.
TEST(PasswordHash, BlankAndDamagedStoredValues)
{
    EXPECT_EQ(PasswordHash::hash("", kFast), "");
    EXPECT_TRUE(PasswordHash::verify("", ""));
    EXPECT_FALSE(PasswordHash::verify("anything", ""));
    EXPECT_FALSE(PasswordHash::verify("x", "not a hash"));
    EXPECT_FALSE(PasswordHash::verify("x", QString(500, 'a')));
    EXPECT_FALSE(PasswordHash::verify("", PasswordHash::hash("x", kFast)));
}

TEST(PasswordHash, TellsAWeakerHashApart)
{
    const QString weak = PasswordHash::hash("pw", kFast);
    EXPECT_TRUE(PasswordHash::needsRehash(weak));
    EXPECT_FALSE(PasswordHash::needsRehash(weak, kFast));
    EXPECT_FALSE(PasswordHash::needsRehash(""));
}

// A blank password set by an administrator must fit only the empty text and
// must never be taken for a hash to renew (which would drop its expiry).
TEST(PasswordHash, TheExpiredBlankFitsOnlyTheEmptyText)
{
    const QString marker = PasswordHash::expiredBlank();
    EXPECT_TRUE(PasswordHash::isExpiredBlank(marker));
    EXPECT_FALSE(PasswordHash::isExpiredBlank(""));
    EXPECT_FALSE(PasswordHash::isExpiredBlank(PasswordHash::hash("x", kFast)));
    EXPECT_TRUE(PasswordHash::verify("", marker));
    EXPECT_FALSE(PasswordHash::verify(marker, marker));
    EXPECT_FALSE(PasswordHash::verify("x", marker));
    EXPECT_FALSE(PasswordHash::needsRehash(marker));
}
