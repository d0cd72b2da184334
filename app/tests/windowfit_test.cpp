/*
 * GoogleTest checks on the logged-on program: every window must be shown whole at the main
 * window's default 1000×680 size, and Exit must keep the frame's place and the windows' settings.
 * Each test builds MainWindow, ProgramWindows, TemplateContext and ProgramWiring in that order,
 * because each later one takes the earlier ones. It then shows windows and pumps events before
 * measuring. The second test destroys the whole set, then builds a fresh MainWindow on the same
 * state to see what was kept.
 */
#include "app/details/detailscontext.h"
#include "app/details/fixture/detailsfixture.h"
#include "app/details/minutedialog.h"
#include "app/details/projectwindow.h"
#include "app/details/templates/templatecontext.h"
#include "app/programwiring.h"
#include "app/tests/loggedonprogram.h"
#include "app/reports/reportwindow.h"
#include "app/shell/aboutbox.h"
#include "app/shell/mainwindow.h"
#include "app/shell/optionsdialog.h"
#include "app/shell/programstate.h"
#include "app/shell/programwindows.h"

#include "business/interface/projectbusiness.h"
#include "db/firstadministrator.h"
#include "LogonDB/business/interface/logonbusiness.h"
#include "platform/gui/desktop.h"
#include "platform/settings/settingsstore.h"
#include "platform/values/conversion.h"
#include "testsupport/sandbox.h"
#include "testsupport/testdatabase.h"
#include "testsupport/windowfit.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

using namespace hv;

namespace {

class WindowFitTest : public test::LoggedOnProgramTest
{
protected:
    // Handling one batch of events can post more, such as layout and resize events, so several
    // passes run before geometry is measured.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    static void expectWhole(QWidget *window, const QString &what)
    {
        settle();
        // Each entry describes a widget lying outside its visible area; a failure prints all of
        // them.
        const QStringList cut = test::cutOffWidgets(window);
        EXPECT_TRUE(cut.isEmpty()) << what.toStdString() << " is cut off:\n" << cut.join('\n').toStdString();
    }
    // A dialog opens at its own size: within the main window's default size, and whole.
    static void expectDialogWhole(QWidget *dialog, const QString &what)
    {
        dialog->show();
        settle();
        // The limits match the main window's default size that the first test checks.
        EXPECT_LE(dialog->width(), 1000) << what.toStdString();
        EXPECT_LE(dialog->height(), 680) << what.toStdString();
        expectWhole(dialog, what);
        dialog->hide();
    }
};

// Guards against windows cut off at the main window's default size with no
// scroll bar to reach the rest (the project window's bottom was), and a
// project list that opens in a strip of the frame instead of filling it.
TEST_P(WindowFitTest, EveryWindowIsWholeAtTheMainWindowsDefaultSize)
{
    ProjectRecord project = details::fixture::fullProject();
    // The project is saved first so editProject has a real id; an id of 0 or less means the save
    // did not give one.
    const qint32 id = clng(session.businessObject()->PutProject(db().dsn(), project));
    ASSERT_GT(id, 0);

    shell::MainWindow main(state, nullptr);
    shell::ProgramWindows windows(state, main);
    windows.install();
    templates::TemplateContext templates(state);
    details::ProgramWiring wiring(state, main, windows, templates);
    main.show();
    settle();
    EXPECT_EQ(main.size(), QSize(1000, 680));

    shell::ProjectListWindow &list = windows.showSummary();
    settle();
    auto *listFrame = qobject_cast<QMdiSubWindow *>(list.parentWidget());
    ASSERT_NE(listFrame, nullptr);
    // The list's sub-window must cover the MDI viewport exactly, from its origin.
    const QRect frame(QPoint(0, 0), main.mdiArea()->viewport()->size());
    EXPECT_EQ(listFrame->geometry(), frame) << "the list fills the frame";
    windows.showSummary(); // the menu command again, or the first activation after it
    settle();
    EXPECT_EQ(listFrame->geometry(), frame) << "showing it again keeps its place";
    expectWhole(&main, "the project list");

    windows.editProject(id, true);
    details::ProjectWindow &details = wiring.projectWindow();
    // Each of the 11 tabs is selected and checked in turn, since a tab is measured only while it
    // is shown.
    for (int tab = 0; tab < 11; ++tab) {
        details.selectTab(tab);
        expectWhole(&main, QStringLiteral("the project window's tab %1").arg(tab));
    }

    main.menuAction("mnuView1")->trigger();
    expectWhole(&main, "the template window");

    expectDialogWhole(&windows.reportWindow(), "the report window");
    shell::OptionsDialog options(state, &main);
    expectDialogWhole(&options, "the options dialog");
    shell::AboutBox about(state, &main);
    expectDialogWhole(&about, "the About box");
    expectDialogWhole(&wiring.context().minutes(), "the minute editor");
    expectDialogWhole(dynamic_cast<QDialog *>(&wiring.context().documents()), "the document editor");
    // The scripted desktop records any message the windows raised; its transcript explains a
    // failure.
    EXPECT_EQ(desktop.messages().size(), 0) << desktop.transcript().toStdString();
}

// Guards against a main window whose size and place are never kept, and an
// Exit that keeps less than closing the frame does.
TEST_P(WindowFitTest, ExitKeepsTheFramesPlaceAndTheWindowsLayouts)
{
    QPoint place;
    {
        shell::MainWindow main(state, nullptr);
        shell::ProgramWindows windows(state, main);
        windows.install();
        templates::TemplateContext templates(state);
        details::ProgramWiring wiring(state, main, windows, templates);
        main.show();
        settle();
        windows.showSummary();
        settle();
        // A size that differs from the default 1000×680 shows that the restored size came from the
        // settings.
        main.setGeometry(QRect(40, 30, 1100, 720));
        settle();
        place = main.pos();
        main.exitProgram();
    }
    const auto &settings = state.settings();
    // The "none" default only comes back when the key is missing; any stored value passes.
    EXPECT_NE(settings.ReadSetting("Summary", "View", Variant(QStringLiteral("none"))), "none")
        << "the project list kept its settings";
    // A new main window on the same state must come back with the size and position that were set
    // before Exit.
    shell::MainWindow again(state, nullptr);
    EXPECT_EQ(again.size(), QSize(1100, 720));
    EXPECT_EQ(again.pos(), place);
}

} // namespace

// Runs the parameterised tests for each parameter that the macro supplies.
HV_INSTANTIATE_ENGINE_TESTS(WindowFitTest);
