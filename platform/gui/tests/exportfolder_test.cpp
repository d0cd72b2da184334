#include "platform/gui/exportfolder.h"

#include "testsupport/sandbox.h"

#include <QDir>
#include <QStandardPaths>

#include <gtest/gtest.h>

using hv::gui::ExportFolder;

// Guards against export choosers that start in the working folder or the home
// folder instead of the documents folder, or forget where the last export went.
TEST(ExportFolder, DocumentsFolderFirstThenTheLastExport)
{
    ExportFolder::reset();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    ASSERT_FALSE(documents.isEmpty());
    QDir().rmdir(documents); // the sandbox's, and only if empty
    ASSERT_FALSE(QDir(documents).exists());
    EXPECT_EQ(ExportFolder::folder(), QDir::homePath()); // no documents folder: home, never the working folder

    ASSERT_TRUE(QDir().mkpath(documents));
    EXPECT_EQ(ExportFolder::folder(), documents);
    EXPECT_EQ(ExportFolder::startFor("plan.xml"), documents + "/plan.xml");

    const QString elsewhere = hv::test::Sandbox::newFolder("exports");
    ExportFolder::remember(elsewhere + "/report.pdf");
    EXPECT_EQ(ExportFolder::startFor("plan.xml"), elsewhere + "/plan.xml");

    // The last folder removed since: back to the documents folder.
    QDir(elsewhere).removeRecursively();
    EXPECT_EQ(ExportFolder::folder(), documents);
    ExportFolder::reset();
}
