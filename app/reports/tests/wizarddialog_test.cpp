/*
 * Drives WizardDialog as a user would, with a fixed clock and a scripted desktop installed for
 * each test, on wizard rows inserted straight into the Wizard table. The tests find widgets by
 * object name, treating Commands0 to Commands4 as Previous, Next, Cancel, Finish and Help, and
 * check captions, which controls show for each kind, when each command is enabled, keyboard focus,
 * the result of a run (1 finished, 2 cancelled) and what ProcessAnswers then writes to a project.
 * A run starts with begin(group) or begin(group, projectID), or modally with Execute.
 */
#include "app/reports/tests/analysesfixture.h"

#include "app/reports/wizarddialog.h"

#include "db/standardwizards.h"
#include "platform/gui/desktop.h"
#include "platform/odbc/odbcconnection.h"
#include "platform/odbc/odbcstatement.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace hv;
using hv::reports::WizardDialog;

namespace {

// One Wizard row; help defaults to empty so the dialog's fallback text can be checked.
struct Row
{
    const char *group;
    int step;
    bool mandatory;
    const char *name;
    const char *type;
    const char *action;
    const char *table;
    const char *field;
    const char *help = "";
};

} // namespace

class WizardDialogTest : public test::AnalysesTest
{
protected:
    void SetUp() override
    {
        AnalysesTest::SetUp();
        // A skipped or failed base set-up leaves the desktop uninstalled.
        if (IsSkipped() || HasFatalFailure())
            return;
        // A fixed now of 14 December 2026 makes the default date, a week on, 21 December.
        desktop.setNow(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
        gui::Desktop::install(&desktop);
    }
    void TearDown() override { gui::Desktop::install(nullptr); }

    // Description and question are derived from the name ("About <name>", "<name>?"), so tests can
    // check them, and LimitHigh is always 4.
    void addSteps(const QList<Row> &rows)
    {
        auto c = db().connect();
        for (const Row &r : rows) {
            odbc::OdbcStatement insert(*c);
            // WizardID comes from m_id, so rows from one test get keys 1, 2, 3 and so on.
            insert.execute("INSERT INTO \"Wizard\" (\"WizardID\", \"GroupName\", \"Step\", \"Mandatory\", \"Name\", "
                           "\"Description\", \"Type\", \"Question\", \"Action\", \"Help\", \"Table\", \"Field\", "
                           "\"LimitHigh\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 4)",
                           {odbc::Parameter{qint64(++m_id)}, odbc::Parameter{QString::fromUtf8(r.group)},
                            odbc::Parameter{qint64(r.step)}, odbc::Parameter{qint64(r.mandatory ? 1 : 0)},
                            odbc::Parameter{QString::fromUtf8(r.name)},
                            odbc::Parameter{QStringLiteral("About %1").arg(r.name)}, odbc::Parameter{QString::fromUtf8(r.type)},
                            odbc::Parameter{QStringLiteral("%1?").arg(r.name)}, odbc::Parameter{QString::fromUtf8(r.action)},
                            odbc::Parameter{QString::fromUtf8(r.help)}, odbc::Parameter{QString::fromUtf8(r.table)},
                            odbc::Parameter{QString::fromUtf8(r.field)}});
        }
    }

    // Records a failure naming the widget when none has that object name, and then returns null.
    template<class T = QWidget>
    T *child(WizardDialog &w, const char *name)
    {
        T *found = w.findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Commands are named by index; the tests use 0 Previous, 1 Next, 2 Cancel, 3 Finish and 4
    // Help.
    QPushButton *command(WizardDialog &w, int i) { return child<QPushButton>(w, QStringLiteral("Commands%1").arg(i).toLatin1()); }
    QString stepCaption(WizardDialog &w) { return child<QGroupBox>(w, "fraStep")->title(); }

    gui::ScriptedDesktop desktop;
    // Last WizardID used by addSteps.
    int m_id = 0;
};

// Guards against a one-step wizard that offers Previous or Next, or whose
// Finish does not end the run with 1 and its answer.
TEST_P(WizardDialogTest, OneStepWizardFinishesAtOnce)
{
    // A single step is also the last, so only Finish should lead on.
    addSteps({{"Name it", 1, false, "Project name", "TEXT", "SAVE", "", "Name"}});
    WizardDialog w(context);
    w.show();
    w.begin("Name it");
    EXPECT_EQ(w.windowTitle(), "Wizard - Name it");
    EXPECT_EQ(stepCaption(w), "Step 1 of 1: Project name");
    EXPECT_EQ(child<QLabel>(w, "labDescription")->text(), "About Project name");
    EXPECT_EQ(child<QLabel>(w, "labQuestion")->text(), "Project name?");
    // An empty Help column shows the fallback text.
    EXPECT_EQ(child<QPlainTextEdit>(w, "txtHelp")->toPlainText(), "No help available");
    EXPECT_FALSE(command(w, 0)->isEnabled());
    EXPECT_FALSE(command(w, 1)->isEnabled());
    EXPECT_TRUE(command(w, 3)->isEnabled());
    EXPECT_TRUE(child(w, "txtAnswer")->isVisible());
    QTest::keyClicks(child(w, "txtAnswer"), "Roof");
    command(w, 3)->click();
    EXPECT_EQ(w.logic().result(), 1);
    ProjectRecord p;
    // ProcessAnswers on the dialog writes the answers of the finished run.
    w.ProcessAnswers(p);
    EXPECT_EQ(p.Name, "Roof");
}

// Guards against answers lost on Back, the wrong controls for a kind, the
// mandatory rule, and a pressed button stored as the wrong value.
TEST_P(WizardDialogTest, ThreeStepsThroughNextBackAndFinish)
{
    // The first step is mandatory and has help; the others use the default empty help.
    addSteps({{"Three", 1, true, "Manager", "PERSON", "SAVE", "", "Manager", "Ask the sponsor."},
              {"Three", 2, false, "Mood", "HAPPY", "SAVE", "", "CustomerKPI"},
              {"Three", 3, false, "Finish", "DATE", "SAVE", "", "ActualFinish"}});
    WizardDialog w(context);
    w.show();
    w.begin("Three");
    EXPECT_EQ(stepCaption(w), "Step 1 of 3: Manager");
    EXPECT_EQ(child<QPlainTextEdit>(w, "txtHelp")->toPlainText(), "Ask the sponsor.");
    EXPECT_TRUE(child(w, "cmdSelectPeople")->isVisible());
    EXPECT_FALSE(child(w, "cmdSelectFolder")->isVisible());
    // Next follows the text: empty disables it, one character enables it, deleting it disables it
    // again.
    EXPECT_FALSE(command(w, 1)->isEnabled()); // mandatory and empty
    // Finish stays disabled while the step is not the last.
    EXPECT_FALSE(command(w, 3)->isEnabled());
    QTest::keyClicks(child(w, "txtAnswer"), "a");
    EXPECT_TRUE(command(w, 1)->isEnabled());
    QTest::keyClick(child(w, "txtAnswer"), Qt::Key_Backspace);
    EXPECT_FALSE(command(w, 1)->isEnabled());
    QTest::keyClicks(child(w, "txtAnswer"), "ann");
    command(w, 1)->click();

    EXPECT_EQ(stepCaption(w), "Step 2 of 3: Mood");
    EXPECT_TRUE(command(w, 0)->isEnabled());
    EXPECT_TRUE(child(w, "ToolbarHappy")->isVisible());
    EXPECT_FALSE(child(w, "txtAnswer")->isVisible());
    // With no answer yet, the first happy button is pressed.
    EXPECT_TRUE(child<QToolButton>(w, "Happy1")->isChecked()); // no answer: the first button
    // Happy4 is the fourth button; its value 0.75 reaches CustomerKPI below.
    child<QToolButton>(w, "Happy4")->click();
    command(w, 0)->click();
    // Going back shows the text answer kept from the first visit.
    EXPECT_EQ(child<QLineEdit>(w, "txtAnswer")->text(), "ann"); // kept on the way back
    command(w, 1)->click();
    EXPECT_TRUE(child<QToolButton>(w, "Happy4")->isChecked());
    command(w, 1)->click();

    EXPECT_EQ(stepCaption(w), "Step 3 of 3: Finish");
    EXPECT_FALSE(command(w, 1)->isEnabled());
    EXPECT_TRUE(command(w, 3)->isEnabled());
    // No stored answer, so the picker shows the fixed today plus 7 days.
    EXPECT_EQ(child<QDateEdit>(w, "DTPicker")->date(), QDate(2026, 12, 21)); // today + 7
    command(w, 3)->click();
    EXPECT_EQ(w.logic().result(), 1);
    ProjectRecord p;
    w.ProcessAnswers(p);
    EXPECT_EQ(p.Manager, "ann");
    EXPECT_FLOAT_EQ(p.CustomerKPI, 0.75f);
    EXPECT_EQ(p.ActualFinish, Date::fromParts(2026, 12, 21));
}

// Guards against a button-answer step that leaves the keyboard on the commands, where Space or an arrow meant
// for the answer presses Next, Cancel or Finish and loses every answer.
TEST_P(WizardDialogTest, ButtonAnswersTakeTheKeyboard)
{
    addSteps({{"Keys", 1, false, "Size", "LOWMEDIUMHIGH", "SAVE", "", "BenefitsKPI"},
              {"Keys", 2, false, "Mood", "HAPPY", "SAVE", "", "CustomerKPI"},
              {"Keys", 3, false, "Project name", "TEXT", "SAVE", "", "Name"}});
    WizardDialog w(context);
    w.show();
    // The window must be active before focus moves inside it, or focusWidget stays null.
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.begin("Keys");
    const auto focused = [] { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); };
    // Sends the key to whatever holds focus, as a user's keyboard would.
    const auto key = [](Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); };
    // Tab from the answer reaches the command, whose Space presses it.
    const auto pressByTab = [&](int command) {
        // At most 12 Tabs, so a command that focus never reaches ends the loop and fails the
        // ASSERT instead of looping for ever.
        for (int i = 0; i < 12 && focused() != QStringLiteral("Commands%1").arg(command); ++i)
            key(Qt::Key_Tab);
        ASSERT_EQ(focused(), QStringLiteral("Commands%1").arg(command));
        key(Qt::Key_Space);
    };

