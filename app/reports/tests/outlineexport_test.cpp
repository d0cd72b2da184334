#include "app/reports/outlineexport.h"

#include "platform/gui/desktop.h"
#include "platform/schedule/scheduleproject.h"
#include "testsupport/sandbox.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace hv;
using hv::reports::OutlineExport;

// Guards against an export written anywhere but the chosen place, not opened
// afterwards, or written after a cancelled choice.
TEST(OutlineExport, WritesThePlanWhereChosenAndOpensIt)
{
    gui::ScriptedDesktop desktop;
    gui::Desktop::install(&desktop);
    RecordArray<ProjectSummaryRecord> list;
    ProjectSummaryRecord r;
    r.ProgrammeName = "IT";
    r.Name = "Mail";
    list.append(r);

    const QString folder = test::Sandbox::newFolder("export");
    desktop.chooseNext({folder + "/plan"});
    EXPECT_EQ(OutlineExport::ExportOutlineToMSProject(list), folder + "/plan.xml");
    EXPECT_EQ(desktop.opened(), QStringList{folder + "/plan.xml"});
    EXPECT_EQ(ScheduleProject::open(folder + "/plan.xml")->tasks().size(), 2);
    EXPECT_EQ(desktop.requests().last().kind, gui::FileRequest::SaveFile);

    EXPECT_EQ(OutlineExport::ExportOutlineToMSProject(list), ""); // cancelled
    EXPECT_EQ(desktop.opened().size(), 1);

    desktop.chooseNext({folder + "/missing/plan.xml"});
    EXPECT_EQ(OutlineExport::ExportOutlineToMSProject(list), "");
    EXPECT_TRUE(desktop.transcript().contains("cannot be written"));
    EXPECT_EQ(desktop.opened().size(), 1);
    gui::Desktop::install(nullptr);
}
