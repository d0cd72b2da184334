/*
 * Drives the logon and change-password logic through scripted views instead of windows. Each
 * view's runModal runs a test-supplied lambda, which types into the logic and issues commands
 * while the logic's modal is open; closeModal only records that the window closed. The
 * engine-parameterised LogonWindows fixture builds a LogonSource and installs a scripted desktop
 * whose transcript collects the messages shown. It also registers a connection pointing at the
 * fixture's data source and attaches both views to the thread's logic objects. LogonWidgets
 * instead builds the real Qt dialogs to check that their controls show the logic's fields.
 */
#include "utility/logon/changepassworddialog.h"
#include "utility/logon/changepasswordlogic.h"
#include "utility/logon/logon.h"
#include "utility/logon/logondb.h"
#include "utility/logon/logondialog.h"
#include "utility/logon/logondialoglogic.h"

#include "platform/component/componentregistry.h"
#include "platform/gui/desktop.h"
#include "platform/password/passwordhash.h"
#include "platform/recordset/recordset.h"
#include "utility/connections/connectionsmanager.h"
#include "utility/generalutility.h"
#include "utility/logon/tests/logonfixture.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

using namespace hv;
using namespace hv::utility;

namespace {

// runModal resets closed before running the script, so each ShowDialog starts with the window
// open. The script runs synchronously, so a command that closes the window is visible to the
// script's next line. refresh is ignored, and focus keeps the last target.
struct LogonScript : LogonDialogView
{
    std::function<void()> script;
    bool closed = false;
    Focus focused = UsernameBox;
    void runModal() override
    {
        closed = false;
        if (script)
            script();
    }
    void closeModal() override { closed = true; }
    void refresh() override {}
    void focus(Focus target) override { focused = target; }
};

// Same pattern as LogonScript. focused stays -1 until the logic focuses a box.
struct PasswordScript : ChangePasswordView
{
    std::function<void()> script;
    bool closed = false;
    int focused = -1;
    void runModal() override
    {
        closed = false;
        if (script)
            script();
    }
    void closeModal() override { closed = true; }
    void refresh() override {}
    void focusBox(int index) override { focused = index; }
};

class LogonWindows : public test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skipped engine returns before the source is made. TearDown still runs and detaches the
        // views, which does not need m_source.
        if (IsSkipped())
            return;
        m_source = std::make_unique<test::LogonSource>(GetParam());
        gui::Desktop::install(&desktop);
        // The engine number goes into the product name, so each engine registers its own
        // connection set.
        product = QStringLiteral("LogonTest%1").arg(int(GetParam()));
        // FailureThenSuccessWithWarning expects the dialog to open with username "ann", connection
        // name "Main", this DSN and an empty server, matching these arguments.
        ConnectionsManager::forThread().ConnectionsCreate(Variant(product),
                                                          Variant(QStringLiteral("Main,") + src().dsn() + u','),
                                                          Variant(QStringLiteral("ann")), Variant(true));
        auto &logon = LogonDialogLogic::forThread();
        logon.setView(&logonView);
        logon.Preferences(Variant(product), Variant(QStringLiteral("Halvenor")), Variant(qint32(0)), Variant(qint32(0)));
        ChangePasswordLogic::forThread().setView(&passwordView);
    }
    void TearDown() override
    {
        // The views are fixture members, so they are detached before destruction to leave no
        // pointers to them in the thread's logic objects.
        LogonDialogLogic::forThread().setView(nullptr);
        ChangePasswordLogic::forThread().setView(nullptr);
        gui::Desktop::install(nullptr);
    }
    test::LogonSource &src() { return *m_source; }
    // One attempt from the window with the typed texts.
    void typeAndLogon(const QString &name, const QString &password)
    {
        // Sets the boxes as a user would, then issues LogonCommand, all from inside a script.
        auto &logic = LogonDialogLogic::forThread();
        logic.setUsername(name);
        logic.setPassword(password);
        logic.command(LogonDialogLogic::LogonCommand);
    }

    gui::ScriptedDesktop desktop;
    LogonScript logonView;
    PasswordScript passwordView;
    QString product;

private:
    std::unique_ptr<test::LogonSource> m_source;
};