    // The step opens with focus on its pressed answer button, Low.
    EXPECT_EQ(focused(), "Low") << "the pressed answer";
    // Space and Right act on the answer buttons: Right moves the pressed answer to Medium, and the
    // window stays open on the same step.
    key(Qt::Key_Space);
    key(Qt::Key_Right);
    key(Qt::Key_Space);
    EXPECT_TRUE(w.isVisible()) << "Space and an arrow stay in the answer";
    EXPECT_EQ(stepCaption(w), "Step 1 of 3: Size");
    EXPECT_TRUE(child<QToolButton>(w, "Medium")->isChecked());
    EXPECT_EQ(focused(), "Medium");
    pressByTab(1);

    EXPECT_EQ(stepCaption(w), "Step 2 of 3: Mood");
    // The happy step opens on its first button, and three Rights move the pressed answer to
    // Happy4.
    EXPECT_EQ(focused(), "Happy1");
    for (int i = 0; i < 3; ++i)
        key(Qt::Key_Right);
    EXPECT_TRUE(child<QToolButton>(w, "Happy4")->isChecked());
    pressByTab(0);
    EXPECT_EQ(stepCaption(w), "Step 1 of 3: Size");
    // Returning to a step puts focus on its kept answer, not on the first button.
    EXPECT_EQ(focused(), "Medium") << "back on a step, its kept answer";
    pressByTab(1);
    EXPECT_EQ(focused(), "Happy4");
    pressByTab(1);

