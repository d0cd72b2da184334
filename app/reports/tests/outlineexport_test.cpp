/*
 * Tests that the outline export asks the scripted desktop for a save path, writes the plan there,
 * hands the file to the desktop to open, and returns the path. It must return an empty string and
 * open nothing when the choice is cancelled or the file cannot be written. The file chooser must
 * start in the documents folder and then in the folder of the last export, and a plan that nothing
 * opens must be reported in an information message.
 */
#include "app/reports/outlineexport.h"

#include "platform/gui/desktop.h"
#include "platform/gui/exportfolder.h"
#include "platform/schedule/scheduleproject.h"
#include "testsupport/sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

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
    // The chosen name has no extension; the export is expected to add ".xml".
    desktop.chooseNext({folder + "/plan"});
    EXPECT_EQ(OutlineExport::ExportOutlineToMSProject(list), folder + "/plan.xml");
    EXPECT_EQ(desktop.opened(), QStringList{folder + "/plan.xml"});
    // One programme line plus one project line gives two tasks.
    EXPECT_EQ(ScheduleProject::open(folder + "/plan.xml")->tasks().size(), 2);
    EXPECT_EQ(desktop.requests().last().kind, gui::FileRequest::SaveFile);

    // No choice is queued, so the desktop answers as if cancelled.
    EXPECT_EQ(OutlineExport::ExportOutlineToMSProject(list), ""); // cancelled
    EXPECT_EQ(desktop.opened().size(), 1);

    // The folder does not exist, so writing fails, a message is recorded and nothing more is
    // opened.
    desktop.chooseNext({folder + "/missing/plan.xml"});
    EXPECT_EQ(OutlineExport::ExportOutlineToMSProject(list), "");
    EXPECT_TRUE(desktop.transcript().contains("cannot be written"));
    EXPECT_EQ(desktop.opened().size(), 1);
    gui::Desktop::install(nullptr);
}

// Guards against the chooser starting in an unrelated folder, and a plan that
// no program opens passing without a word.
TEST(OutlineExport, StartsInDocumentsThenTheLastFolderAndSaysWhenNothingOpensIt)
{
    gui::ScriptedDesktop desktop;
    gui::Desktop::install(&desktop);
    // Clears the remembered folder so the first chooser starts in documents; cleared again at the
    // end so later tests do not inherit it.
    gui::ExportFolder::reset();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    ASSERT_TRUE(QDir().mkpath(documents));
    RecordArray<ProjectSummaryRecord> list;
    ProjectSummaryRecord r;
    r.ProgrammeName = "IT";
    r.Name = "Mail";
    list.append(r);

    const QString folder = test::Sandbox::newFolder("outline");
    // Makes opening fail, which must produce an information message naming the file.
    desktop.setOpenResult(false);
    desktop.chooseNext({folder + "/plan.xml"});
    EXPECT_EQ(OutlineExport::ExportOutlineToMSProject(list), folder + "/plan.xml");
    EXPECT_EQ(QFileInfo(desktop.requests().last().start).absolutePath(), documents);
    ASSERT_EQ(desktop.messages().size(), 1);
    EXPECT_TRUE(desktop.messages().last().text.contains(folder + "/plan.xml"));
    EXPECT_TRUE(desktop.messages().last().text.contains("no program to open it"));
    EXPECT_EQ(desktop.messages().last().icon, gui::Icon::Information);

    EXPECT_EQ(OutlineExport::ExportOutlineToMSProject(list), ""); // cancelled
    // The second request starts in the folder used by the first export.
    EXPECT_EQ(QFileInfo(desktop.requests().last().start).absolutePath(), folder);
    EXPECT_EQ(desktop.messages().size(), 1);
    gui::ExportFolder::reset();
    gui::Desktop::install(nullptr);
}
