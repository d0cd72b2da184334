#include "admin/tests/adminfixture.h"

#include "platform/password/passwordhash.h"
#include "platform/values/conversion.h"

using namespace hv;
using hv::admin::ListLogic;
using hv::admin::DatabaseOptionLogic;
using hv::admin::UserLogic;

namespace {

class EditorsTest : public test::AdminTest
{
protected:
    // Makes the row of a user the current row of the users recordset.
    void standOnUser(qint32 id)
    {
        state->usersTable = state->getTable("Users");
        state->usersTable->moveFirst();
        state->usersTable->find(QStringLiteral("UserID = %1").arg(id));
        ASSERT_FALSE(state->usersTable->eof());
    }
    // Modify of the user editor with the person's part scripted; then the write-back as the main window does it.
    bool modifyUser(qint32 id, const std::function<void(UserLogic &)> &person)
    {
        standOnUser(id);
        editors->userView.onShow = [&] { person(editors->user); };
        const bool saved = editors->user.Modify();
        if (saved)
            state->BatchUpdate(state->usersTable, "Users");
        return saved;
    }
    // The real logon window's decisions for one logon.
    std::unique_ptr<shell::LogonLogic> logonWindow(const QString &user, const QString &password)
    {
        shell::LogonConfig config;
        config.productName = "HVadminister";
        config.programTitle = "HVadminister";
        session.releaseLogonObject();
        auto logon = std::make_unique<shell::LogonLogic>(session, config, [](const QString &) { return true; });
        logon->beginLogon();
        logon->firstPaint();
        logon->username = user;
        logon->password = password;
        logon->DoLogon();
        // The logon window releases the logon object after each attempt; the program holds its own.
        session.createLogonObject(QString());
        return logon;
    }
    QString userColumn(qint32 id, const QString &column)
    {
        return value(QStringLiteral("SELECT \"%1\" FROM \"Users\" WHERE \"UserID\" = %2").arg(column).arg(id));
    }
};

} // namespace

// Guards against a password change stored from the wrong text or at another
// moment than its date, and against a mismatch that still stores something.
TEST_P(EditorsTest, ChangingAPasswordStoresItsHashAndMoment)
{
    addUser(2, "ann");
    EXPECT_TRUE(modifyUser(2, [](UserLogic &u) {
        EXPECT_EQ(u.passwordChoice, UserLogic::DoNothing);
        EXPECT_FALSE(u.passwordBoxesEnabled);
        u.choosePassword(UserLogic::ChangeTo);
        EXPECT_TRUE(u.passwordBoxesEnabled);
        u.newPassword = "Secret ";
        u.verifyPassword = "SECRET";
        EXPECT_TRUE(u.save());
    }));
    EXPECT_TRUE(userColumn(2, "Password").startsWith("$argon2id$"));
    EXPECT_EQ(userColumn(2, "PasswordChangeDate").left(19), "2026-03-10 09:30:15");
    EXPECT_EQ(logonWindow("ANN", "secret")->returnValue().toLong(), -1);

    // Entries that differ: the warning, nothing stored, the dialog open.
    const QString stored = userColumn(2, "Password");
    EXPECT_FALSE(modifyUser(2, [&](UserLogic &u) {
        EXPECT_EQ(u.passwordChoice, UserLogic::DoNothing) << "reset at every opening";
        EXPECT_TRUE(u.newPassword.isEmpty());
        u.choosePassword(UserLogic::ChangeTo);
        u.newPassword = "one";
        u.verifyPassword = "two";
        EXPECT_FALSE(u.save());
        EXPECT_EQ(desktop.messages().last().text, "Password does not verify, please try again");
        EXPECT_EQ(desktop.messages().last().icon, gui::Icon::Exclamation);
        EXPECT_FALSE(u.hidden);
        // A change to nothing would leave a password that is no password.
        u.newPassword = u.verifyPassword = "  ";
        EXPECT_FALSE(u.save());
        EXPECT_TRUE(desktop.messages().last().text.startsWith("A new password can not be blank"));
        u.cancel();
    }));
    EXPECT_EQ(userColumn(2, "Password"), stored);

    // "Do nothing" keeps password and date.
    EXPECT_TRUE(modifyUser(2, [](UserLogic &u) {
        u.fields["Lastname"] = "Lee";
        u.save();
    }));
    EXPECT_EQ(userColumn(2, "Password"), stored);
    EXPECT_EQ(userColumn(2, "PasswordChangeDate").left(19), "2026-03-10 09:30:15");
    EXPECT_EQ(userColumn(2, "Lastname"), "Lee");
}

