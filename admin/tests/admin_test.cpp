#include "admin/tests/adminfixture.h"

#include "db/standardwizards.h"
#include "db/starterrows.h"

#include "platform/values/conversion.h"

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QStandardItemModel>

using namespace hv;
using hv::admin::AdminLogic;
using hv::admin::AdminState;

namespace {

class AdminWindowTest : public test::AdminTest
{
protected:
    // The logon window's decisions, as TryToLogon runs them, with a typed name and password.
    AdminState::LogonCall logonAs(const QString &user, const QString &password)
    {
        return [this, user, password](std::shared_ptr<Recordset> &record, QString &database, QString &server) {
            shell::LogonConfig config;
            config.productName = AdminState::productName();
            config.programTitle = AdminState::productName();
            shell::LogonLogic logon(session, config, [](const QString &) { return true; });
            logon.beginLogon();
            logon.firstPaint();
            logon.username = user;
            logon.password = password;
            logon.DoLogon();
            record = logon.userRecord();
            database = logon.databaseUsed();
            server = logon.serverUsed();
            return logon.returnValue();
        };
    }
    QStringList keys(AdminLogic::List list)
    {
        QStringList out;
        auto *proxy = logic->proxy(list);
        for (int r = 0; r < proxy->rowCount(); ++r)
            out << proxy->index(r, 0).data(AdminLogic::KeyRole).toString();
        return out;
    }
    QString image(AdminLogic::List list, const QString &key)
    {
        const int row = logic->rowOfKey(list, key);
        return row < 0 ? QString() : logic->model(list)->item(row, 0)->data(AdminLogic::ImageKeyRole).toString();
    }
};

} // namespace

// Guards against a gate that lets anyone but an administrator reach the
// windows, or lets a logon error or an unreadable level through.
TEST_P(AdminWindowTest, OnlySecurityLevelEightPassesTheGate)
{
    const struct
    {
        const char *level;
        AdminState::Start outcome;
    } cases[] = {{"0", AdminState::Start::NotCleared}, {"1", AdminState::Start::NotCleared},
                 {"2", AdminState::Start::NotCleared}, {"4", AdminState::Start::NotCleared},
                 {"NULL", AdminState::Start::NotCleared}, {"8", AdminState::Start::Running}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.level);
        execute(QStringLiteral("UPDATE \"Users\" SET \"Security\" = %1").arg(QLatin1String(c.level)));
        session.releaseLogonObject();
        AdminState fresh(session);
        const int before = desktop.messages().size();
        EXPECT_EQ(fresh.StartAdministration(logonAs("Administrator", "opening")), c.outcome);
        EXPECT_EQ(fresh.ThisDatabase, db().dsn());
        if (c.outcome == AdminState::Start::Running) {
            EXPECT_EQ(desktop.messages().size(), before);
            EXPECT_EQ(fresh.ThisUserName, "Administrator");
            EXPECT_TRUE(session.hasLogonObject());
        } else {
            ASSERT_EQ(desktop.messages().size(), before + 1);
            EXPECT_EQ(desktop.messages().last().text, "You do not have security clearance to run HVadminister");
            EXPECT_EQ(desktop.messages().last().icon, gui::Icon::Critical);
            EXPECT_EQ(fresh.ThisUserSecurity, 0 + QString(c.level).toInt());
            EXPECT_FALSE(session.hasLogonObject()) << "no logon object for a refused user";
        }
    }
    // A logon object that cannot be made on the entry's server: its message, and the end.
    {
        AdminState far(session);
        const auto viaFar = [&](std::shared_ptr<Recordset> &record, QString &database, QString &server) {
            const Variant status = logonAs("Administrator", "opening")(record, database, server);
            server = "far.example.org";
            return status;
        };
        EXPECT_EQ(far.StartAdministration(viaFar), AdminState::Start::NoLogonObject);
        EXPECT_EQ(desktop.messages().last().text,
                  "Error 462 creating remote logon object:\r\n"
                  "The remote server machine does not exist or is unavailable");
        EXPECT_EQ(desktop.messages().last().buttons, gui::Buttons::Ok);
    }

    // A failed logon ends without a message of the program's own.
    AdminState fresh(session);
    const int before = desktop.messages().size();
    EXPECT_EQ(fresh.StartAdministration(logonAs("Administrator", "wrong")), AdminState::Start::LogonEnded);
    EXPECT_EQ(desktop.messages().size(), before + 1);
    EXPECT_EQ(desktop.messages().last().text, "Logon failed - invalid username/password");
    EXPECT_EQ(desktop.messages().last().title, "HVadminister message");
    // An error in the logon, or a logon whose row cannot be read, counts as level 0.
    EXPECT_EQ(fresh.StartAdministration([](auto &, auto &, auto &) -> Variant { raiseError(5); }),
              AdminState::Start::NotCleared);
    EXPECT_EQ(desktop.messages().last().text, "You do not have security clearance to run HVadminister");
    EXPECT_EQ(fresh.StartAdministration([](auto &, auto &, auto &) { return Variant(QStringLiteral("odd")); }),
              AdminState::Start::NotCleared);
    EXPECT_EQ(fresh.StartAdministration([](std::shared_ptr<Recordset> &record, auto &, auto &) {
        record.reset();
        return Variant(-1);
    }),
              AdminState::Start::NotCleared);
    EXPECT_EQ(desktop.messages().last().text, "You do not have security clearance to run HVadminister");
}

