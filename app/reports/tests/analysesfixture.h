#pragma once

#include "app/reports/analysescontext.h"

#include "business/interface/projectbusiness.h"
#include "records/projectrecord.h"
#include "platform/settings/settingsstore.h"
#include "testsupport/sandbox.h"
#include "testsupport/testdatabase.h"

#include <gtest/gtest.h>

namespace hv::test {

// A fixture database with the business object created as the program
// creates it, and the context the wizard and the analyses read.
class AnalysesTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        hv::test::useDatabaseSettings("HVCorvena", db());
        context.database = db().dsn();
        context.userID = 1;
        context.userName = "ann";
        context.business = reports::AnalysesContext::createBusiness(db().dsn(), "ann");
    }

    qint32 store(ProjectRecord p)
    {
        return context.business.object()->PutProject(context.database, p).toLong();
    }

    ProjectRecord fetch(qint32 id)
    {
        return *context.business.object()->GetProject(context.database, id).recordAs<ProjectRecord>();
    }

    reports::AnalysesContext context;
};

} // namespace hv::test