// Guards against a reset that leaves an account open with an empty password:
// the next logon must go to the change, which ends only with a real password.
TEST_P(EditorsTest, AResetToBlankForcesTheChangeAtTheNextLogon)
{
    addUser(2, "ann");
    execute("UPDATE \"Users\" SET \"Password\" = 'x', \"PasswordChangeDate\" = '2020-01-01 00:00:00' WHERE \"UserID\" = 2");
    EXPECT_TRUE(modifyUser(2, [](UserLogic &u) {
        u.choosePassword(UserLogic::ResetToBlank);
        u.newPassword = "ignored";
        u.save();
    }));
    EXPECT_EQ(userColumn(2, "Password"), PasswordHash::expiredBlank());
    EXPECT_EQ(userColumn(2, "PasswordChangeDate").left(19), "2026-03-10 09:30:15");

    session.releaseLogonObject();
    auto logon = logonWindow("ann", "");
    EXPECT_EQ(logon->page, shell::LogonLogic::Page::Change);
    EXPECT_EQ(logon->caption, "Password expired");
    EXPECT_FALSE(logon->hidden);
    // An empty new password does not complete the change.
    logon->changeKeyReleased();
    EXPECT_FALSE(logon->changeEnabled);
    const int messages = desktop.messages().size();
    logon->DoChangePassword();
    EXPECT_FALSE(logon->hidden);
    EXPECT_EQ(desktop.messages().size(), messages);
    logon->changeBoxes[1] = logon->changeBoxes[2] = "Fresh one";
    logon->changeKeyReleased();
    EXPECT_TRUE(logon->changeEnabled);
    logon->DoChangePassword();
    EXPECT_EQ(desktop.messages().last().text, "Password changed successfully");
    EXPECT_TRUE(logon->hidden);
    EXPECT_NE(logon->returnValue().toLong(), 0);
    EXPECT_TRUE(userColumn(2, "Password").startsWith("$argon2id$"));
    EXPECT_EQ(logonWindow("ann", "")->returnValue().toLong(), 0) << "the blank is gone";
    EXPECT_EQ(logonWindow("ann", "fresh one")->returnValue().toLong(), 1) << "after the one failure above";
}

// Guards against an account saved under a name another account holds (in
// any letter case), which could never log on; the editor keeps the entries.
TEST_P(EditorsTest, ANameInUseIsRefusedInTheEditor)
{
    addUser(2, "ann");
    addUser(3, "bob");
    EXPECT_TRUE(modifyUser(3, [&](UserLogic &u) {
        u.fields["Name"] = "ANN";
        EXPECT_FALSE(u.save());
        EXPECT_EQ(desktop.messages().last().text,
                  "The user name 'ANN' is already used by another account; choose another name");
        EXPECT_EQ(u.fields["Name"], "ANN");
        u.fields["Name"] = "Bob"; // its own name in another case is no conflict
        EXPECT_TRUE(u.save());
    }));
    EXPECT_EQ(userColumn(3, "Name"), "Bob");

    // A new account named like the administrator is refused the same way.
    editors->userView.onShow = [&] {
        editors->user.fields["Name"] = "administrator";
        EXPECT_FALSE(editors->user.save());
        editors->user.cancel();
    };
    EXPECT_FALSE(editors->user.AddNew());
    EXPECT_EQ(count("Users"), 3);
}