// Guards against counters left behind their tables (a new row would take a
// key already used), against a repair that goes unreported, and against a
// new database whose set-up leaves counters for the first start to "correct".
TEST_P(AdminWindowTest, TheStartRepairsTheCountersAndLogsEachRepair)
{
    {
        // What the set-up writes besides the schema and the first administrator.
        auto c = db().connect();
        db::StarterRows::write(*c);
        db::StandardWizards::write(*c);
    }
    const int before = desktop.messages().size();
    EXPECT_EQ(state->ValidateDatabaseIDs(), 0) << "a new database's counters are right";
    EXPECT_EQ(desktop.messages().size(), before) << "nothing to say for a total of 0";

    execute("INSERT INTO \"Options\" (\"OptionID\", \"Category\", \"Item\", \"Value\") VALUES (40, 'A', 'B', 'C')");
    execute("UPDATE \"UniqueID\" SET \"UniqueID\" = 0 WHERE \"UniqueName\" IN ('StatusID', 'PhaseID')");
    const qint32 events = count("Events", "\"Type\" = 'ValidateDB'");
    load();
    ASSERT_EQ(desktop.messages().size(), before + 1);
    EXPECT_EQ(desktop.messages().last().text, "Corrected 3 records in the database, see events for details.");
    EXPECT_EQ(desktop.messages().last().icon, gui::Icon::Information);
    EXPECT_EQ(count("Events", "\"Type\" = 'ValidateDB'"), events + 3);
    EXPECT_EQ(value("SELECT \"UniqueID\" FROM \"UniqueID\" WHERE \"UniqueName\" = 'OptionID'"), "40");
    // The three events are already in the list the window shows.
    EXPECT_EQ(shown(AdminLogic::Events).count("ValidateDB"), events + 3);
    const QString texts = shown(AdminLogic::Events, 3).join('\n');
    EXPECT_TRUE(texts.contains("Corrected UniqueID for 'OptionID' was ")) << texts.toStdString();
    EXPECT_TRUE(texts.contains("but current maximum is 40"));
    EXPECT_EQ(logic->tab, 1);
}

