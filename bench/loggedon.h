#pragma once

#include "app/session/codelists.h"
#include "app/session/session.h"
#include "app/shell/programstate.h"
#include "platform/odbc/connectionpool.h"

#include <memory>

// The program after the logon on a data source: the business object made,
// the session started, the options and code lists read, and no connection
// kept from before (as a program just logged on).
struct LoggedOn
{
    explicit LoggedOn(const QString &dsn)
    {
        hv::odbc::ConnectionPool::clear();
        session.createBusinessObject({});
        session.init(dsn, QStringLiteral("ann"));
        state = std::make_unique<hv::shell::ProgramState>(session);
        state->ThisDatabase = dsn;
        state->ThisUserName = hv::Variant(QStringLiteral("ann"));
        state->ThisUserSecurity = hv::Variant(qint32(1));
        state->OptionsRead();
        for (const QString &table : hv::session::CodeLists::tableNames())
            session.codeLists().setList(table, session.getListForRead(dsn, table).value);
    }
    hv::session::Session session;
    std::unique_ptr<hv::shell::ProgramState> state;
};