    EXPECT_EQ(stepCaption(w), "Step 3 of 3: Project name");
    // A text step takes focus in its text box, so typing goes straight into the answer.
    EXPECT_EQ(focused(), "txtAnswer");
    QTest::keyClicks(QApplication::focusWidget(), "Roof");
    pressByTab(3);
    EXPECT_EQ(w.logic().result(), 1);
    ProjectRecord p;
    w.ProcessAnswers(p);
    // Medium on a LOWMEDIUMHIGH step is stored as 0.5.
    EXPECT_FLOAT_EQ(p.BenefitsKPI, 0.5f);
    EXPECT_FLOAT_EQ(p.CustomerKPI, 0.75f);
    EXPECT_EQ(p.Name, "Roof");
}

// Guards against a missing group that can be finished, and a Cancel, Escape
// or frame close that returns anything but 2.
TEST_P(WizardDialogTest, MissingGroupOnlyCancels)
{
    WizardDialog w(context);
    w.show();
    // No rows are inserted for this group, so begin finds none.
    w.begin("Nowhere");
    EXPECT_EQ(stepCaption(w), "The wizard is unable to find 'Nowhere' !");
    EXPECT_EQ(child<QLabel>(w, "labDescription")->text(),
              "A database error has occured, please contact your database administrator.");
    // Only Cancel stays enabled, and cancelling gives 2.
    EXPECT_FALSE(child(w, "fraQuestion")->isVisible());
    EXPECT_FALSE(command(w, 1)->isEnabled());
    EXPECT_FALSE(command(w, 3)->isEnabled());
    EXPECT_TRUE(command(w, 2)->isEnabled());
    command(w, 2)->click();
    EXPECT_EQ(w.logic().result(), 2);

    // Execute runs modally; closing the window by its frame gives 2.
    addSteps({{"One", 1, false, "Flag", "FLAG", "SAVE", "", "RepIssuesFlag"}});
    // singleShot(0) fires inside Execute's modal loop; closing by the frame returns 2, pressing
    // Finish returns 1 and hides the window.
    QTimer::singleShot(0, &w, [&] { w.close(); });
    EXPECT_EQ(w.Execute("One"), 2);
    QTimer::singleShot(0, &w, [&] { command(w, 3)->click(); });
    EXPECT_EQ(w.Execute("One"), 1);
    EXPECT_FALSE(w.isVisible());
}

