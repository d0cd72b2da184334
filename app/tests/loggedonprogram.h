#pragma once

#include "app/details/fixture/detailsfixture.h"
#include "app/tests/administratorlogon.h"
#include "app/session/session.h"
#include "app/shell/programstate.h"

#include "db/firstadministrator.h"
#include "LogonDB/business/interface/logonbusiness.h"
#include "platform/gui/desktop.h"
#include "platform/recordset/recordset.h"
#include "platform/settings/settingsstore.h"
#include "testsupport/sandbox.h"
#include "testsupport/testdatabase.h"

#include <gtest/gtest.h>

namespace hv::test {

// The program as it stands after "Administrator" logged on: the session with
// its business object and code lists, over a database with the lists seeded.
class LoggedOnProgramTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        hv::test::useDatabaseSettings(hv::test::programApplications, db());
        details::fixture::seedLists(db().connectionString());
        gui::Desktop::install(&desktop);
        logOnAsAdministrator(session, state, db(), "logged-on");
        ASSERT_TRUE(state.CreateBusinessObjectAndLists());
    }
    void TearDown() override { gui::Desktop::install(nullptr); }

    gui::ScriptedDesktop desktop;
    session::Session session;
    shell::ProgramState state{session};
};

} // namespace hv::test
