#include "app/session/session.h"

#include "business/interface/projectbusiness.h"
#include "platform/settings/settingsstore.h"
#include "testsupport/sandbox.h"
#include "testsupport/testdatabase.h"
#include "platform/values/conversion.h"

#include <gtest/gtest.h>

using namespace hv;
using hv::session::CodeLists;
using hv::session::Session;

namespace {

class SessionTest : public test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        hv::test::useDatabaseSettings(hv::test::programApplications, db());
        db().connect()->execute("INSERT INTO \"ListComplexity\" (\"ComplexityID\", \"Name\", \"Active\") VALUES "
                                "(10, 'Tiny', 0)");
    }
};

// The rows of a list as "id:name" joined by commas.
QString rows(const QList<QPair<QString, qint32>> &items)
{
    QStringList out;
    for (const auto &[text, id] : items)
        out << QStringLiteral("%1:%2").arg(id).arg(text);
    return out.join(u',');
}

} // namespace

// Guards against a member's failure reaching the window as a lingering
// current error instead of the call's result, and against a raise being
// mistaken for success.
TEST(SessionResult, TrappedCallsCarryTheirErrorAndLeaveNoneBehind)
{
    const auto raised = session::trapped([]() -> int { raiseError(errnum::TypeMismatch); });
    EXPECT_TRUE(raised.failed());
    EXPECT_EQ(raised.error, errnum::TypeMismatch);
    EXPECT_EQ(raised.errorText(), "Error 13: Type mismatch");
    EXPECT_FALSE(currentError().isSet());

    const auto fine = session::trapped([] { return QStringLiteral("x"); });
    EXPECT_TRUE(fine.ok());
    EXPECT_EQ(fine.value, "x");

    Session nothing;
    const auto noObject = nothing.version();
    EXPECT_TRUE(noObject.failed());
    EXPECT_EQ(noObject.error, errnum::ObjectNotSet);

    // A window's context without the object must fail its calls, not crash on them.
    const session::BusinessCall none = nothing.businessCall();
    EXPECT_FALSE(none);
    bool ran = false;
    const auto call = none([&](business::ProjectBusiness &) { ran = true; return 1; });
    EXPECT_FALSE(ran);
    EXPECT_TRUE(call.failed());
    EXPECT_EQ(call.error, errnum::ObjectNotSet);
    EXPECT_FALSE(currentError().isSet());
}

// Guards against the program going on with a business object on a machine
// that does not answer: the creation fails with 462 as a result.
TEST(SessionResult, CreationOnAnotherMachineFailsWith462)
{
    Session session;
    const auto created = session.createBusinessObject("far.example.org");
    EXPECT_TRUE(created.failed());
    EXPECT_EQ(created.error, errnum::RemoteServerUnavailable);
    EXPECT_FALSE(session.hasBusinessObject());
    const auto logon = session.createLogonObject("far.example.org");
    EXPECT_EQ(logon.error, errnum::RemoteServerUnavailable);
}

// Guards against a data source name that adds items of its own to a
// connection string (";uid=...", braces, "=") reaching any connection.
TEST(SessionResult, RefusesDataSourceNamesThatAddConnectionItems)
{
    for (const char *name : {"HV;uid=sa", "HV{x}", "HV}", "a=b"})
        EXPECT_FALSE(Session::dataSourceNameProblem(name).isEmpty()) << name;
    EXPECT_TRUE(Session::dataSourceNameProblem("HVCorvena Office-2").isEmpty());

    Session session;
    ASSERT_FALSE(session.createLogonObject({}).failed());
    std::shared_ptr<Recordset> record;
    const auto refused = session.validLogon("HV;Database=/tmp/x", "ann", "pw", record);
    EXPECT_TRUE(refused.failed());
    EXPECT_TRUE(refused.description.contains("may not hold"));
}

// Guards against code lists that hold inactive rows, lose their order, or
// read a name from the wrong row.
TEST_P(SessionTest, LoadsCodeListsAndReadsThem)
{
    Session session;
    ASSERT_TRUE(session.createBusinessObject({}).ok());
    ASSERT_FALSE(session.init(db().dsn(), "ann").failed());
    const auto list = session.getListForRead(db().dsn(), "ListComplexity");
    ASSERT_FALSE(list.failed());
    ASSERT_TRUE(list.value && list.value->isOpen());
    Recordset *complexity = list.value.get();
    EXPECT_EQ(rows(CodeLists::items(complexity, true)), "-1:*Any*,0:Basic,1:Moderate,2:Complex");
    EXPECT_EQ(CodeLists::lookupName(complexity, Variant(1)), "Moderate");
    EXPECT_EQ(CodeLists::lookupName(complexity, Variant(10)), "");  // inactive: not in the list
    EXPECT_EQ(CodeLists::lookupName(complexity, Variant::null()), "");

    // Fractions of the three rows: below 1/3 the first, up to 2/3 the second, then the third.
    const struct
    {
        double fraction;
        qint32 id;
    } picks[] = {{-0.5, 0}, {0, 0}, {0.33, 0}, {0.34, 1}, {0.66, 1}, {0.67, 2}, {1, 2}, {7, 2}};
    for (const auto &pick : picks)
        EXPECT_EQ(clng(CodeLists::pickIdByFraction(complexity, pick.fraction)), pick.id) << pick.fraction;

    Recordset empty;
    EXPECT_EQ(clng(CodeLists::pickIdByFraction(&empty, 0.5)), 0);
    EXPECT_EQ(rows(CodeLists::items(&empty, true)), "-1:*Any*");

    const auto version = session.version(true);
    EXPECT_TRUE(version.ok());
    EXPECT_EQ(version.value, QStringLiteral(HV_PROJECT_VERSION));

    // Any member through call(): a failure comes back as the result's error.
    const auto project = session.call([&](business::ProjectBusiness &b) { return b.GetDocumentFilename(db().dsn(), 99); });
    EXPECT_FALSE(project.failed());
    EXPECT_EQ(cstr(project.value), "");
}

// Guards against a data-source check that stops working now that the program
// asks the utility component instead of reading the ODBC files itself.
TEST_P(SessionTest, DataSourceCheckGoesThroughTheComputerComponent)
{
    EXPECT_TRUE(Session::dataSourceExists(db().dsn()));
    EXPECT_FALSE(Session::dataSourceExists(QStringLiteral("NoSuchSourceHere")));
    EXPECT_FALSE(Session::dataSourceExists(QString()));
}

HV_INSTANTIATE_ENGINE_TESTS(SessionTest);