// Guards against an opening that holds the window until every table is read,
// commands that run on a table not yet in, a second opening that shows rows
// twice, and a failed read that reaches the user otherwise than before.
TEST_P(AdminWindowTest, TheListsFillAfterTheOpeningReturns)
{
    {
        // Events for several batches of the reader.
        auto c = db().connect();
        odbc::Transaction t(*c);
        for (int id = 1000; id < 2600; ++id) {
            odbc::OdbcStatement s(*c);
            s.execute("INSERT INTO \"Events\" (\"EventID\", \"Date\", \"Type\", \"Code\", \"Text\") VALUES (?, ?, ?, ?, ?)",
                      {{qint64(id)}, {QDateTime(QDate(2026, 1, 1), QTime(9, 0)).addSecs(id)}, {QStringLiteral("Bulk")},
                       {double(id % 50)}, {QStringLiteral("Event %1").arg(id)}});
        }
        t.commit();
    }
    QSignalSpy inserted(logic->model(AdminLogic::Events), &QAbstractItemModel::rowsInserted);
    logic->Load();
    EXPECT_TRUE(logic->loading()) << "the opening returns before the tables are read";
    EXPECT_EQ(logic->tab, 1);
    EXPECT_FALSE(logic->newEnabled || logic->openEnabled || logic->deleteEnabled) << "no command before its table";
    EXPECT_FALSE(state->usersTable);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !logic->loading(); }, 60000));
    const qint32 events = count("Events"); // with those the counter repair logged
    EXPECT_EQ(logic->proxy(AdminLogic::Events)->rowCount(), events);
    EXPECT_EQ(shown(AdminLogic::Events).count("Bulk"), 1600);
    EXPECT_GT(inserted.count(), 1) << "the rows came in slices, not in one hold of the window";
    EXPECT_TRUE(logic->newEnabled && logic->openEnabled && logic->deleteEnabled);
    ASSERT_TRUE(state->eventsTable && state->usersTable && state->optionsTable && state->listsTable);
    EXPECT_EQ(state->eventsTable->recordCount(), events) << "the commands work on the table that was read";
    EXPECT_EQ(logic->selectedKey(AdminLogic::Users), "K1");

    // Opened again: the lists are replaced, not doubled.
    load();
    EXPECT_EQ(logic->proxy(AdminLogic::Events)->rowCount(), events);
    EXPECT_EQ(logic->proxy(AdminLogic::Users)->rowCount(), 1);

    // Tables that cannot be read: empty lists and nothing said, as before.
    state->ThisDatabase = "NoSuchSource";
    const auto said = desktop.messages().size();
    load();
    for (int list = 0; list < 4; ++list)
        EXPECT_EQ(logic->proxy(AdminLogic::List(list))->rowCount(), 0) << list;
    EXPECT_EQ(desktop.messages().size(), said);
    EXPECT_FALSE(state->usersTable->isOpen());
}

// Guards against rows drawn with the wrong image, key or sortable copy, and
// against a sort by the shown text instead of the hidden sortable column.
TEST_P(AdminWindowTest, TheFourTabsShowTheirRowsImagesAndSorting)
{
    addUser(2, "ann", 1);
    addUser(3, "bob", 8);
    addUser(4, "cy", 4);
    execute("UPDATE \"Users\" SET \"Active\" = 0 WHERE \"UserID\" = 2");
    execute("UPDATE \"Users\" SET \"ExpiryDate\" = '2026-03-09 00:00:00' WHERE \"UserID\" = 3");
    execute("UPDATE \"Users\" SET \"ExpiryDate\" = '2026-03-10 00:00:00', \"LogonFailCount\" = 10, "
            "\"LogonLastDate\" = '2026-01-02 08:00:00' WHERE \"UserID\" = 4");
    execute("UPDATE \"Users\" SET \"LogonFailCount\" = 2, \"LogonLastDate\" = '2025-12-31 23:00:00' WHERE \"UserID\" = 3");
    execute("INSERT INTO \"Options\" (\"OptionID\", \"Category\", \"Item\", \"Value\") VALUES "
            "(101, 'Logon', 'Empty', ''), (102, 'Logon', 'Full', 'x')");
    execute("INSERT INTO \"AdministerTables\" (\"ListID\", \"Name\", \"Description\", \"CanAddNew\", \"CanChangeID\", "
            "\"CanDelete\") VALUES (20, 'ListNone', 'No rights', 0, 0, 0)");
    load();
    for (int list = 0; list < 4; ++list)
        QAbstractItemModelTester tester(logic->model(AdminLogic::List(list)),
                                        QAbstractItemModelTester::FailureReportingMode::Warning);

    EXPECT_EQ(image(AdminLogic::Users, "K1"), "SuperUserActive");
    EXPECT_EQ(image(AdminLogic::Users, "K2"), "UserInactive");
    EXPECT_EQ(image(AdminLogic::Users, "K3"), "SuperUserInactive") << "expired yesterday";
    EXPECT_EQ(image(AdminLogic::Users, "K4"), "UserActive") << "usable through its last day";
    EXPECT_EQ(image(AdminLogic::Options, "K101"), "OptionBlank");
    EXPECT_EQ(image(AdminLogic::Options, "K102"), "Option");
    EXPECT_EQ(image(AdminLogic::Lists, "K20"), "List");
    const int noRights = logic->rowOfKey(AdminLogic::Lists, "K20");
    EXPECT_EQ(logic->model(AdminLogic::Lists)->item(noRights, 1)->text(), "");
    EXPECT_EQ(logic->model(AdminLogic::Lists)->item(logic->rowOfKey(AdminLogic::Lists, "K1"), 1)->text(), "Yes");
    state->usersTable->moveLast(); // the engine decides the order of the rows
    EXPECT_EQ(logic->selectedKey(AdminLogic::Users), "K" + cstr(state->usersTable->value(0)))
        << "the last row drawn stays selected";
    const int cy = logic->rowOfKey(AdminLogic::Users, "K4");
    EXPECT_EQ(logic->model(AdminLogic::Users)->item(cy, 5)->text(), "0000000004");
    EXPECT_EQ(logic->model(AdminLogic::Users)->item(cy, 6)->text(), "2026-01-02 08:00:00");
    EXPECT_EQ(logic->model(AdminLogic::Users)->item(cy, 10)->text(), "0000000010");

    // "Failures" sorts through its hidden copy: 2 before 10.
    logic->SortListView(AdminLogic::Users, 10);
    EXPECT_EQ(logic->headerImage(AdminLogic::Users, 10), "SortDown");
    EXPECT_EQ(shown(AdminLogic::Users, 9).mid(2), (QStringList{"2", "10"}));
    logic->SortListView(AdminLogic::Users, 10);
    EXPECT_EQ(logic->headerImage(AdminLogic::Users, 10), "SortUp");
    EXPECT_EQ(shown(AdminLogic::Users, 9).first(), "10");
    // "Last logon" sorts by date, not by its text; another header clears the images.
    logic->SortListView(AdminLogic::Users, 5);
    EXPECT_EQ(logic->headerImage(AdminLogic::Users, 10), "");
    EXPECT_EQ(logic->headerImage(AdminLogic::Users, 5), "SortDown");
    EXPECT_EQ(shown(AdminLogic::Users).mid(2), (QStringList{"bob", "cy"}));
    logic->SortListView(AdminLogic::Users, 1);
    EXPECT_EQ(shown(AdminLogic::Users), (QStringList{"Administrator", "ann", "bob", "cy"})) << "case ignored";
    EXPECT_EQ(logic->headerImage(AdminLogic::Users, 5), "");

    // The toolbar follows the tab.
    const struct
    {
        int tab;
        bool add, open, remove;
    } tabs[] = {{1, true, true, true}, {2, true, true, true}, {3, false, false, true}, {4, false, true, false}};
    for (const auto &t : tabs) {
        SCOPED_TRACE(t.tab);
        logic->SelectTab(t.tab);
        EXPECT_EQ(logic->newEnabled, t.add);
        EXPECT_EQ(logic->openEnabled, t.open);
        EXPECT_EQ(logic->deleteEnabled, t.remove);
    }
    logic->ToolbarClicked("help");
    EXPECT_EQ(desktop.helpPages(), QStringList{"hvadminister.html"});
}

