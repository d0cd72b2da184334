#pragma once

#include "app/details/fixture/detailsfixture.h"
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
        qputenv("XDG_CONFIG_HOME", Sandbox::newFolder("config").toUtf8());
        for (const char *app : {"HVCorvena", "HVLogonDB"}) {
            SettingsStore::saveSetting(app, "Database", "UID", db().uid());
            SettingsStore::saveSetting(app, "Database", "PWD", db().pwd());
        }
        {
            auto c = db().connect();
            db::FirstAdministrator::create(*c, "logged-on");
        }
        details::fixture::seedLists(db().connectionString());
        gui::Desktop::install(&desktop);
        state.ThisDatabase = db().dsn();
        session.createLogonObject({});
        state.ThisUserRecord = session.logonObject()->EditUserRecord(db().dsn(), "Administrator").objectAs<Recordset>();
        session.releaseLogonObject();
        state.takeUserRecord();
        ASSERT_TRUE(state.CreateBusinessObjectAndLists());
    }
    void TearDown() override { gui::Desktop::install(nullptr); }

    gui::ScriptedDesktop desktop;
    session::Session session;
    shell::ProgramState state{session};
};

} // namespace hv::test
