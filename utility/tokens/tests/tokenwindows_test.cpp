/*
 * Tests the token editor and the holdings logic by putting scripted views in place of their
 * windows: EditorScript and HoldingsScript run a callback where a modal window would block, so
 * each test acts from inside the "open window" the way a person would. The fixture installs a
 * ScriptedDesktop with a fixed clock, which supplies message boxes, queued answers and now(). It
 * also attaches the editor script to this thread's TokenEditorLogic, so openings use it instead of
 * building a dialog. TearDown detaches both, so later tests on the same thread keep no pointer to
 * this fixture's members. A plain test at the end checks Manage by ProgID, including from a second
 * thread.
 */
#include "utility/tokens/holdingslogic.h"
#include "utility/tokens/manage.h"
#include "utility/tokens/tokeneditorlogic.h"

#include "platform/component/componentregistry.h"
#include "platform/gui/desktop.h"
#include "platform/recordset/recordset.h"
#include "platform/values/dates.h"
#include "platform/values/error.h"
#include "platform/values/variantarray.h"
#include "testsupport/testdatabase.h"
#include "utility/tokens/tests/tokenfixture.h"
#include "utility/tokens/tokenstore.h"

#include <QAbstractItemModelTester>
#include <QSysInfo>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

using namespace hv;
using namespace hv::utility;

namespace {

// Runs a script in place of a modal window.
struct EditorScript : TokenEditorView
{
    // Run by runModal; left empty, an opening shows the window and closes it at once with no
    // input.
    std::function<void()> script;
    void runModal() override
    {
        if (script)
            script();
    }
    // Nothing is drawn; the tests read the logic's public fields directly.
    void refresh() override {}
};

struct HoldingsScript : HoldingsView
{
    std::function<void()> script;
    void runModal() override
    {
        if (script)
            script();
    }
    // Returning from the script already ends the "modal" run, so closing has nothing to do.
    void closeModal() override {}
    void refresh() override {}
};

// A fixed time, so the created and updated stamps can be compared exactly.
const QDateTime kNow(QDate(2026, 6, 1), QTime(14, 5, 9));

class TokenWindows : public test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        m_source = std::make_unique<test::TokenSource>(db());
        // The clock is set before the desktop is installed, so the first now() read already gives
        // the fixed time.
        desktop.setNow(kNow);
        gui::Desktop::install(&desktop);
        // With a view attached, showModal runs this script instead of making a TokenEditorDialog.
        TokenEditorLogic::forThread().setView(&editor);
    }
    void TearDown() override
    {
        // The logic is thread-lived and outlasts the fixture, so it must not keep a pointer to
        // this test's editor.
        TokenEditorLogic::forThread().setView(nullptr);
        gui::Desktop::install(nullptr);
    }
    const QString &dsn() const { return m_source->dsn(); }
    test::TokenSource &source() { return *m_source; }
    std::shared_ptr<Recordset> tokens()
    {
        // Opens Tokens through the store each time, so every call gives a fresh recordset.
        return tokenstore::GetRecords(Variant(dsn()), Variant(QStringLiteral("Tokens"))).objectAs<Recordset>();
    }

    gui::ScriptedDesktop desktop;
    EditorScript editor;

private:
    std::unique_ptr<test::TokenSource> m_source;
};

// Types a new token into the editor and presses Add.
void addToken(TokenEditorLogic &logic, const QString &name, const QString &description = {})
{
    // New clears the details and enters add mode; the texts go through the same setters the dialog
    // uses, and Update then validates and saves.
    logic.button(TokenEditorLogic::New);
    logic.setNameText(name);
    logic.setDescriptionText(description);
    logic.button(TokenEditorLogic::Update);
}

} // namespace

