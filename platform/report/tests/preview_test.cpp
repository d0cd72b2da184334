/*
 * Tests the report preview widget with a scripted desktop that answers its file choosers from a
 * queue filled by chooseNext and records the messages and chooser requests it receives. Each test
 * builds the grouped list report from the fixture and hands it to the preview. It then drives
 * exportReport and checks the files written and what the desktop was asked or told.
 */
#include "platform/gui/desktop.h"
#include "platform/gui/exportfolder.h"
#include "platform/report/report.h"
#include "platform/report/reportpreview.h"
#include "platform/report/tests/reporttestdata.h"
#include "testsupport/sandbox.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QFile>
#include <QLabel>
#include <QPrintPreviewWidget>

#include <gtest/gtest.h>

using namespace hv;
using namespace hv::report;

namespace {

class ReportPreviewTest : public testing::Test
{
protected:
    // SetUp routes the preview's dialogs to this fixture's desktop; TearDown clears it again so no
    // later code reaches the desktop after the fixture is destroyed.
    void SetUp() override { gui::Desktop::install(&desktop); }
    void TearDown() override { gui::Desktop::install(nullptr); }
    gui::ScriptedDesktop desktop;
};

} // namespace

// Guards against a preview that shows no pages, or an export button that loses the file or its failure.
TEST_F(ReportPreviewTest, ShowsPagesAndExportsByExtension)
{
    ReportPreview preview;
    std::shared_ptr<Report> report(fixture::groupedListReport(60).release());
    preview.setReport(report);
    const int pages = int(report->render()->pages.size());
    EXPECT_EQ(preview.pageCount(), pages);
    EXPECT_EQ(preview.findChild<QLabel *>("pageLabel")->text(), QStringLiteral("Page 1 of %1").arg(pages));
    for (const char *name : {"actionPrint", "actionExport", "actionNextPage", "actionZoomIn"})
        EXPECT_TRUE(preview.findChild<QAction *>(name)) << name;

    const QString folder = hv::test::Sandbox::newFolder("preview");
    // Each chooseNext queues the answer the next file chooser gives; here the .csv extension
    // selects CSV output.
    desktop.chooseNext({folder + "/list.csv"});
    EXPECT_TRUE(preview.exportReport());
    QFile csv(folder + "/list.csv");
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_TRUE(csv.readAll().startsWith("\"Programme\",\"Project\""));

    // No known extension: PDF is added.
    desktop.chooseNext({folder + "/list"});
    EXPECT_TRUE(preview.exportReport());
    EXPECT_TRUE(QFile::exists(folder + "/list.pdf"));

    // A path inside folders that do not exist makes the export fail, and the failure must reach
    // the user as a message rather than be lost.
    desktop.chooseNext({folder + "/missing/folder/list.pdf"});
    EXPECT_FALSE(preview.exportReport());
    EXPECT_TRUE(desktop.messages().last().text.startsWith("The report could not be exported."));

    // Cancelled: nothing written, nothing said.
    const qsizetype said = desktop.messages().size();
    // Nothing is queued, so the chooser comes back without a file and the export counts as
    // cancelled.
    EXPECT_FALSE(preview.exportReport());
    EXPECT_EQ(desktop.messages().size(), said);
}

// Guards against the export chooser starting in the working folder: the
// documents folder first, then the folder of the last export.
TEST_F(ReportPreviewTest, ExportStartsInDocumentsThenTheLastFolder)
{
    // The remembered export folder is cleared here and at the end, so a folder left by an earlier
    // test cannot decide where the chooser starts.
    gui::ExportFolder::reset();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    ASSERT_TRUE(QDir().mkpath(documents));
    ReportPreview preview;
    std::shared_ptr<Report> report(fixture::groupedListReport(5).release());
    preview.setReport(report);

    const QString folder = hv::test::Sandbox::newFolder("exports");
    desktop.chooseNext({folder + "/list.csv"});
    EXPECT_TRUE(preview.exportReport());
    // The first request starts in the documents folder with a default name ending in .pdf. After
    // one export to the sandbox folder, the next request starts there even though that request is
    // cancelled.
    EXPECT_EQ(QFileInfo(desktop.requests().last().start).absolutePath(), documents);
    EXPECT_TRUE(desktop.requests().last().start.endsWith(".pdf"));

    EXPECT_FALSE(preview.exportReport()); // cancelled
    EXPECT_EQ(QFileInfo(desktop.requests().last().start).absolutePath(), folder);
    gui::ExportFolder::reset();
}