// Guards against the help panel not toggling the width and caption, or not
// surviving from one run to the next.
TEST_P(WizardDialogTest, HelpPanelTogglesAndStaysOpen)
{
    addSteps({{"One", 1, false, "Flag", "FLAG", "SAVE", "", "RepIssuesFlag"}});
    WizardDialog w(context);
    w.show();
    w.begin("One");
    EXPECT_EQ(command(w, 4)->text(), "Help >");
    // 470 pixels is 7050 twips at 15 twips per pixel; 702 is 10530 / 15.
    EXPECT_EQ(w.width(), 470); // 7050 twips
    command(w, 4)->click();
    EXPECT_EQ(command(w, 4)->text(), "< No help");
    EXPECT_EQ(w.width(), 702); // 10530 twips
    EXPECT_TRUE(child(w, "fraHelp")->isVisible());
    // After Cancel and a new begin, the help panel and its caption stay as they were left.
    command(w, 2)->click();
    w.show();
    w.begin("One");
    EXPECT_EQ(command(w, 4)->text(), "< No help");
    EXPECT_TRUE(child(w, "fraHelp")->isVisible());
}

// Guards against a project's values not shown as the starting answers, and a
// Null column shown as anything but empty.
TEST_P(WizardDialogTest, AProjectRunStartsFromItsValues)
{
    ProjectRecord p;
    p.Name = "Roof";
    p.RepIssuesFlag = 1;
    p.CustomerKPI = 0.5f;
    const qint32 id = store(p);
    // Set in SQL because Goal has to be NULL in the column itself.
    db().connect()->execute(QStringLiteral("UPDATE \"Projects\" SET \"Goal\" = NULL WHERE \"ProjectID\" = %1").arg(id));
    // Table names in mixed case still read the project's column; the last step names a column the
    // project does not have.
    addSteps({{"Update", 1, false, "Name", "TEXT", "SAVE", "Projects", "Name"},
              {"Update", 2, false, "Goal", "MEMO", "SAVE", "projects", "Goal"},
              {"Update", 3, false, "Flag", "FLAG", "SAVE", "PROJECTS", "RepIssuesFlag"},
              {"Update", 4, false, "Customer", "LOWMEDIUMHIGH", "SAVE", "Projects", "CustomerKPI"},
              {"Update", 5, false, "No column", "TEXT", "SAVE", "Projects", "NoSuchColumn"}});
    WizardDialog w(context);
    w.show();
    w.begin("Update", id);
    EXPECT_EQ(child<QLineEdit>(w, "txtAnswer")->text(), "Roof");
    command(w, 1)->click();
    // The NULL Goal shows as an empty memo.
    EXPECT_EQ(child<QPlainTextEdit>(w, "txtMemo")->toPlainText(), "");
    command(w, 1)->click();
    EXPECT_EQ(child<QCheckBox>(w, "CheckBox")->checkState(), Qt::Checked);
    command(w, 1)->click();
    // The stored CustomerKPI 0.5 presses Medium.
    EXPECT_TRUE(child<QToolButton>(w, "Medium")->isChecked());
    command(w, 1)->click();
    // A step on a column the project lacks starts empty.
    EXPECT_EQ(child<QLineEdit>(w, "txtAnswer")->text(), "");
}

