#include "app/details/detailscontext.h"
#include "app/details/fixture/detailsfixture.h"
#include "app/details/projectwindow.h"
#include "app/programwiring.h"
#include "app/tests/loggedonprogram.h"
#include "app/details/templates/templatecontext.h"

#include "business/interface/projectbusiness.h"
#include "db/firstadministrator.h"
#include "platform/gui/desktop.h"
#include "LogonDB/business/interface/logonbusiness.h"
#include "platform/settings/settingsstore.h"
#include "app/shell/mainwindow.h"
#include "app/shell/programstate.h"
#include "app/shell/programwindows.h"
#include "testsupport/sandbox.h"
#include "testsupport/testdatabase.h"
#include "platform/values/conversion.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

using namespace hv;

namespace {

class WiringTest : public test::LoggedOnProgramTest
{
};

// Guards against a program whose windows were built but never joined: the
// list's "Open" reaching no project window, the project window hiding the
// main window, rights left unset so that everyone is read-only.
TEST_P(WiringTest, TheListOpensTheProjectWindowInsideTheMainWindowWithTheUsersRights)
{
    ProjectRecord project = details::fixture::fullProject();
    const qint32 id = clng(session.businessObject()->PutProject(db().dsn(), project));
    ASSERT_GT(id, 0);

    shell::MainWindow main(state, nullptr);
    shell::ProgramWindows windows(state, main);
    windows.install();
    templates::TemplateContext templates(state);
    details::ProgramWiring wiring(state, main, windows, templates);
    main.show();

    EXPECT_TRUE(state.CanEditEverything) << "the administrator edits every project from the start";
    ASSERT_TRUE(windows.editProject);
    windows.editProject(id, true);

    details::ProjectWindow &details = wiring.projectWindow();
    EXPECT_EQ(details.logic().project().ProjectID, id);
    EXPECT_EQ(details.logic().project().Name, project.Name);
    auto *sub = qobject_cast<QMdiSubWindow *>(details.parentWidget());
    ASSERT_NE(sub, nullptr) << "the project window lives in the main window's area";
    EXPECT_TRUE(main.mdiArea()->subWindowList().contains(sub));
    EXPECT_TRUE(sub->isVisible());

    // The template window's documents go through the shell's routines.
    ASSERT_TRUE(templates.hooks.statusImageKey);
    EXPECT_EQ(templates.hooks.statusImageKey(0), "DocEmpty");
    DocumentRecord none;
    EXPECT_EQ(templates.hooks.documentStatus(QString(), none), 0);

    // Closing the project window hides it; the main window stays.
    sub->close();
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(desktop.messages().size(), 0) << desktop.transcript().toStdString();
}

} // namespace

HV_INSTANTIATE_ENGINE_TESTS(WiringTest);