// Guards against recordset mode writing to a database, stamping the wrong fields, or hiding its changes.
TEST_P(TokenWindows, EditorInRecordsetMode)
{
    source().insert(QStringLiteral("Beta"), 1);
    source().insert(QStringLiteral("Alpha"), 0);
    // The caller's recordset is edited in place; none of this opening's changes reach the table.
    Variant records(tokens());
    const auto callersRecordset = records.objectAs<Recordset>();
    Manage manage;
    TokenEditorLogic &logic = TokenEditorLogic::forThread();
    editor.script = [&] {
        // Checks the list model's signals and indexes after every change the script makes, and
        // fails at once on a violation.
        QAbstractItemModelTester tester(&logic.list(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        // The list is sorted, so Alpha comes first although it was inserted second.
        EXPECT_EQ(logic.list().texts(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}));
        EXPECT_EQ(logic.selectedRow(), 0);
        EXPECT_EQ(logic.nameText, QStringLiteral("Alpha"));
        // Alpha was inserted with Active 0, so its box is shown unchecked.
        EXPECT_EQ(logic.activeState, int(Qt::Unchecked));
        // Blanks around a new name are dropped; a name that differs only in case is refused.
        addToken(logic, QStringLiteral("  Gamma "), QStringLiteral("third"));
        // A successful add returns to browse mode, and the blanks around the name are dropped, as
        // the list below shows.
        EXPECT_FALSE(logic.editMode);
        addToken(logic, QStringLiteral("gamma"));
        // A refused add stays in edit mode, so the person can correct the name.
        EXPECT_TRUE(logic.editMode);
        EXPECT_EQ(desktop.messages().last().text, QStringLiteral("There is already a token by that name"));
        EXPECT_EQ(desktop.messages().last().icon, gui::Icon::Information);
        logic.button(TokenEditorLogic::Cancel);
        EXPECT_EQ(logic.list().texts(),
                  (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")}));
        // Editing changes description, Active and the update stamps only.
        logic.selectRow(1);
        logic.button(TokenEditorLogic::Edit);
        logic.setDescriptionText(QStringLiteral("changed"));
        logic.setActiveState(Qt::Unchecked);
        logic.button(TokenEditorLogic::Update);
        // FindToken matches regardless of case and leaves the recordset on the found row, so
        // rs->value reads that row.
        ASSERT_TRUE(logic.FindToken(Variant(QStringLiteral("beta"))));
        const auto rs = logic.recordset();
        EXPECT_EQ(rs->value(QStringLiteral("TokenDescription")).toString(), QStringLiteral("changed"));
        EXPECT_EQ(rs->value(QStringLiteral("Active")).toLong(), 0);
        // The creator written by the fixture is kept; only the update stamps take the editing
        // user.
        EXPECT_EQ(rs->value(QStringLiteral("CreatedBy")).toString(), QStringLiteral("fixture"));
        EXPECT_EQ(rs->value(QStringLiteral("UpdatedBy")).toString(), QStringLiteral("carol"));
        EXPECT_EQ(rs->value(QStringLiteral("UpdatedDate")).toDate(), Date::fromDateTime(kNow));
        ASSERT_TRUE(logic.FindToken(Variant(QStringLiteral("GAMMA"))));
        // A new row gets both the created and the updated stamps, and the default Active state of
        // checked is stored as 1.
        EXPECT_EQ(rs->value(QStringLiteral("CreatedBy")).toString(), QStringLiteral("carol"));
        EXPECT_EQ(rs->value(QStringLiteral("CreatedDate")).toDate(), Date::fromDateTime(kNow));
        EXPECT_EQ(rs->value(QStringLiteral("Active")).toLong(), 1);
        // Deleting the first selects the new first.
        desktop.answer(gui::Answer::Yes);
        logic.selectRow(0);
        logic.button(TokenEditorLogic::Delete);
        EXPECT_EQ(logic.list().texts(), (QStringList{QStringLiteral("Beta"), QStringLiteral("Gamma")}));
        // Deleting row 0 selects the new row 0.
        EXPECT_EQ(logic.selectedRow(), 0);
        EXPECT_EQ(logic.nameText, QStringLiteral("Beta"));
    };
    // True because this opening stored changes, and the caller's Variant still holds the same
    // recordset object.
    EXPECT_TRUE(manage.TokenRecordset(records, Variant(QStringLiteral("carol"))));
    EXPECT_EQ(records.objectAs<Recordset>(), callersRecordset);
    // Nothing reached the database.
    EXPECT_EQ(source().names(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}));
    // AddNewToken works on the caller's recordset of the last opening.
    EXPECT_TRUE(manage.AddNewToken(Variant(QStringLiteral("Delta")), Variant(QStringLiteral("fourth"))));
    EXPECT_FALSE(manage.AddNewToken(Variant(QStringLiteral("DELTA")), Variant(QString())));
    EXPECT_TRUE(logic.FindToken(Variant(QStringLiteral("Delta"))));
    // After FindToken at Delta, the current row is Delta, stamped with the last opening's user
    // name.
    EXPECT_EQ(callersRecordset->value(QStringLiteral("CreatedBy")).toString(), QStringLiteral("carol"));

    // An opening that changes nothing says so.
    editor.script = [] {};
    EXPECT_FALSE(manage.TokenRecordset(records, Variant(QStringLiteral("carol"))));
}

// Guards against saves and deletes not reaching the table, here and through the data object, or being reported wrongly.
TEST_P(TokenWindows, EditorInDataSourceMode)
{
    Manage manage;
    TokenEditorLogic &logic = TokenEditorLogic::forThread();
    // An empty server name reads and writes through the local store; this machine's host name goes
    // through the Database component.
    for (const QString &server : {QString(), QSysInfo::machineHostName()}) {
        const QString name = server.isEmpty() ? QStringLiteral("Local") : QStringLiteral("Remote");
        editor.script = [&] {
            // The name is padded with blanks; the list shows it trimmed, and the selected row is
            // its place in the sorted list.
            addToken(logic, QStringLiteral(" ") + name + QStringLiteral(" "), QStringLiteral("made here"));
            EXPECT_EQ(logic.selectedRow(), logic.list().texts().indexOf(name));
        };
        // In data source mode the add is written to the table before the window closes.
        EXPECT_TRUE(manage.TokenDatabase(dsn(), server, Variant(QStringLiteral("dave")))) << server.toStdString();
        EXPECT_TRUE(source().names().contains(name));
        EXPECT_EQ(source().value(name, QStringLiteral("CreatedBy")), QStringLiteral("dave"));
        EXPECT_EQ(source().value(name, QStringLiteral("UpdatedBy")), QStringLiteral("dave"));
        // The created date is stored with seconds, taken from the fixed desktop clock.
        EXPECT_EQ(source().value(name, QStringLiteral("CreatedDate")), kNow.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        EXPECT_EQ(source().value(name, QStringLiteral("Active")), QStringLiteral("1"));

        // A write the table refuses is shown, the list is read again and nothing counts as changed.
        const int messagesBefore = int(desktop.messages().size());
        const QString clash = name + QStringLiteral("Clash");
        editor.script = [&] {
            // The row arrives after the editor read the table, so validate cannot see it, and only
            // the table's case-only refusal stops the upper-case name.
            source().insert(clash, 1); // another writer, after the editor read the table
            addToken(logic, clash.toUpper());
            // Exactly one message box, reporting the refused write.
            ASSERT_EQ(int(desktop.messages().size()), messagesBefore + 1);
            const QString text = desktop.messages().last().text;
            EXPECT_TRUE(text.startsWith(QStringLiteral("Error "))) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral(" when updating Tokens\n"))) << text.toStdString();
            if (!server.isEmpty()) {
                // Through the component a failure number is negative, so the message starts "Error
                // -".
                EXPECT_TRUE(text.startsWith(QStringLiteral("Error -"))) << text.toStdString();
            }
            // After the refusal the list is read again, so it shows the other writer's row and not
            // the refused one.
            EXPECT_TRUE(logic.list().texts().contains(clash));
            EXPECT_FALSE(logic.list().texts().contains(clash.toUpper()));
        };
        // Nothing was stored in this opening, so it reports false.
        EXPECT_FALSE(manage.TokenDatabase(dsn(), server, Variant(QStringLiteral("dave"))));

        // Deleting writes at once.
        editor.script = [&] {
            logic.selectRow(logic.list().texts().indexOf(clash));
            desktop.answer(gui::Answer::Yes);
            // In data source mode a confirmed delete is written to the table at once.
            logic.button(TokenEditorLogic::Delete);
        };
        EXPECT_TRUE(manage.TokenDatabase(dsn(), server, Variant(QStringLiteral("dave"))));
        EXPECT_FALSE(source().names().contains(clash));
    }

    // A server that is not this machine fails the member as component creation does.
    try {
        // An unreachable host raises the same error as making the component directly.
        manage.TokenDatabase(dsn(), QStringLiteral("no-such-host.invalid"));
        ADD_FAILURE() << "opened on another machine";
    } catch (const RaisedError &e) {
        EXPECT_EQ(e.number(), errnum::RemoteServerUnavailable);
    }
    clearError();
}

// Guards against the holdings window handing back a wrong or needless holding.
TEST_P(TokenWindows, HoldingsOkOverATable)
{
    // The holdings logic is also one instance per thread, so the view must be detached at the end.
    HoldingsLogic &logic = HoldingsLogic::forThread();
    HoldingsScript view;
    logic.setView(&view);
    QAbstractItemModelTester tester(&logic.list(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Each case gives the list of names offered, the holding passed in, the expected result and
    // the holding's text afterwards.
    struct Case
    {
        Variant list;
        Variant held;
        bool result;
        const char *after;
    };
    const auto array = [](std::initializer_list<const char *> names) {
        VariantArray a;
        for (const char *n : names)
            a.append(Variant(QString::fromUtf8(n)));
        return Variant(a);
    };
    const Variant abc = array({"a", "b", "c"});
    // As the expected values show: a true result puts the held names in list order (b,a becomes
    // a,b); a case-only match changes nothing and keeps the caller's case; names not offered are
    // dropped (a,z becomes a); an empty list empties a holding; a list may be comma text with
    // blank entries; an array holding becomes text only when it changes.
    const Case cases[] = {
        {abc, Variant(QStringLiteral("b,a")), true, "a,b"},
        {array({"a", "b"}), Variant(QStringLiteral("A,B")), false, "A,B"},
        {abc, Variant(QStringLiteral("a,z")), true, "a"},
        {Variant(QString()), Variant(QStringLiteral("x")), true, ""},
        {Variant(QString()), Variant(QString()), false, ""},
        {Variant(QStringLiteral("c,b,,a")), Variant(QStringLiteral("C")), false, "C"},
        {abc, array({"a", "b"}), false, ""},
        {abc, array({"b", "a"}), true, "a,b"},
        {abc, array({"c"}), true, "a,b"},
    };
    int caseNumber = 0;
    for (const Case &c : cases) {
        ++caseNumber;
        Variant held = c.held;
        // Only case 9 changes the checks; the others press OK with the checks the logic set from
        // the holding.
        const bool addB = caseNumber == 9;
        view.script = [&] {
            if (addB) // a person checks a and b, unchecks c
                for (int row = 0; row < logic.list().count(); ++row)
                    logic.list().setChecked(row, logic.list().text(row) != u"c");
            logic.command(HoldingsLogic::OK);
        };
        EXPECT_EQ(logic.TokenHolding(c.list, held, Variant(QStringLiteral("Team"))), c.result) << caseNumber;
        // A holding passed as an array and left unchanged must still be an array; every other case
        // is compared as text.
        if (c.held.isArray() && !c.result) {
            EXPECT_TRUE(held.isArray()) << caseNumber;
        } else {
            EXPECT_EQ(held.toString(), QString::fromUtf8(c.after)) << caseNumber;
        }
        // The third argument is named in the heading.
        EXPECT_EQ(logic.heading, QStringLiteral("Tokens held by Team"));
    }

    // Display only changes nothing of the outcome; Cancel and the close box keep the holding.
    source().insert(QStringLiteral("Read"), 1);
    source().insert(QStringLiteral("Write"), 0);
    source().insert(QStringLiteral("Admin"), 1);
    // "write" differs from the stored name only in case, and "Gone" is not in the table.
    Variant held(QStringLiteral("write,Gone"));
    view.script = [&] {
        EXPECT_EQ(logic.list().texts(),
                  (QStringList{QStringLiteral("Admin"), QStringLiteral("Read"), QStringLiteral("Write")}));
        logic.setDisplayOnly(true);
        // Display only shows just the held rows; "write" matches Write regardless of case.
        EXPECT_EQ(logic.list().texts(), QStringList{QStringLiteral("Write")});
        logic.setDisplayOnly(false);
        EXPECT_EQ(logic.list().count(), 3);
        logic.command(HoldingsLogic::Cancel);
    };
    // Cancel keeps the holding and gives false, and with no name the heading has none.
    EXPECT_FALSE(logic.TokenHoldingDatabase(dsn(), QString(), held, Variant()));
    EXPECT_EQ(held.toString(), QStringLiteral("write,Gone"));
    EXPECT_EQ(logic.heading, QStringLiteral("Tokens held"));
    // Closing the window with its close box counts as Cancel.
    view.script = [&] { logic.closedWithCloseBox(); };
    EXPECT_FALSE(logic.TokenHoldingDatabase(dsn(), QSysInfo::machineHostName(), held, Variant()));
    EXPECT_EQ(held.toString(), QStringLiteral("write,Gone"));
    view.script = [&] {
        logic.setDisplayOnly(true);
        logic.command(HoldingsLogic::OK);
    };
    // OK in display-only mode still stores the holding: Gone is dropped and Write takes the
    // table's case.
    EXPECT_TRUE(logic.TokenHoldingDatabase(dsn(), QSysInfo::machineHostName(), held, Variant()));
    EXPECT_EQ(held.toString(), QStringLiteral("Write"));
    logic.setView(nullptr);
}

// Runs every TokenWindows test once for each configured database engine.
HV_INSTANTIATE_ENGINE_TESTS(TokenWindows);

// Guards against Manage not being creatable by its ProgID, or needing a window or database for the rule.
TEST(ManageClass, CreatedByProgIdAndUsableWithoutWindows)
{
    // The ProgID is accepted in upper case.
    const auto manage = std::dynamic_pointer_cast<Manage>(createObject(QStringLiteral("HVUTILITY.MANAGE")));
    ASSERT_NE(manage, nullptr);
    EXPECT_EQ(manage->typeName(), QStringLiteral("Manage"));
    EXPECT_EQ(manage->Ping(QStringLiteral("x y")), QStringLiteral("x y"));
    EXPECT_TRUE(manage->VersionCheck(manage->Version()));
    // Permission names match regardless of case, and an empty permission list grants nothing.
    EXPECT_TRUE(manage->HasPermission(QStringLiteral("Read,Write"), QStringLiteral("write")));
    EXPECT_FALSE(manage->HasPermission(QString(), QStringLiteral("Read")));
    // A fresh thread's editor has no recordset to add to.
    bool added = true;
    // A new thread gets its own editor logic with no recordset, so the add fails; added starts
    // true, so false shows the call ran.
    std::thread([&] { added = Manage().AddNewToken(Variant(QStringLiteral("A")), Variant(QString())); }).join();
    EXPECT_FALSE(added);
}
