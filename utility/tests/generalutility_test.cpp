#include "utility/generalutility.h"

#include "platform/values/error.h"
#include "hvversion.h"

#include <gtest/gtest.h>

using namespace hv;
using namespace hv::utility;

namespace {

const LibraryVersion kRelease{3, 0, 20};

struct VersionCase
{
    const char *required;
    bool expected;
};

void PrintTo(const VersionCase &c, std::ostream *os)
{
    *os << '"' << c.required << '"';
}

class VersionRule : public testing::TestWithParam<VersionCase>
{
};

} // namespace

// Guards against an ordering of versions in place of the part-by-part rule.
TEST_P(VersionRule, JudgesEachPartAgainstItsOwnNumber)
{
    EXPECT_EQ(versionCheck(QString::fromUtf8(GetParam().required), kRelease), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, VersionRule,
                         testing::Values(VersionCase{"3.0.20", true}, VersionCase{"3.0.19", true},
                                         VersionCase{"3.0.21", false}, VersionCase{"4.0.0", false},
                                         VersionCase{"2.5.0", false}, VersionCase{"1.0.20", true},
                                         VersionCase{"03.00.0020", true}, VersionCase{"3.0.20.99", true},
                                         VersionCase{"3.0.20.x", true}, VersionCase{" 3 . 0 . 20 ", true},
                                         VersionCase{"4", false}, VersionCase{"3.1", false},
                                         VersionCase{"3.0.200", false}, VersionCase{"0.0.0", true}));

// Guards against a short or unreadable version turning quietly into an answer.
TEST(VersionRule, MissingOrUnreadablePartsRaise)
{
    const struct
    {
        const char *required;
        qint32 error;
    } cases[] = {{"3", errnum::SubscriptOutOfRange},
                 {"3.0", errnum::SubscriptOutOfRange},
                 {"", errnum::SubscriptOutOfRange},
                 {"x.0.0", errnum::TypeMismatch},
                 {"3.zero.0", errnum::TypeMismatch},
                 {"3.0.", errnum::TypeMismatch}};
    for (const auto &c : cases) {
        try {
            versionCheck(QString::fromUtf8(c.required), kRelease);
            ADD_FAILURE() << c.required << " gave an answer";
        } catch (const RaisedError &e) {
            EXPECT_EQ(e.number(), c.error) << c.required;
        }
    }
}

// Guards against Version and VersionCheck reading different numbers, or the library
// reporting the project's version in place of its own release.
TEST(VersionRule, LibraryVersionIsTheReleaseAndPassesItsOwnCheck)
{
    EXPECT_EQ(versionText(libraryVersion()), QStringLiteral("3.0.20"));
    EXPECT_EQ(versionText({3, 0, 20}), QStringLiteral("3.0.20"));
    EXPECT_TRUE(versionCheck(versionText(libraryVersion())));
    EXPECT_NE(versionText(libraryVersion()), QStringLiteral(HV_VERSION)) << "the project's version is not the library's";
}

// Guards against the library's own version being judged by another rule than a caller's version.
TEST_P(VersionRule, TheLibraryAnswersAsTheReleaseDoes)
{
    EXPECT_EQ(versionCheck(QString::fromUtf8(GetParam().required)), GetParam().expected);
}