// A warning lost after a success, the connection's name swapped for its data source, a failure closing the window.
TEST_P(LogonWindows, FailureThenSuccessWithWarning)
{
    src().addUser(QStringLiteral("ann"), QStringLiteral("secret"));
    auto &logic = LogonDialogLogic::forThread();
    bool stayedOpen = false;
    logonView.script = [&] {
        EXPECT_EQ(logic.username, u"ann");
        EXPECT_EQ(logonView.focused, LogonDialogView::PasswordBox);
        EXPECT_EQ(logic.versionPanel, QStringLiteral("v") + versionText(libraryVersion()));
        EXPECT_EQ(logic.conName, u"Main");
        EXPECT_FALSE(logic.databaseButtonVisible);
        typeAndLogon(QStringLiteral("ann"), QStringLiteral("wrong"));
        stayedOpen = !logonView.closed;
        // This succeeds only if the name and password match after trimming and without case, since
        // "secret" was stored.
        typeAndLogon(QStringLiteral(" ANN "), QStringLiteral(" Secret "));
    };
    Variant record;
    QString dsn, server = QStringLiteral("x");
    // -1 means success. dsn is replaced by the fixture's DSN, and the preset "x" server is
    // emptied.
    EXPECT_EQ(logic.ShowDialog(record, dsn, server), -1);
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(logonView.closed);
    EXPECT_EQ(desktop.transcript(), QStringLiteral("Logon failed, reason: Invalid username/password\n"
                                                   "Warning: 1 previous unsuccessful logins to this account"));
    ASSERT_TRUE(record.objectAs<Recordset>());
    EXPECT_EQ(record.objectAs<Recordset>()->value(QStringLiteral("Name")).toString(), u"ann");
    EXPECT_EQ(dsn, src().dsn());
    EXPECT_EQ(server, u"");
}

// Cancel handing back the earlier success, or a data source without a logon.
TEST_P(LogonWindows, CancelReturnsNothing)
{
    src().addUser(QStringLiteral("ann"), QStringLiteral("secret"));
    auto &logic = LogonDialogLogic::forThread();
    logonView.script = [&] { typeAndLogon(QStringLiteral("ann"), QStringLiteral("secret")); };
    Variant record;
    QString dsn, server;
    // The first dialog succeeds without a warning, so nothing reaches the transcript.
    ASSERT_EQ(logic.ShowDialog(record, dsn, server), -1);
    EXPECT_EQ(desktop.transcript(), u"") << "no message without a warning";

    logonView.script = [&] {
        typeAndLogon(QStringLiteral("ann"), QStringLiteral("nope"));
        logic.command(LogonDialogLogic::CancelCommand);
    };
    // Preset so the check below shows that Cancel empties it, together with dsn and the record,
    // even after the earlier success.
    server = QStringLiteral("left over");
    EXPECT_EQ(logic.ShowDialog(record, dsn, server), 0);
    EXPECT_EQ(dsn, u"");
    EXPECT_EQ(server, u"");
    EXPECT_FALSE(record.objectAs<Recordset>());
}

// The Linux-user logon taking the name in the box, or being offered to every account.
TEST_P(LogonWindows, LinuxUserLogon)
{
    // SystemLogon goes through parameterOf as qint64 1.
    src().addUser(QStringLiteral("worker"), QStringLiteral("pw"), {{QStringLiteral("SystemLogon"), 1}});
    LogonDB::setSystemUserName(QStringLiteral("worker"));
    auto &logic = LogonDialogLogic::forThread();
    // Preferences returns false here. The third argument true turns windowsLogon to -1, while "x"
    // fails to convert and leaves allowChangeDB at 0.
    EXPECT_FALSE(logic.Preferences(Variant::missing(), Variant::missing(), Variant(true), Variant(QStringLiteral("x"))));
    EXPECT_EQ(logic.windowsLogon, -1);
    EXPECT_EQ(logic.allowChangeDB, 0) << "a value that does not convert leaves the switch";
    logonView.script = [&] {
        EXPECT_FALSE(logic.boxesEnabled);
        EXPECT_EQ(logonView.focused, LogonDialogView::LogonButton);
        EXPECT_EQ(logic.frameCaption, u"Logon using your windows username");
        // The typed name is ignored: the record below belongs to the system user, "worker".
        typeAndLogon(QStringLiteral("someone else"), QString());
    };
    Variant record;
    QString dsn, server;
    EXPECT_EQ(logic.ShowDialog(record, dsn, server), -1);
    EXPECT_EQ(record.objectAs<Recordset>()->value(QStringLiteral("Name")).toString(), u"worker");

    // ann has a blank password but no SystemLogon column, so the system logon is refused and
    // Cancel returns 0.
    LogonDB::setSystemUserName(QStringLiteral("ann"));
    src().addUser(QStringLiteral("ann"), QString());
    logonView.script = [&] {
        typeAndLogon(QString(), QString());
        logic.command(LogonDialogLogic::CancelCommand);
    };
    EXPECT_EQ(logic.ShowDialog(record, dsn, server), 0) << "an account without the right, even with a blank password";
    // Both the system user name and windowsLogon belong to the thread, so they are reset before
    // later tests on the thread.
    LogonDB::setSystemUserName({});
    logic.Preferences(Variant::missing(), Variant::missing(), Variant(false), Variant::missing());
}