// Guards against deleting the reserved account, deleting without asking,
// and against commands that change the database other than by their rule.
TEST_P(AdminWindowTest, DeleteCommandsAskAndSpareTheReservedAccount)
{
    addUser(2, "ann");
    execute("INSERT INTO \"Options\" (\"OptionID\", \"Category\", \"Item\", \"Value\") VALUES (101, 'Logon', 'Keep', 'x')");
    load();

    logic->SelectTab(1);
    ASSERT_TRUE(logic->selectKey(AdminLogic::Users, "K1"));
    logic->ToolbarClicked("DELETE");
    EXPECT_EQ(desktop.messages().last().text,
              "This is a reserved account and shold be the administrators account.  It can not be deleted");
    EXPECT_EQ(desktop.messages().last().icon, gui::Icon::Critical);
    EXPECT_EQ(count("Users"), 2);
    EXPECT_GE(logic->rowOfKey(AdminLogic::Users, "K1"), 0);

    logic->selectKey(AdminLogic::Users, "K2");
    desktop.answer(gui::Answer::No);
    logic->DeleteUser();
    EXPECT_EQ(desktop.messages().last().text, "Are you sure you want to delete user account 'ann'");
    EXPECT_EQ(desktop.messages().last().buttons, gui::Buttons::YesNo);
    EXPECT_EQ(count("Users"), 2);
    EXPECT_GE(logic->rowOfKey(AdminLogic::Users, "K2"), 0);
    desktop.answer(gui::Answer::Yes);
    logic->DeleteUser();
    EXPECT_EQ(count("Users"), 1);
    EXPECT_EQ(logic->rowOfKey(AdminLogic::Users, "K2"), -1);

    logic->SelectTab(2);
    logic->selectKey(AdminLogic::Options, "K101");
    desktop.answer(gui::Answer::No);
    logic->ToolbarClicked("Delete");
    EXPECT_EQ(desktop.messages().last().text, "Are you sure you want to delete option 'Keep'");
    EXPECT_EQ(count("Options", "\"OptionID\" = 101"), 1);
    desktop.answer(gui::Answer::Yes);
    logic->ToolbarClicked("Delete");
    EXPECT_EQ(count("Options", "\"OptionID\" = 101"), 0);
    EXPECT_EQ(logic->rowOfKey(AdminLogic::Options, "K101"), -1);
}

