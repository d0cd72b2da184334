#include "admin/tests/adminfixture.h"

#include "admin/adminwindow.h"
#include "admin/listdialog.h"
#include "admin/userdialog.h"

#include "controls/lookup/datalist.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QScreen>
#include <QTabBar>
#include <QToolButton>
#include <QHeaderView>
#include <QTreeView>
#include <QtTest/QTest>

#include <functional>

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
    load();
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
// pixels or in the screen's corner, and user or event list columns (dates with
// their times) cut at their widths.
TEST_P(AdminViewsTest, AFirstStartOpensAtASizeThatShowsTheUserListWhole)
{
    execute("UPDATE \"Users\" SET \"LogonLastDate\" = '2026-12-14 09:30:08', "
            "\"LogonFailDate\" = '2026-12-13 17:45:59', \"LogonFailCount\" = 2");
    execute("INSERT INTO \"Events\" (\"EventID\", \"Type\", \"Date\", \"Code\", \"Text\") "
            "VALUES (90, 'Logon', '2026-12-14 09:30:08', 1, 'x')");
    load();
    admin::AdminWindow window(*logic);
    window.RestoreWindowPosition(); // nothing stored: the first start
    window.show();
    QApplication::processEvents();
    EXPECT_GE(window.width(), 800);
    EXPECT_GE(window.height(), 480);
    const QPoint middle = window.screen()->availableGeometry().center();
    EXPECT_LE((window.geometry().center() - middle).manhattanLength(), 10)
        << "centred on the screen (its layout may still settle its size by a few pixels)";
    for (const char *name : {"lvUsers", "lvEvents"}) {
        SCOPED_TRACE(name);
        auto *list = window.findChild<QTreeView *>(name);
        ASSERT_TRUE(list);
        const auto *model = list->model();
        ASSERT_GT(model->rowCount(), 0);
        for (int c = 0; c < model->columnCount() - 1; ++c) { // the last column stretches
            if (list->isColumnHidden(c))
                continue;
            const QString caption = model->headerData(c, Qt::Horizontal).toString();
            SCOPED_TRACE(caption.toStdString());
            int widest = 0;
            for (int r = 0; r < model->rowCount(); ++r)
                widest = std::max(widest, list->sizeHintForIndex(model->index(r, c)).width());
            EXPECT_GE(list->columnWidth(c), widest) << "the column's texts";
            EXPECT_GE(list->columnWidth(c), list->header()->sectionSizeHint(c)) << "its caption";
        }
    }
}

// Guards against a stored place that a later start does not keep (the centre is only for a first start).
TEST_P(AdminViewsTest, ALaterStartOpensWhereTheLastEnded)
{
    admin::AdminWindow window(*logic);
    window.move(40, 70);
    window.resize(700, 450);
    window.SaveWindowPosition();
    admin::AdminWindow next(*logic);
    next.RestoreWindowPosition();
    next.show();
    QApplication::processEvents();
    EXPECT_EQ(next.pos(), QPoint(40, 70));
    EXPECT_EQ(next.size(), QSize(700, 450));
}

