/*
 * Builds the harness for the administration window's tests: a database holding its first
 * administrator, settings that point at it, a scripted desktop with a fixed clock, and the
 * window's state, editors and logic built on top. ScriptedModal stands in for each editor's modal
 * view, so a test's onShow runs the person's actions inside the editor's modal call. TestEditors
 * wires real user, option and list logic to three such views and records every list request. SetUp
 * builds state, then editors, then logic, and TearDown releases them in reverse before removing
 * the desktop.
 */
#pragma once

#include "admin/adminlogic.h"
#include "admin/adminstate.h"
#include "admin/listlogic.h"
#include "admin/databaseoptionlogic.h"
#include "admin/userlogic.h"

#include "app/shell/logon/logonlogic.h"

#include "db/firstadministrator.h"
#include "platform/gui/desktop.h"
#include "platform/odbc/odbcstatement.h"
#include "app/session/session.h"
#include "platform/settings/settingsstore.h"
#include "testsupport/sandbox.h"
#include "testsupport/testdatabase.h"

#include <QSortFilterProxyModel>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>

namespace hv::test {

// A modal view whose showing is a step of the test: it acts as the person would.
class ScriptedModal : public admin::ListEditorView
{
public:
    std::function<void()> onShow;
    std::function<void()> onCommit;
    int shown = 0;
    int edits = 0;
    void runModal() override
    {
        // Counted before onShow runs, so a test can check the view opened even when the script
        // does nothing.
        ++shown;
        if (onShow)
            onShow();
    }
    void refresh() override {}
    // The row index is ignored; only the number of edits started is kept.
    void startEdit(int) override { ++edits; }
    // A test sets onCommit to end a label edit still in progress when the logic commits.
    void commitEdit() override
    {
        if (onCommit)
            onCommit();
    }
};

// The editors of the main window, with their real decisions and scripted showing.
class TestEditors : public admin::AdminEditors
{
public:
    explicit TestEditors(admin::AdminState &state) : user(state), option(state), list(state)
    {
        // The logic keeps the address of each member view, so the views share this object's
        // lifetime.
        user.setView(&userView);
        option.setView(&optionView);
        list.setView(&listView);
    }
    bool modifyUser() override { return user.Modify(); }
    bool addNewUser() override { return user.AddNew(); }
    bool modifyOption() override { return option.Modify(); }
    bool addNewOption() override { return option.AddNew(); }
    void showList(const QString &name, bool a, bool c, bool d) override
    {
        // Records the name and the three flags before the list is shown, so tests can check what
        // the window asked for.
        listCalls << QStringLiteral("%1 %2 %3 %4").arg(name).arg(a).arg(c).arg(d);
        list.ShowList(name, a, c, d);
    }

    admin::UserLogic user;
    admin::DatabaseOptionLogic option;
    admin::ListLogic list;
    ScriptedModal userView, optionView, listView;
    QStringList listCalls;
};

// A database with its first administrator ("Administrator", password
// "Opening", UserID 1, level 8), the program's state on it and a scripted desktop.
class AdminTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Nothing is built when the base test skipped or failed, and TearDown's resets then act on
        // empty pointers.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Points the settings store at a sandbox folder so saved settings stay out of the real
        // user configuration.
        qputenv("XDG_CONFIG_HOME", Sandbox::newFolder("config").toUtf8());
        test::useLogonTierSettings(db());
        // Registers the test database as entry 01, with no server.
        SettingsStore::saveSetting("Halvenor", "Database", "Description01", "Test database");
        SettingsStore::saveSetting("Halvenor", "Database", "Name01", db().dsn());
        SettingsStore::saveSetting("Halvenor", "Database", "Server01", QString());
        auto c = db().connect();
        db::FirstAdministrator::create(*c, "Opening");
        // Tests compare stored stamps against this fixed moment, 2026-03-10 09:30:15.
        desktop.setNow(QDateTime(QDate(2026, 3, 10), QTime(9, 30, 15)));
        gui::Desktop::install(&desktop);
        state = std::make_unique<admin::AdminState>(session);
        state->ThisDatabase = db().dsn();
        state->ThisUserName = "Administrator";
        state->ThisUserSecurity = 8;
        ASSERT_TRUE(session.createLogonObject(QString()).ok());
        editors = std::make_unique<TestEditors>(*state);
        logic = std::make_unique<admin::AdminLogic>(*state, *editors);
    }
    void TearDown() override
    {
        logic.reset();
        editors.reset();
        state.reset();
        gui::Desktop::install(nullptr);
    }

    // Opens the window's lists as the program does, and lets them fill.
    void load()
    {
        logic->Load();
        // Fails the test if loading has not ended within 60000 ms.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !logic->loading(); }, 60000)) << "the lists never came in";
    }
    void execute(const QString &sql) { db().connect()->execute(sql); }
    QString value(const QString &sql)
    {
        auto c = db().connect();
        odbc::OdbcStatement s(*c);
        s.executeDirect(sql);
        // "no row" and "NULL" are returned as distinct texts, so tests can tell them apart from an
        // empty value.
        if (!s.fetch())
            return QStringLiteral("no row");
        return s.text(1).value_or(QStringLiteral("NULL"));
    }
    qint32 count(const QString &table, const QString &where = {})
    {
        // For example, count("Users", "\"Active\" = 1") runs SELECT COUNT(*) FROM "Users" WHERE
        // "Active" = 1.
        return value(QStringLiteral("SELECT COUNT(*) FROM \"%1\"%2")
                         .arg(table, where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where))
            .toInt();
    }
    // A user row written straight into the table, with a blank password.
    void addUser(qint32 id, const QString &name, qint32 security = 1)
    {
        // First and last names are fixed, and the account is active.
        execute(QStringLiteral("INSERT INTO \"Users\" (\"UserID\", \"Name\", \"Firstname\", \"Lastname\", "
                               "\"Security\", \"Active\", \"Password\") VALUES (%1, '%2', 'First', 'Last', %3, 1, '')")
                    .arg(id)
                    .arg(name)
                    .arg(security));
    }
    // The texts of a list's rows in shown order, column by column.
    QStringList shown(admin::AdminLogic::List list, int column = 0)
    {
        QStringList out;
        // Reads through the proxy, so the order is the one the window shows, not the model's.
        auto *proxy = logic->proxy(list);
        for (int r = 0; r < proxy->rowCount(); ++r)
            out << proxy->index(r, column).data().toString();
        return out;
    }

    gui::ScriptedDesktop desktop;
    // Declared before state, so the session outlives the state that is built on it.
    session::Session session;
    std::unique_ptr<admin::AdminState> state;
    std::unique_ptr<TestEditors> editors;
    std::unique_ptr<admin::AdminLogic> logic;
};

} // namespace hv::test