// Guards against a name with a NUL taken for the account named by the text
// before it (the server cut the look-up there), and against such a name stored
// cut (a second "Lee") or refused with a driver's error.
TEST_P(EditorsTest, ANameWithAControlCharacterIsRefusedAsSuch)
{
    addUser(2, "Lee");
    addUser(3, "bob");
    for (const QString &name : {QStringLiteral("Lee") + QChar(0), QStringLiteral("Lee\n"), QStringLiteral("L\tee")}) {
        EXPECT_FALSE(modifyUser(3, [&](UserLogic &u) {
            u.fields["Name"] = name;
            EXPECT_FALSE(u.save());
            EXPECT_EQ(desktop.messages().last().text,
                      "A user name cannot hold a control character (a line break, a tab, ...); choose another name");
            EXPECT_EQ(u.fields["Name"], name) << "the entry is kept";
            u.cancel();
        }));
    }
    EXPECT_EQ(userColumn(3, "Name"), "bob");
    // Below the window, the look-up its "name taken" check makes finds no account for it.
    const auto found = session.editUserRecord(state->ThisDatabase, QStringLiteral("Lee") + QChar(0));
    ASSERT_TRUE(found.ok() && found.value && found.value->isOpen());
    EXPECT_EQ(found.value->recordCount(), 0);
}

// Guards against a new account that takes an ID when cancelled, starts with
// other values than the editor shows, or loses its creation stamp.
TEST_P(EditorsTest, ANewAccountTakesItsIDOnlyWhenSaved)
{
    const auto counter = [&] { return value("SELECT \"UniqueID\" FROM \"UniqueID\" WHERE \"UniqueName\" = 'UserID'"); };
    const QString before = counter();
    editors->userView.onShow = [&] {
        UserLogic &u = editors->user;
        EXPECT_EQ(u.caption, "Adding new user");
        EXPECT_EQ(u.security, 0);
        EXPECT_FALSE(u.active);
        EXPECT_TRUE(u.activeRed);
        EXPECT_FALSE(u.expires);
        EXPECT_FALSE(u.pickerVisible);
        EXPECT_EQ(u.fields["LogonFailCount"], "0");
        EXPECT_EQ(u.fields["PasswordRemember"], "0");
        u.cancel();
    };
    EXPECT_FALSE(editors->user.AddNew());
    EXPECT_EQ(counter(), before);

    editors->userView.onShow = [&] {
        UserLogic &u = editors->user;
        u.fields["Name"] = "cleo";
        u.security = 4;
        u.setActive(true);
        u.setNumber("PasswordRemember", 5000);
        u.save();
    };
    ASSERT_TRUE(editors->user.AddNew());
    state->BatchUpdate(state->usersTable, "Users");
    const qint32 id = before.toInt() + 1;
    EXPECT_EQ(counter(), QString::number(id));
    EXPECT_EQ(userColumn(id, "Name"), "cleo");
    EXPECT_EQ(userColumn(id, "Security"), "4");
    EXPECT_EQ(userColumn(id, "Active"), "1");
    EXPECT_EQ(userColumn(id, "PasswordRemember"), "3650") << "days, up to ten years";
    EXPECT_EQ(userColumn(id, "CreatedBy"), "Administrator");
    EXPECT_EQ(userColumn(id, "CreatedDate").left(19), "2026-03-10 09:30:15");
    EXPECT_EQ(userColumn(id, "ExpiryDate").left(10), "1899-12-30") << "no expiry is 0, not a missing value";
    EXPECT_EQ(userColumn(id, "Password"), PasswordHash::expiredBlank()) << "its first logon sets a password";

    // Created stamps stay, updated ones move; the failure count resets only on Save.
    desktop.setNow(QDateTime(QDate(2026, 3, 12), QTime(8, 0, 0)));
    execute(QStringLiteral("UPDATE \"Users\" SET \"LogonFailCount\" = 4, \"Security\" = 7 WHERE \"UserID\" = %1").arg(id));
    EXPECT_FALSE(modifyUser(id, [](UserLogic &u) {
        EXPECT_EQ(u.security, 0) << "a level that is none of the five";
        u.resetFailureCount();
        u.cancel();
    }));
    EXPECT_EQ(userColumn(id, "LogonFailCount"), "4");
    EXPECT_TRUE(modifyUser(id, [](UserLogic &u) {
        u.resetFailureCount();
        u.save();
    }));
    EXPECT_EQ(userColumn(id, "LogonFailCount"), "0");
    EXPECT_EQ(userColumn(id, "CreatedDate").left(19), "2026-03-10 09:30:15");
    EXPECT_EQ(userColumn(id, "UpdatedDate").left(19), "2026-03-12 08:00:00");
}