// A verification typo accepted, a success showing a message, a refusal closing the window.
TEST_P(LogonWindows, PlainPasswordChange)
{
    const qint32 id = src().addUser(QStringLiteral("ann"), QStringLiteral("secret"));
    QString reason;
    // The data object is opened first, because PasswordChange works against it.
    ASSERT_TRUE(LogonDB::Init(src().dsn(), {}, reason));
    auto &logic = ChangePasswordLogic::forThread();
    passwordView.script = [&] {
        EXPECT_EQ(logic.caption, u"Choose a new password");
        EXPECT_EQ(passwordView.focused, 0);
        logic.setBoxText(0, QStringLiteral("secret"));
        logic.setBoxText(1, QStringLiteral("newer"));
        // The verify box differs by one letter. The command shows the mismatch message, moves
        // focus to box 1 and leaves the window open.
        logic.setBoxText(2, QStringLiteral("newr"));
        logic.command(ChangePasswordLogic::Change);
        EXPECT_EQ(passwordView.focused, 1);
        EXPECT_FALSE(passwordView.closed);
        // Accepted as matching "newer" once spaces and case are set aside.
        logic.setBoxText(2, QStringLiteral(" NEWER "));
        logic.command(ChangePasswordLogic::Change);
    };
    qint32 userId = id;
    EXPECT_TRUE(logic.PasswordChange(userId));
    EXPECT_TRUE(passwordView.closed);
    EXPECT_EQ(desktop.transcript(), u"New password does not match verify password");
    Variant record;
    EXPECT_TRUE(LogonDB::AttemptLogon(QStringLiteral("ann"), QStringLiteral("newer"), record, reason));

    passwordView.script = [&] { logic.command(ChangePasswordLogic::Cancel); };
    // Cancel closes without a change, so PasswordChange returns false.
    EXPECT_FALSE(logic.PasswordChange(userId));
}

// The expired mode letting the current password be edited, or Cancel failing the logon.
TEST_P(LogonWindows, ExpiredModeDuringALogon)
{
    // A 10-day lifetime with a change 9 days ago leaves 10 − 9 = 1 day, which gives the reason "1
    // days left" below while still opening the expired dialog.
    src().addUser(QStringLiteral("ann"), QStringLiteral("secret"),
                  {{QStringLiteral("PasswordLifetime"), 10},
                   {QStringLiteral("PasswordChangeDate"), src().today().addDays(-9).toDateTime()}});
    Logon logon; // supplies the expired-password dialog to the rules
    Variant reason;
    ASSERT_TRUE(logon.Init(src().dsn(), {}, &reason));
    auto &logic = ChangePasswordLogic::forThread();
    passwordView.script = [&] {
        EXPECT_TRUE(logic.expiredMode);
        EXPECT_EQ(logic.caption, u"Your password has expired");
        // In expired mode the current box is prefilled with the typed password, and focus starts
        // on the new-password box.
        EXPECT_EQ(logic.boxes[0], u"secret");
        EXPECT_EQ(passwordView.focused, 1);
        logic.command(ChangePasswordLogic::Cancel);
    };
    Variant record;
    EXPECT_TRUE(logon.AttemptLogon(QStringLiteral("ann"), QStringLiteral("secret"), &record, &reason));
    EXPECT_EQ(reason.toString(), u"1 days left until password expires");

    passwordView.script = [&] {
        logic.setBoxText(1, QStringLiteral("fresh"));
        logic.setBoxText(2, QStringLiteral("fresh"));
        logic.command(ChangePasswordLogic::Change);
        EXPECT_TRUE(passwordView.closed);
    };
    // This attempt with the old password returns true; the script changes the password during it.
    EXPECT_TRUE(logon.AttemptLogon(QStringLiteral("ann"), QStringLiteral("secret"), &record, &reason));
    // The change reset PasswordChangeDate, so the reason comes back empty.
    EXPECT_TRUE(logon.AttemptLogon(QStringLiteral("ann"), QStringLiteral("fresh"), &record, &reason));
    EXPECT_EQ(reason.toString(), u"") << "the new password starts a new lifetime";
}