// Guards against a main window that a keyboard cannot work: no key for New,
// Open or Delete, Enter and Delete doing nothing in a list, a toolbar Tab never reaches.
TEST_P(AdminViewsTest, TheKeyboardReachesEveryCommand)
{
    execute("INSERT INTO \"Options\" (\"OptionID\", \"Category\", \"Item\", \"Value\") VALUES (101, 'Logon', 'Keep', 'x')");
    execute("INSERT INTO \"Events\" (\"EventID\", \"Type\", \"Date\", \"Code\", \"Text\") "
            "VALUES (90, 'Logon', '2026-12-14 09:30:08', 1, 'x')");
    load();
    admin::AdminWindow window(*logic);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const auto focused = [] { return QApplication::focusWidget(); };
    // What has the focus: a list's or tab bar's object name, or a toolbar button's command.
    const auto focusName = [&]() -> QString {
        QWidget *at = focused();
        if (auto *button = qobject_cast<QToolButton *>(at); button && button->defaultAction())
            return button->defaultAction()->objectName();
        return at ? at->objectName() : QString();
    };
    ASSERT_EQ(focusName(), "lvUsers") << "the list has the focus when the window opens";

    // The users: Ctrl+N adds, Enter and Ctrl+O open the selected user, Delete deletes.
    QTest::keyClick(focused(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(editors->userView.shown, 1) << "Ctrl+N: New";
    EXPECT_TRUE(editors->user.caption.startsWith("Adding")) << editors->user.caption.toStdString();
    QTest::keyClick(focused(), Qt::Key_Return);
    EXPECT_EQ(editors->userView.shown, 2) << "Enter: Open";
    EXPECT_EQ(editors->user.caption, "Modifying user Administrator");
    QTest::keyClick(focused(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(editors->userView.shown, 3) << "Enter on the keypad: Open";
    QTest::keyClick(focused(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(editors->userView.shown, 4) << "Ctrl+O: Open";
    const auto asked = desktop.messages().size();
    QTest::keyClick(focused(), Qt::Key_Delete);
    ASSERT_EQ(desktop.messages().size(), asked + 1) << "Delete: Delete";
    EXPECT_TRUE(desktop.messages().last().text.startsWith("This is a reserved account"));
    QTest::keyClick(focused(), Qt::Key_F1);
    EXPECT_EQ(desktop.helpPages(), QStringList{"hvadminister.html"}) << "F1: Help";

    // Tab goes round the toolbar, the tabs and the list shown.
    QStringList visited;
    do {
        QTest::keyClick(focused(), Qt::Key_Tab);
        visited << focusName();
    } while (visited.last() != "lvUsers" && visited.size() < 10);
    EXPECT_EQ(visited, (QStringList{"New", "Open", "Delete", "Help", "TabStrip1", "lvUsers"}));
    // A toolbar button works by Space.
    QTest::keyClick(focused(), Qt::Key_Backtab);
    QTest::keyClick(focused(), Qt::Key_Backtab);
    ASSERT_EQ(focusName(), "Help");
    QTest::keyClick(focused(), Qt::Key_Space);
    EXPECT_EQ(desktop.helpPages().size(), 2) << "Space on Help";

    // The tabs by arrow, then Tab into the options list.
    QTest::keyClick(focused(), Qt::Key_Tab);
    ASSERT_EQ(focusName(), "TabStrip1");
    QTest::keyClick(focused(), Qt::Key_Right);
    EXPECT_EQ(logic->tab, 2);
    QTest::keyClick(focused(), Qt::Key_Tab);
    ASSERT_EQ(focusName(), "lvOptions");
    logic->selectKey(AdminLogic::Options, "K101");
    QTest::keyClick(focused(), Qt::Key_Return);
    EXPECT_EQ(editors->optionView.shown, 1) << "Enter opens the option";
    QTest::keyClick(focused(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(editors->optionView.shown, 2) << "Ctrl+N adds an option";
    desktop.answer(gui::Answer::No);
    QTest::keyClick(focused(), Qt::Key_Delete);
    EXPECT_EQ(desktop.messages().last().text, "Are you sure you want to delete option 'Keep'");
    EXPECT_EQ(count("Options", "\"OptionID\" = 101"), 1) << "answered No";

    // The events open nothing and add nothing; Delete asks for the selected ones.
    QTest::keyClick(focused(), Qt::Key_Backtab);
    QTest::keyClick(focused(), Qt::Key_Right);
    EXPECT_EQ(logic->tab, 3);
    QTest::keyClick(focused(), Qt::Key_Tab);
    ASSERT_EQ(focusName(), "lvEvents");
    const auto before = desktop.messages().size();
    QTest::keyClick(focused(), Qt::Key_Return);
    QTest::keyClick(focused(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(desktop.messages().size(), before);
    EXPECT_EQ(editors->userView.shown + editors->optionView.shown, 4 + 2) << "no editor for an event";
    desktop.answer(gui::Answer::No);
    QTest::keyClick(focused(), Qt::Key_Delete);
    EXPECT_EQ(desktop.messages().last().text, "Are you sure you want to delete these event(s)");

    // A list opens in its editor by Enter.
    QTest::keyClick(focused(), Qt::Key_Backtab);
    QTest::keyClick(focused(), Qt::Key_Right);
    EXPECT_EQ(logic->tab, 4);
    QTest::keyClick(focused(), Qt::Key_Tab);
    ASSERT_EQ(focusName(), "lvLists");
    QTest::keyClick(focused(), Qt::Key_Down);
    QTest::keyClick(focused(), Qt::Key_Return);
    EXPECT_EQ(editors->listCalls.size(), 1) << "Enter opens the list";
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

// Guards against a security level chosen in the user editor that is never stored (an administrator could
// not give anyone the right to edit projects), an editor that opens with no focus in its first field, and
// one that opens on the page left open for another user. Driven as a person drives it: keys and clicks.
TEST_P(AdminViewsTest, TheSecurityLevelChosenInTheEditorIsStored)
{
    addUser(5, "dana", 0);
    admin::UserDialog dialog(editors->user);
    editors->user.setView(&dialog);
    const auto standOn = [&](qint32 id) {
        state->usersTable = state->getTable("Users");
        state->usersTable->moveFirst();
        state->usersTable->find(QStringLiteral("UserID = %1").arg(id));
    };
    const auto levelBox = [&] {
        return dialog.findChild<controls::DataList *>("DataList1")->findChild<QComboBox *>("listItems0");
    };
    const struct
    {
        const char *how;
        bool addNew;
        std::function<void(QComboBox *)> choose;
        const char *stored, *shown;
    } cases[] = {
        {"a new user, Down three times on the closed list", true,
         [](QComboBox *box) {
             for (int i = 0; i < 3; ++i)
                 QTest::keyClick(box, Qt::Key_Down);
         },
         "4", "Can edit all projects"},
        {"Open, Down and Enter in the open list", false,
         [](QComboBox *box) {
             box->showPopup();
             QTest::keyClick(box->view(), Qt::Key_Down);
             QTest::keyClick(box->view(), Qt::Key_Return);
         },
         "1", "Can edit my projects"},
        {"Open, a click in the open list", false,
         [](QComboBox *box) {
             box->showPopup();
             QTest::qWait(QApplication::doubleClickInterval() + 50);
             const QPoint at = box->view()->visualRect(box->model()->index(4, 0)).center();
             QTest::mousePress(box->view()->viewport(), Qt::LeftButton, {}, at);
             QTest::mouseRelease(box->view()->viewport(), Qt::LeftButton, {}, at);
         },
         "8", "Can edit everything"},
    };
    QString before = "Can edit nothing";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        QString focus, page, shownFirst;
        QTimer::singleShot(0, &dialog, [&] {
            focus = dialog.focusWidget() ? dialog.focusWidget()->objectName() : QString();
            page = dialog.findChild<QTabBar *>("TabStrip1")->tabText(dialog.findChild<QTabBar *>("TabStrip1")->currentIndex());
            shownFirst = levelBox()->currentText();
            if (c.addNew)
                QTest::keyClicks(dialog.focusWidget(), "erin");
            levelBox()->setFocus();
            c.choose(levelBox());
            // The page left open here is not the next account's first page.
            dialog.findChild<QTabBar *>("TabStrip1")->setCurrentIndex(1);
            QTest::mouseClick(dialog.findChild<QPushButton *>("Commands0"), Qt::LeftButton);
        });
        if (c.addNew) {
            ASSERT_TRUE(editors->user.AddNew());
        } else {
            standOn(5);
            ASSERT_TRUE(editors->user.Modify());
        }
        state->BatchUpdate(state->usersTable, "Users");
        EXPECT_EQ(focus, "txtName");
        EXPECT_EQ(page, "Account");
        EXPECT_EQ(shownFirst, c.addNew ? "Can edit nothing" : before) << "the stored level is shown";
        EXPECT_EQ(value(QStringLiteral("SELECT \"Security\" FROM \"Users\" WHERE \"Name\" = '%1'")
                            .arg(c.addNew ? "erin" : "dana")),
                  c.stored);
        if (!c.addNew)
            before = c.shown;
    }
}

HV_INSTANTIATE_ENGINE_TESTS(AdminViewsTest);