// Guards against an expiry shown wrongly (an expired account looking valid)
// or a proposal that is not today plus 30 days.
TEST_P(EditorsTest, TheExpiryDisplayFollowsTheDate)
{
    addUser(2, "ann");
    execute("UPDATE \"Users\" SET \"ExpiryDate\" = '2026-03-09 00:00:00' WHERE \"UserID\" = 2");
    standOnUser(2);
    UserLogic &u = editors->user;
    u.prepareModify();
    EXPECT_TRUE(u.expires);
    EXPECT_TRUE(u.pickerVisible);
    EXPECT_EQ(u.expiryCaption, "Expired");
    EXPECT_TRUE(u.expiryRed);
    u.setExpires(false);
    EXPECT_FALSE(u.pickerVisible);
    EXPECT_EQ(u.expiryCaption, "Expires on");

    execute("UPDATE \"Users\" SET \"ExpiryDate\" = NULL WHERE \"UserID\" = 2");
    standOnUser(2);
    u.prepareModify();
    EXPECT_FALSE(u.expires);
    u.setExpires(true);
    EXPECT_EQ(u.expiryDate.date(), QDate(2026, 4, 9));
    EXPECT_EQ(u.expiryCaption, "Expires on");
    u.selectTab(5);
    EXPECT_EQ(u.tab, 5);
    EXPECT_EQ(UserLogic::numberMaximum("PasswordRemember"), 3650);
}

// Guards against blank items or categories reaching the table, spaces kept,
// and a counter value taken by a cancelled new option.
TEST_P(EditorsTest, TheOptionEditorChecksAndTrims)
{
    state->optionsTable = state->getTable("Options");
    const auto counter = [&] { return value("SELECT \"UniqueID\" FROM \"UniqueID\" WHERE \"UniqueName\" = 'OptionID'"); };
    const QString before = counter();
    DatabaseOptionLogic &o = editors->option;
    editors->optionView.onShow = [&] {
        EXPECT_EQ(o.caption, "New option");
        o.firstPaint();
        EXPECT_EQ(o.focus, DatabaseOptionLogic::Focus::Item);
        o.item = "   ";
        EXPECT_FALSE(o.save());
        EXPECT_EQ(desktop.messages().last().text, "You can not have a blank item field");
        EXPECT_EQ(desktop.messages().last().icon, gui::Icon::Critical);
        EXPECT_EQ(o.focus, DatabaseOptionLogic::Focus::Item);
        o.item = "Item";
        EXPECT_FALSE(o.save());
        EXPECT_EQ(desktop.messages().last().text, "You can not have a blank category field");
        EXPECT_EQ(o.focus, DatabaseOptionLogic::Focus::Category);
        o.cancel();
    };
    EXPECT_FALSE(o.AddNew());
    EXPECT_EQ(counter(), before) << "a cancelled option takes no ID";

    editors->optionView.onShow = [&] {
        o.item = " Rate ";
        o.category = "NPV";
        o.value = "";
        EXPECT_TRUE(o.save());
    };
    ASSERT_TRUE(o.AddNew());
    state->BatchUpdate(state->optionsTable, "Options");
    const QString id = QString::number(before.toInt() + 1);
    EXPECT_EQ(counter(), id);
    EXPECT_EQ(value("SELECT \"Item\" FROM \"Options\" WHERE \"OptionID\" = " + id), "Rate");
    EXPECT_EQ(value("SELECT \"Value\" FROM \"Options\" WHERE \"OptionID\" = " + id), "");

    // An option without a value opens with the focus in the Value box, text selected.
    execute("UPDATE \"Options\" SET \"Value\" = NULL WHERE \"OptionID\" = " + id);
    state->optionsTable = state->getTable("Options");
    state->optionsTable->moveFirst();
    state->optionsTable->find("OptionID = " + id);
    editors->optionView.onShow = [&] {
        EXPECT_EQ(o.caption, "Modifying option");
        EXPECT_EQ(o.value, "");
        o.firstPaint();
        EXPECT_EQ(o.focus, DatabaseOptionLogic::Focus::Value);
        EXPECT_TRUE(o.selectFocus);
        o.value = "  0.15 ";
        o.save();
    };
    ASSERT_TRUE(o.Modify());
    state->BatchUpdate(state->optionsTable, "Options");
    EXPECT_EQ(value("SELECT \"Value\" FROM \"Options\" WHERE \"OptionID\" = " + id), "0.15");
}

