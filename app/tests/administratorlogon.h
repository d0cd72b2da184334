#pragma once

#include "app/session/session.h"
#include "app/shell/programstate.h"

#include "db/firstadministrator.h"
#include "LogonDB/business/interface/logonbusiness.h"
#include "platform/recordset/recordset.h"
#include "testsupport/testdatabase.h"

namespace hv::test {

// "Administrator", made with the given password, as the logon window leaves
// the program: the database chosen and the user's record taken. The settings
// of both applications must name db's account first (useDatabaseSettings).
inline void logOnAsAdministrator(session::Session &session, shell::ProgramState &state, const TestDatabase &db,
                                 const char *password)
{
    db::FirstAdministrator::create(*db.connect(), password);
    state.ThisDatabase = db.dsn();
    session.createLogonObject({});
    state.ThisUserRecord = session.logonObject()->EditUserRecord(db.dsn(), "Administrator").objectAs<Recordset>();
    session.releaseLogonObject();
    state.takeUserRecord();
}

} // namespace hv::test
