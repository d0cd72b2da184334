#include "admin/tests/adminfixture.h"

#include "admin/adminwindow.h"
#include "admin/listdialog.h"
#include "admin/userdialog.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QHeaderView>
#include <QTreeView>
#include <QtTest/QTest>

using namespace hv;
using hv::admin::AdminLogic;

namespace {

class AdminViewsTest : public test::AdminTest
{
};

} // namespace

// Guards against a window that shows another state than its decisions: the
// caption, the frame of the selected tab, the toolbar, hidden sort columns, F1.
TEST_P(AdminViewsTest, TheMainWindowShowsItsTabsAndToolbar)
{
    logic->Load();
    admin::AdminWindow window(*logic);
    window.show();
    EXPECT_EQ(window.windowTitle(), "Halvenor - Administrator");
    auto *tabs = window.findChild<QTabBar *>("TabStrip1");
    ASSERT_TRUE(tabs);
    EXPECT_EQ(tabs->count(), 4);
    EXPECT_EQ(tabs->tabToolTip(2), "Show the database events");
    auto *users = window.findChild<QTreeView *>("lvUsers");
    ASSERT_TRUE(users);
    EXPECT_TRUE(users->isColumnHidden(5)) << "SortedUserID";
    EXPECT_FALSE(users->isColumnHidden(4));
    EXPECT_EQ(window.findChild<QAction *>("New")->toolTip(), "New item");

    tabs->setCurrentIndex(2);
    EXPECT_EQ(logic->tab, 3);
    EXPECT_TRUE(window.findChild<QGroupBox *>("frames3")->isVisible());
    EXPECT_FALSE(window.findChild<QGroupBox *>("frames1")->isVisible());
    EXPECT_FALSE(window.findChild<QAction *>("New")->isEnabled());
    EXPECT_FALSE(window.findChild<QAction *>("Open")->isEnabled());
    EXPECT_TRUE(window.findChild<QAction *>("Delete")->isEnabled());
    EXPECT_EQ(window.findChild<QGroupBox *>("frames3")->title(), "Events in the database");

    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(users, Qt::Key_F1);
    window.findChild<QAction *>("Help")->trigger();
    EXPECT_EQ(desktop.helpPages(), (QStringList{"hvadminister.html", "hvadminister.html"}));

    // The position is kept in twips under HVadminister, section Startup.
    window.move(30, 45);
    window.resize(600, 400);
    window.SaveWindowPosition();
    EXPECT_EQ(SettingsStore::getSetting("HVadminister", "Startup", "Width"), "9000");
    EXPECT_EQ(SettingsStore::getSetting("HVadminister", "Startup", "Height"), "6000");
    window.showMaximized();
    ASSERT_TRUE(window.windowState() & Qt::WindowMaximized);
    window.SaveWindowPosition();
    EXPECT_EQ(SettingsStore::getSetting("HVadminister", "Startup", "Width"), "9000") << "never while maximised";
}

// Guards against a first start that opens the main window at a few hundred
// pixels, and user list columns (dates with their times) cut at their widths.
TEST_P(AdminViewsTest, AFirstStartOpensAtASizeThatShowsTheUserListWhole)
{
    execute("UPDATE \"Users\" SET \"LogonLastDate\" = '2026-12-14 09:30:08', "
            "\"LogonFailDate\" = '2026-12-13 17:45:59', \"LogonFailCount\" = 2");
    logic->Load();
    admin::AdminWindow window(*logic);
    window.RestoreWindowPosition(); // nothing stored: the first start
    window.show();
    QApplication::processEvents();
    EXPECT_GE(window.width(), 800);
    EXPECT_GE(window.height(), 480);
    auto *users = window.findChild<QTreeView *>("lvUsers");
    ASSERT_TRUE(users);
    const auto *model = users->model();
    ASSERT_GT(model->rowCount(), 0);
    for (int c = 0; c < model->columnCount(); ++c) {
        if (users->isColumnHidden(c))
            continue;
        const QString caption = model->headerData(c, Qt::Horizontal).toString();
        SCOPED_TRACE(caption.toStdString());
        int widest = 0;
        for (int r = 0; r < model->rowCount(); ++r)
            widest = std::max(widest, users->sizeHintForIndex(model->index(r, c)).width());
        EXPECT_GE(users->columnWidth(c), widest) << "the column's texts";
        EXPECT_GE(users->columnWidth(c), users->header()->sectionSizeHint(c)) << "its caption";
    }
}

// Guards against editor widgets that do not follow the decisions: the
// password boxes, the remember-days range, the list's check marks.
TEST_P(AdminViewsTest, TheEditorsShowTheirDecisions)
{
    state->usersTable = state->getTable("Users");
    state->usersTable->moveFirst();
    admin::UserDialog user(editors->user);
    editors->user.setView(&user);
    editors->user.prepareModify();
    user.refresh();
    EXPECT_EQ(user.windowTitle(), "Modifying user Administrator");
    EXPECT_EQ(user.findChild<QLineEdit *>("txtName")->text(), "Administrator");
    auto *newBox = user.findChild<QLineEdit *>("txtNewPassword");
    EXPECT_FALSE(newBox->isEnabled());
    EXPECT_EQ(newBox->echoMode(), QLineEdit::Password);
    user.findChild<QRadioButton *>("optPassword2")->click();
    EXPECT_EQ(editors->user.passwordChoice, admin::UserLogic::ChangeTo);
    EXPECT_TRUE(newBox->isEnabled());
    EXPECT_EQ(user.findChild<QSpinBox *>("spinPasswordRemember")->maximum(), 3650);
    QTest::keyClicks(user.findChild<QLineEdit *>("txtFirstname"), "X");
    EXPECT_EQ(editors->user.fields["Firstname"], "SystemX");

    execute("INSERT INTO \"ListProgrammes\" (\"ProgrammeID\", \"Name\", \"Active\") VALUES (1, 'Red', 1), (2, 'Blue', 0)");
    admin::ListDialog list(editors->list);
    editors->list.setView(&list);
    ASSERT_TRUE(editors->list.prepareList("ListProgrammes", true, false, true));
    EXPECT_EQ(list.windowTitle(), "List: ListProgrammes");
    ASSERT_EQ(list.list()->count(), 2);
    EXPECT_EQ(list.list()->item(1)->checkState(), Qt::Unchecked);
    list.list()->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(list.list()->item(1)->checkState(), Qt::Unchecked) << "put back: the list may not change";
    EXPECT_FALSE(list.findChild<QAction *>("Save")->isEnabled());
    EXPECT_EQ(list.findChild<QAction *>("Undo")->toolTip(), "Undo last change");

    // A name edited in place reaches the decisions when Save completes the edit.
    state->ValidateDatabaseIDs(); // as the start does: the counter follows the rows above
    ASSERT_TRUE(editors->list.prepareList("ListProgrammes", true, true, true));
    list.show();
    list.findChild<QAction *>("AddNew")->trigger();
    ASSERT_EQ(list.list()->count(), 3);
    auto *editor = list.list()->findChild<QLineEdit *>();
    ASSERT_TRUE(editor) << "the new item is open for editing";
    editor->selectAll();
    QTest::keyClicks(editor, "Violet");
    list.findChild<QAction *>("Save")->trigger();
    EXPECT_EQ(value("SELECT \"Name\" FROM \"ListProgrammes\" WHERE \"ProgrammeID\" = "
                    "(SELECT MAX(\"ProgrammeID\") FROM \"ListProgrammes\")"),
              "Violet");
    EXPECT_TRUE(editors->list.hidden);
}

HV_INSTANTIATE_ENGINE_TESTS(AdminViewsTest);