namespace {

class ListEditorTest : public EditorsTest
{
protected:
    void SetUp() override
    {
        EditorsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        execute("INSERT INTO \"ListProgrammes\" (\"ProgrammeID\", \"Name\", \"Active\") VALUES "
                "(1, 'Red', 1), (2, 'Blue', 1), (3, 'Green', 0), (4, 'Amber', 1), (5, 'Grey', 1)");
        execute("DELETE FROM \"UniqueID\" WHERE \"UniqueName\" = 'ProgrammeID'");
        execute("INSERT INTO \"UniqueID\" (\"UniqueName\", \"UniqueID\") VALUES ('ProgrammeID', 5)");
    }
    ListLogic &list() { return editors->list; }
    QString rows()
    {
        QStringList out;
        auto c = db().connect();
        odbc::OdbcStatement s(*c);
        s.executeDirect("SELECT \"ProgrammeID\", \"Name\", \"Active\" FROM \"ListProgrammes\" ORDER BY \"ProgrammeID\"");
        while (s.fetch())
            out << QStringLiteral("%1 %2 %3").arg(s.text(1).value_or(""), s.text(2).value_or(""), s.text(3).value_or(""));
        return out.join(", ");
    }
    QStringList keys()
    {
        QStringList out;
        for (const auto &item : list().items)
            out << item.key;
        return out;
    }
};

} // namespace

// Guards against a save that writes rows that did not change, misses a
// deletion or a new row, or takes IDs for items that never reached the table.
TEST_P(ListEditorTest, SavesOnlyTheDifferences)
{
    ASSERT_TRUE(list().prepareList("ListProgrammes", true, true, true));
    EXPECT_EQ(list().caption, "List: ListProgrammes");
    EXPECT_EQ(keys(), (QStringList{"K1", "K2", "K3", "K4", "K5"}));
    EXPECT_FALSE(list().items[2].ticked);
    EXPECT_TRUE(list().saveEnabled && list().addEnabled && list().deleteEnabled);
    EXPECT_FALSE(list().undoEnabled);

    // Blue to BLUE only in case: unchanged. Green ticked: changed.
    list().items[1].text = "BLUE";
    EXPECT_TRUE(list().setTicked(2, true));
    // The third deleted, an item added and deleted again, two new ones.
    list().select(3); // Amber
    desktop.answer(gui::Answer::No);
    list().deleteSelected();
    EXPECT_EQ(desktop.messages().last().text, "Are you sure you want to delete list item 'Amber'");
    EXPECT_EQ(list().items.size(), 5) << "No keeps the item";
    desktop.answer(gui::Answer::Yes);
    list().deleteSelected();
    list().addNew();
    list().endEdit("Gone", true);
    desktop.answer(gui::Answer::Yes);
    list().deleteSelected();
    list().addNew();
    EXPECT_EQ(list().items.last().text, "New list item");
    EXPECT_EQ(list().items.last().key, "N2");
    list().endEdit("Violet", true);
    list().addNew();
    // Saving while a name is being edited stores the edited text.
    editors->listView.onCommit = [&] { list().endEdit("Purple", true); };
    EXPECT_TRUE(list().inLabelEdit);
    list().save();
    EXPECT_EQ(rows(), "1 Red 1, 2 Blue 1, 3 Green 1, 5 Grey 1, 6 Violet 1, 7 Purple 1");
    EXPECT_EQ(value("SELECT \"UniqueID\" FROM \"UniqueID\" WHERE \"UniqueName\" = 'ProgrammeID'"), "7");
    EXPECT_TRUE(list().hidden);
}