// The class's members not reaching the rules, or one object's end leaving the thread's data in use.
TEST_P(LogonWindows, LogonClassMembers)
{
    src().addUser(QStringLiteral("ann"), QStringLiteral("secret"));
    // Created by name through the component registry; the cast checks that the object really is a
    // Logon.
    auto made = std::dynamic_pointer_cast<Logon>(createObject(QStringLiteral("HVutility.Logon")));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->Ping(QStringLiteral("hi")), u"hi");
    // Preferences returns false, yet the last argument reaches the thread's logic as
    // allowChangeDB. It is reset to 0 afterwards so later tests on the thread are not affected.
    EXPECT_FALSE(made->Preferences(Variant(product), Variant::missing(), Variant(qint32(0)), Variant(qint32(1))));
    EXPECT_TRUE(LogonDialogLogic::forThread().allowChangeDB);
    LogonDialogLogic::forThread().allowChangeDB = 0;

    bool before = true;
    Variant beforeReason(QStringLiteral("unset"));
    // Runs on its own thread, where Init never happened: the attempt fails and leaves the reason
    // empty rather than "unset".
    std::thread([&] {
        Logon fresh;
        before = fresh.AttemptLogon(QStringLiteral("ann"), QStringLiteral("secret"), nullptr, &beforeReason);
    }).join();
    EXPECT_FALSE(before);
    EXPECT_EQ(beforeReason.toString(), u"");

    Variant reason;
    ASSERT_TRUE(made->Init(src().dsn(), {}, &reason));
    Variant record;
    EXPECT_FALSE(made->AttemptLogon(QStringLiteral("ann"), QStringLiteral("wrong"), &record, &reason));
    EXPECT_EQ(reason.toString(), u"Invalid username/password");
    EXPECT_FALSE(record.objectAs<Recordset>());
    { Logon second; }
    EXPECT_FALSE(made->AttemptLogon(QStringLiteral("ann"), QStringLiteral("secret"), &record, &reason));
    EXPECT_EQ(reason.toString(), u"Could not access the Users table");

    // The code verifies against "secret" though "Secret" was passed, so the case of the password
    // is not kept, and the plain text does not appear in the code.
    const QString code = made->PasswordCode(QStringLiteral("Secret"), 46000.5).toString();
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("secret"), code));
    EXPECT_FALSE(code.contains(u"ecret"));
}

// Instantiates LogonWindows once per test engine.
HV_INSTANTIATE_ENGINE_TESTS(LogonWindows);

// The windows' controls not showing what the decisions hold.
TEST(LogonWidgets, ShowTheirState)
{
    // A bare logic object, not the thread's one, with no database behind it; prepare fills the
    // fields the dialog shows.
    LogonDialogLogic logic;
    logic.Preferences(Variant(QStringLiteral("Corvena")), Variant(QStringLiteral("Halvenor")), Variant(qint32(0)),
                      Variant(qint32(0)));
    logic.conName = QStringLiteral("Head office");
    logic.username = QStringLiteral("ann");
    LogonDialog dialog(logic);
    logic.prepare();
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("Version"))->text(),
              QStringLiteral("v") + versionText(libraryVersion()));
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("DBname"))->text(), u"Head office");
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("CompanyName"))->text(), u"Halvenor");
    EXPECT_EQ(dialog.findChild<QGroupBox *>(QStringLiteral("FrameLogon"))->title(),
              u"Enter your user name and password to logon");
    // With the change-database switch at 0 the button stays hidden, as databaseButtonVisible is
    // false in FailureThenSuccessWithWarning.
    EXPECT_TRUE(dialog.findChild<QPushButton *>(QStringLiteral("Commands_2"))->isHidden());
    EXPECT_EQ(dialog.findChild<QLineEdit *>(QStringLiteral("txtPassword"))->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.findChild<QLineEdit *>(QStringLiteral("txtUsername"))->text(), u"ann");

    ChangePasswordLogic change;
    ChangePasswordDialog window(change);
    // refresh is called by hand after prepareExpired, so the controls read the expired state. The
    // current-password box is then read-only and takes no focus.
    change.prepareExpired(QStringLiteral("old"));
    window.refresh();
    auto *current = window.findChild<QLineEdit *>(QStringLiteral("txtPassword_0"));
    EXPECT_TRUE(current->isReadOnly());
    EXPECT_EQ(current->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(current->echoMode(), QLineEdit::Password);
    EXPECT_EQ(window.findChild<QGroupBox *>(QStringLiteral("fraMessage"))->title(), u"Your password has expired");
}

} // namespace