// Guards against deleting other events than the selected ones, and against a
// write-back (or a question skipped) when nothing is selected.
TEST_P(AdminWindowTest, SelectedEventsGoInOneWriteBack)
{
    for (int i = 1; i <= 5; ++i)
        execute(QStringLiteral("INSERT INTO \"Events\" (\"EventID\", \"Type\", \"Date\", \"Code\", \"Text\") VALUES "
                               "(%1, 'Test', '2026-01-0%2 10:00:00', %2, 'Event %2')")
                    .arg(100 + 2 * i)
                    .arg(i));
    load();
    logic->SelectTab(3);
    const qint32 before = count("Events");
    // Nothing selected: the question still comes, and a Yes deletes nothing.
    logic->selection(AdminLogic::Events)->clear();
    desktop.answer(gui::Answer::Yes);
    logic->ToolbarClicked("Delete");
    EXPECT_EQ(desktop.messages().last().text, "Are you sure you want to delete these event(s)");
    EXPECT_EQ(count("Events"), before);

    QStringList chosen = {"K102", "K106", "K110"};
    for (const QString &key : chosen) {
        const int row = logic->rowOfKey(AdminLogic::Events, key);
        ASSERT_GE(row, 0) << key.toStdString();
        logic->selection(AdminLogic::Events)
            ->select(logic->proxy(AdminLogic::Events)->mapFromSource(logic->model(AdminLogic::Events)->index(row, 0)),
                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    desktop.answer(gui::Answer::Yes);
    logic->DeleteSelectedEvents();
    EXPECT_EQ(count("Events"), before - 3);
    EXPECT_EQ(count("Events", "\"EventID\" IN (102, 106, 110)"), 0);
    for (const QString &key : chosen)
        EXPECT_EQ(logic->rowOfKey(AdminLogic::Events, key), -1);
    EXPECT_EQ(count("Events", "\"EventID\" IN (104, 108)"), 2);
}

// Guards against edits that do not reach the database or the list, and
// against a list editor opened on a table that is no lookup table.
TEST_P(AdminWindowTest, OpenAndNewCommandsGoThroughTheEditors)
{
    addUser(2, "ann");
    load();
    // A changed user shows at once and is written; the table is read again.
    logic->selectKey(AdminLogic::Users, "K2");
    editors->userView.onShow = [&] {
        editors->user.fields["Firstname"] = "Anne";
        editors->user.setActive(false);
        editors->user.save();
    };
    logic->DoubleClicked(AdminLogic::Users);
    EXPECT_EQ(editors->user.caption, "Modifying user ann");
    EXPECT_EQ(image(AdminLogic::Users, "K2"), "UserInactive");
    EXPECT_EQ(value("SELECT \"Firstname\" FROM \"Users\" WHERE \"UserID\" = 2"), "Anne");
    EXPECT_EQ(value("SELECT \"UpdatedBy\" FROM \"Users\" WHERE \"UserID\" = 2"), "Administrator");

    // A new option takes the next counter value and appears in the list.
    editors->optionView.onShow = [&] {
        editors->option.item = "Colour";
        editors->option.category = " Display ";
        editors->option.value = " blue ";
        editors->option.save();
    };
    logic->SelectTab(2);
    logic->ToolbarClicked("New");
    const QString id = value("SELECT \"OptionID\" FROM \"Options\" WHERE \"Item\" = 'Colour'");
    EXPECT_EQ(value("SELECT \"Category\" FROM \"Options\" WHERE \"Item\" = 'Colour'"), "Display");
    EXPECT_EQ(value("SELECT \"Value\" FROM \"Options\" WHERE \"Item\" = 'Colour'"), "blue");
    EXPECT_GE(logic->rowOfKey(AdminLogic::Options, "K" + id), 0);
    EXPECT_EQ(logic->selectedKey(AdminLogic::Options), "K" + id);

    // A changed option shows at once and is written; the same recordset stays in use.
    editors->optionView.onShow = [&] {
        editors->option.value = "green";
        editors->option.save();
    };
    logic->ToolbarClicked("open");
    EXPECT_EQ(value("SELECT \"Value\" FROM \"Options\" WHERE \"Item\" = 'Colour'"), "green");
    EXPECT_EQ(logic->model(AdminLogic::Options)->item(logic->rowOfKey(AdminLogic::Options, "K" + id), 3)->text(),
              "green");

    // A new user appears in the list, selected, and in the table.
    logic->SelectTab(1);
    editors->userView.onShow = [&] {
        editors->user.fields["Name"] = "dora";
        editors->user.security = 8;
        editors->user.setActive(true);
        editors->user.save();
    };
    logic->ToolbarClicked("New");
    const QString dora = value("SELECT \"UserID\" FROM \"Users\" WHERE \"Name\" = 'dora'");
    EXPECT_EQ(logic->selectedKey(AdminLogic::Users), "K" + dora);
    EXPECT_EQ(image(AdminLogic::Users, "K" + dora), "SuperUserActive");
    EXPECT_EQ(state->usersTable->recordCount(), 3) << "the table was read again";

    // The list editor opens with the row's three permissions.
    logic->SelectTab(4);
    logic->selectKey(AdminLogic::Lists, "K4");
    logic->DoubleClicked(AdminLogic::Lists);
    EXPECT_EQ(editors->listCalls.last(), "ListPhases 1 1 0");
    EXPECT_EQ(editors->list.caption, "List: ListPhases");

    // A row naming a logon table, or no table at all, is shown but refused when opened.
    execute("INSERT INTO \"AdministerTables\" (\"ListID\", \"Name\", \"Description\", \"CanAddNew\", \"CanChangeID\", "
            "\"CanDelete\") VALUES (30, 'Users', 'Not a list', 1, 1, 1), (31, 'ListStatus; DROP TABLE x', 'Bad', 1, 1, 1), "
            "(32, 'NoSuchTable', 'Gone', 1, 1, 1)");
    logic->ReadData();
    logic->ShowAllLists();
    for (const char *key : {"K30", "K31", "K32"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(logic->selectKey(AdminLogic::Lists, key));
        const int shownBefore = editors->listView.shown;
        logic->OpenSelectedList();
        EXPECT_TRUE(desktop.messages().last().text.contains("is not a lookup table of this database"));
        EXPECT_EQ(editors->listView.shown, shownBefore);
    }
    EXPECT_EQ(count("Users"), 3) << "the Users row opened nothing";
}

HV_INSTANTIATE_ENGINE_TESTS(AdminWindowTest);

namespace {

class BatchUpdateTest : public test::AdminTest
{
};

} // namespace

// Guards against a failed write-back that goes unreported (or is reported
// as success), and against calls and messages when nothing is pending.
TEST_P(BatchUpdateTest, WritesPendingRowsAndReportsARefusal)
{
    addUser(2, "ann");
    auto users = state->getTable("Users");
    const int before = desktop.messages().size();
    state->BatchUpdate(users, "Users");
    EXPECT_EQ(desktop.messages().size(), before);
    EXPECT_EQ(users->filter(), adFilterNone);

    // A second account named like the first, in other letters: the database refuses it.
    users->moveFirst();
    users->find("UserID = 2");
    users->setValue("Name", Variant(QStringLiteral("ADMINISTRATOR")));
    users->update();
    state->BatchUpdate(users, "Users");
    ASSERT_EQ(desktop.messages().size(), before + 1);
    EXPECT_TRUE(desktop.messages().last().text.startsWith("Batch update HVlogon.UpdateRS failed with error -"))
        << desktop.messages().last().text.toStdString();
    EXPECT_EQ(desktop.messages().last().icon, gui::Icon::Critical);
    EXPECT_EQ(users->filter(), adFilterNone);
    EXPECT_EQ(users->recordCount(), 2) << "the caller's rows stay";
    EXPECT_EQ(users->value("UserID").toLong(), 2) << "and its current row";
    EXPECT_EQ(value("SELECT \"Name\" FROM \"Users\" WHERE \"UserID\" = 2"), "ann");

    users->setValue("Name", Variant(QStringLiteral("anna")));
    users->update();
    state->BatchUpdate(users, "Users");
    EXPECT_EQ(desktop.messages().size(), before + 1);
    EXPECT_EQ(value("SELECT \"Name\" FROM \"Users\" WHERE \"UserID\" = 2"), "anna");
}

HV_INSTANTIATE_ENGINE_TESTS(BatchUpdateTest);