// Guards against an undo that loses the row or its key, and a delete that
// works while deleting is not allowed.
TEST_P(ListEditorTest, UndoAndTheKeysOfTheList)
{
    ASSERT_TRUE(list().prepareList("ListProgrammes", true, true, true));
    list().select(1);
    desktop.answer(gui::Answer::Yes);
    list().keyTyped(8); // Backspace
    EXPECT_EQ(keys(), (QStringList{"K1", "K3", "K4", "K5"}));
    EXPECT_TRUE(list().undoEnabled);
    list().keyTyped(26); // Ctrl+Z
    EXPECT_EQ(keys(), (QStringList{"K1", "K3", "K4", "K5", "K2"})) << "back at the end, with its old key";
    EXPECT_EQ(list().selected, 4);
    EXPECT_FALSE(list().undoEnabled);
    // A second click on the selected item edits it; undo puts the old text back.
    list().click(0);
    EXPECT_FALSE(list().inLabelEdit);
    list().click(0);
    EXPECT_TRUE(list().inLabelEdit);
    list().endEdit("Crimson", true);
    list().undo();
    EXPECT_EQ(list().items[0].text, "Red");
    list().save();
    EXPECT_EQ(rows(), "1 Red 1, 2 Blue 1, 3 Green 0, 4 Amber 1, 5 Grey 1");

    // Closing after a change asks; No keeps the changes on screen.
    ASSERT_TRUE(list().prepareList("ListProgrammes", false, true, false));
    EXPECT_FALSE(list().addEnabled);
    EXPECT_FALSE(list().deleteEnabled);
    list().select(0);
    list().keyTyped(8);
    EXPECT_EQ(list().items.size(), 5) << "deleting is not allowed";
    list().addNew();
    EXPECT_EQ(list().items.size(), 5);
    EXPECT_TRUE(list().closeRequested()) << "nothing changed: closes at once";
    list().setTicked(0, false);
    desktop.answer(gui::Answer::No);
    EXPECT_FALSE(list().closeRequested());
    EXPECT_EQ(desktop.messages().last().text, "Exit without saving changes");
    EXPECT_FALSE(list().items[0].ticked);
    desktop.answer(gui::Answer::Yes);
    EXPECT_TRUE(list().closeRequested());
    EXPECT_EQ(rows(), "1 Red 1, 2 Blue 1, 3 Green 0, 4 Amber 1, 5 Grey 1");
}

// Guards against changes to a list its row marks as unchangeable.
TEST_P(ListEditorTest, AListThatMayNotChangeCannotBeChanged)
{
    ASSERT_TRUE(list().prepareList("ListProgrammes", true, false, true));
    EXPECT_FALSE(list().saveEnabled);
    EXPECT_FALSE(list().setTicked(0, false));
    EXPECT_TRUE(list().items[0].ticked);
    list().click(1);
    list().click(1);
    EXPECT_FALSE(list().inLabelEdit) << "a second click does not edit";
    list().select(1);
    desktop.answer(gui::Answer::Yes);
    list().deleteSelected();
    list().save();
    EXPECT_EQ(rows(), "1 Red 1, 2 Blue 1, 3 Green 0, 4 Amber 1, 5 Grey 1") << "nothing at all is saved";
}

HV_INSTANTIATE_ENGINE_TESTS(EditorsTest);
HV_INSTANTIATE_ENGINE_TESTS(ListEditorTest);
