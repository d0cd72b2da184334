/*
 * Fixture for report tests: after the base engine setup, SetUp fills the database with one
 * programme, two projects, three milestones, one minute and three users, binds a new business
 * object to the database for one user, registers the standard reports, and installs a scripted
 * desktop with a fixed current time. TearDown removes that desktop before the base teardown. The
 * helpers open the report projects view, read one integer from a query, and extract the text of a
 * PDF.
 */
#pragma once

#include "business/interface/projectbusiness.h"
#include "platform/gui/desktop.h"
#include "platform/odbc/odbcconnection.h"
#include "platform/odbc/odbcstatement.h"
#include "platform/recordset/recordset.h"
#include "app/reports/reportwindowcontext.h"
#include "platform/settings/settingsstore.h"
#include "app/reports/standardreports.h"
#include "testsupport/sandbox.h"
#include "testsupport/testdatabase.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace hv::reports::test {

// A database with the schema, two projects with milestones, minutes and a
// document, three users with mail addresses, and the standard reports registered.
class ReportsTest : public hv::test::EngineTest
{
protected:
    void SetUp() override
    {
        // The base setup must run first because it provides db(); a skipped or failed base leaves
        // no usable database, so nothing more is done.
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        hv::test::useDatabaseSettings("HVCorvena", db());
        auto c = db().connect();
        c->execute("INSERT INTO \"ListProgrammes\" (\"ProgrammeID\", \"Name\", \"Active\") VALUES (1, 'Renewal', 1)");
        // Only the first project gets a folder and a summary, so reports meet both filled and
        // empty columns.
        c->execute("INSERT INTO \"Projects\" (\"ProjectID\", \"Name\", \"ProgrammeID\", \"StatusID\", \"PhaseID\", "
                   "\"Manager\", \"ActualCost\", \"BaselineCost\", \"Folder\", \"RepSummary\") VALUES "
                   "(1, 'Bridge repair', 1, 1, 3, 'Ann Archer', 1250.5, 2000, '', 'On track after the winter.')");
        c->execute("INSERT INTO \"Projects\" (\"ProjectID\", \"Name\", \"ProgrammeID\", \"StatusID\", \"PhaseID\", "
                   "\"Manager\", \"ActualCost\", \"BaselineCost\") VALUES "
                   "(2, 'Canal dredging', 1, 1, 2, 'Bob Baker', 300, 500)");
        c->execute("INSERT INTO \"Milestones\" (\"MilestoneID\", \"ProjectID\", \"Name\", \"PercentComplete\", "
                   "\"BaselineStart\", \"Start\") VALUES "
                   "(1, 1, 'Survey done', 100, '2007-01-10 00:00:00', '2007-01-12 00:00:00'), "
                   "(2, 1, 'Deck replaced', 40, '2007-04-01 00:00:00', '2007-04-20 00:00:00'), "
                   "(3, 2, 'Permit granted', 0, '2007-05-01 00:00:00', '2007-05-01 00:00:00')");
        c->execute("INSERT INTO \"Minutes\" (\"MinuteID\", \"ProjectID\", \"Type\", \"Name\", \"Description\", \"Who\", "
                   "\"Done\") VALUES (1, 1, 0, 'Order steel', 'Order the steel for the deck', 'Ann', 0)");
        // The third user has no mail address, which covers users that cannot be mailed.
        c->execute("INSERT INTO \"Users\" (\"UserID\", \"Name\", \"Firstname\", \"Lastname\", \"Email\", \"Active\") VALUES "
                   "(1, 'admin', 'Ada', 'Admin', 'admin@example.org', 1), "
                   "(2, 'ann', 'Ann', 'Archer', 'ann@example.org', 1), "
                   "(3, 'carl', 'Carl', 'Cole', NULL, 1)");
        // The assert ends SetUp when creation fails, leaving business null.
        business = ReportWindowContext::createBusiness();
        ASSERT_TRUE(business);
        business->Init(db().dsn(), "ann");
        context.database = db().dsn();
        // The id matches the second user row inserted above, whose login name is passed to Init.
        context.userId = 2;
        context.userName = "Ann Archer";
        context.business = business;
        auto outcome = StandardReports::registerSystemReports(*business, db().dsn());
        // On failure the message lists the names of the reports that failed to register.
        ASSERT_TRUE(outcome.ok()) << outcome.failed.join(", ").toStdString();
        // A fixed current time keeps date-dependent report output the same on every run.
        desktop.setNow(QDateTime(QDate(2007, 3, 5), QTime(9, 0)));
        gui::Desktop::install(&desktop);
    }
    void TearDown() override
    {
        // Uninstalled before the base teardown, so nothing reaches the desktop object, which is
        // destroyed with the fixture.
        gui::Desktop::install(nullptr);
        EngineTest::TearDown();
    }

    // The rows of ReportProjects the project window passes for one project (0: all).
    std::shared_ptr<Recordset> projects(int projectId = 0)
    {
        auto rs = std::make_shared<Recordset>();
        rs->setCursorLocation(adUseClient);
        QString sql = "SELECT * FROM \"ReportProjects\"";
        QList<Variant> parameters;
        // A projectId of 0 applies no filter; any other id is bound as a parameter rather than
        // pasted into the SQL.
        if (projectId) {
            sql += " WHERE \"ProjectID\" = ?";
            parameters.append(Variant(qint32(projectId)));
        }
        rs->open(sql + " ORDER BY \"ProjectID\"", db().connectionString(), adOpenStatic, adLockBatchOptimistic, -1,
                 parameters);
        return rs;
    }

    qint64 count(const QString &sql)
    {
        auto c = db().connect();
        odbc::OdbcStatement s(*c);
        s.executeDirect(sql);
        s.fetch();
        // Gives the first column of the first row, or -1 when it holds no integer.
        return s.integer(1).value_or(-1);
    }

    static QString pdfText(const QString &file)
    {
        // Runs the external pdftotext tool in layout mode and waits up to 30 seconds; when the
        // tool gives no output the text is empty.
        QProcess p;
        p.start("pdftotext", {"-layout", file, "-"});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    std::shared_ptr<business::ProjectBusiness> business;
    ReportWindowContext context;
    gui::ScriptedDesktop desktop;
};

} // namespace hv::reports::test