// Guards against a standard wizard that cannot be run to its end through the
// window, or whose answers do not reach the project.
TEST_P(WizardDialogTest, EveryStandardWizardRunsToItsEnd)
{
    auto c = db().connect();
    db::StandardWizards::write(*c);
    ProjectRecord start;
    start.Name = "Warehouse";
    start.PhaseID = 1;
    // RepSummary is set so the update wizard can be shown to start from it.
    start.RepSummary = "Going well";
    const qint32 id = store(start);
    WizardDialog w(context);
    w.show();
    for (const QString &group : db::StandardWizards::groups()) {
        // Only SimpleProjectUpdate is run on the stored project; the others begin with project 0.
        const qint32 projectID = group == u"SimpleProjectUpdate" ? id : 0;
        w.begin(group, projectID);
        // Empty visible text gets "Ann" so mandatory steps can go on; Next is pressed until it is
        // disabled, at most 50 times so a stuck step fails instead of hanging.
        for (int guard = 0; guard < 50; ++guard) {
            if (auto *text = child<QLineEdit>(w, "txtAnswer"); text->isVisible() && text->text().isEmpty())
                QTest::keyClicks(text, "Ann");
            if (!command(w, 1)->isEnabled())
                break;
            command(w, 1)->click();
        }
        // Only the caption's prefix is compared, since the step name follows it.
        EXPECT_EQ(stepCaption(w).left(QStringLiteral("Step %1 of %1").arg(db::StandardWizards::stepCount(group)).size()),
                  QStringLiteral("Step %1 of %1").arg(db::StandardWizards::stepCount(group)))
            << group.toStdString();
        command(w, 3)->click();
        EXPECT_EQ(w.logic().result(), 1) << group.toStdString();
        // The project is fetched fresh for each group and never stored, so each group's answers
        // land on the project as first stored.
        ProjectRecord p = fetch(id);
        w.ProcessAnswers(p);
        if (group == u"New project") {
            EXPECT_EQ(p.Name, "Ann");
            // Untouched toolbar steps keep their first button, Low, worth 0.
            EXPECT_FLOAT_EQ(p.Complexity, 0); // every sizing question left on Low
            EXPECT_EQ(p.BaselineStart, Date::fromParts(2026, 12, 21));
        } else if (group == u"NextPhase") {
            EXPECT_EQ(p.PhaseID, 2);
            EXPECT_EQ(p.StatusID, 1);
        } else if (group == u"SimpleProjectUpdate") {
            // The text box started with "Going well", not empty, so the loop typed nothing over
            // it.
            EXPECT_EQ(p.RepSummary, "Going well"); // started from the project's own text
        } else if (group == u"Project completion") {
            EXPECT_FLOAT_EQ(p.BenefitsKPI, 0);
        }
    }
}

HV_INSTANTIATE_ENGINE_TESTS(WizardDialogTest);
