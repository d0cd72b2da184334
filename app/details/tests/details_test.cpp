/*
 * Runs the project details window, its minute and document editors and its toolbar logic against a
 * real test database, once for each database engine, with a scripted desktop that records every
 * message box and returns the answer set before each call. Each test stores projects through the
 * business layer or the fixture, opens them in a ProjectWindow built on a DetailsContext, and acts
 * through widgets, keys or the window's logic. It then reads the stored record back through the
 * business layer and compares. SetUp must run first: it fixes the clock, installs the desktop,
 * logs on and builds the context. TearDown undoes this in reverse, and modal editors run through a
 * static runner that each test replaces with a lambda.
 */
#include "app/details/gallery/detailsgallery.h"
#include "app/details/fixture/detailsfixture.h"
#include "app/details/projectwindow.h"
#include "app/details/documentdialog.h"
#include "app/details/minutedialog.h"
#include "app/details/recordlistview.h"

#include "business/interface/projectbusiness.h"
#include "db/firstadministrator.h"
#include "platform/gui/desktop.h"
#include "platform/gui/gallery.h"
#include "LogonDB/business/interface/logonbusiness.h"
#include "controls/lookup/datalist.h"
#include "controls/lookup/scorecard.h"
#include "platform/mail/mailsettings.h"
#include "app/reports/standardreports.h"
#include "platform/mail/tests/localsmtpserver.h"
#include "platform/settings/settingsstore.h"
#include "app/shell/mainwindow.h"
#include "app/shell/programstate.h"
#include "app/tests/administratorlogon.h"
#include "testsupport/sandbox.h"
#include "testsupport/testdatabase.h"
#include "platform/values/conversion.h"
#include "platform/values/format.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QStandardItemModel>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace hv;
using details::ProjectWindow;
using details::ProjectWindowLogic;

namespace {

// Fixture shared by every test; TEST_P makes it parameterised by engine, so GetParam() names the
// engine and db() the database built for it. It owns the desktop, the session, the program state
// built on that session, the context built on the state, and the window that the helpers below act
// on.
class DetailsTest : public test::EngineTest
{
protected:
    // Order matters: each step needs the one before it, and the context is created only after the
    // logon has filled the state.
    void SetUp() override
    {
        // The base class creates the database that db() returns; when it skips or fails there is
        // no database, so nothing below may run.
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Binds the program's database settings to this test's database before the lists are
        // seeded and the logon reads them.
        hv::test::useDatabaseSettings(hv::test::programApplications, db());
        details::fixture::seedLists(db().connectionString());
        // Every stamp the tests expect (ModifiedDate, the notes stamp, a new minute's start and
        // due dates, the report sent dates) comes from this one fixed moment, so two saves in one
        // test get equal stamps.
        desktop.setNow(QDateTime(QDate(2026, 12, 14), QTime(9, 30, 0)));
        // From here on every message box goes to this desktop, which records its text, title and
        // buttons and answers with what the test set through answer().
        gui::Desktop::install(&desktop);
        test::logOnAsAdministrator(session, state, db(), "opening");
        // Lists and business object must load without a single message, since many tests assert
        // the exact count of messages that follow.
        ASSERT_TRUE(state.CreateBusinessObjectAndLists());
        ASSERT_EQ(desktop.messages().size(), 0) << desktop.transcript().toStdString();
        // The context takes the state by reference, so it is built only once the state holds the
        // logged-on user and the lists.
        context = std::make_unique<details::DetailsContext>(state);
    }
    // Clears the static runners first, so a lambda that captured this test's locals is never
    // called by a later test, then destroys the window before the context it was built on, and
    // uninstalls the desktop last so any question during destruction still reaches it.
    void TearDown() override
    {
        details::MinuteDialog::setModalRunner({});
        details::DocumentDialog::setModalRunner({});
        window.reset();
        context.reset();
        gui::Desktop::install(nullptr);
    }

    // Valid only after SetUp has created the business object; the session keeps ownership.
    business::ProjectBusiness &business() { return *session.businessObject(); }
    // Stores a full project with its minutes, documents, milestones and history through the
    // fixture; variant 1 gives the rows whose names end in "(2)", so two projects can be told
    // apart in the lists.
    details::fixture::FixtureProject addProject(const ProjectRecord &p = details::fixture::fullProject(), int variant = 0)
    {
        return details::fixture::addProject(business(), db().dsn(), db().connectionString(), p, variant);
    }
    // The project alone, without minutes, documents, milestones or history.
    details::fixture::FixtureProject addBare(const ProjectRecord &p = details::fixture::fullProject())
    {
        // The returned fixture holds the record as stored and its new key.
        details::fixture::FixtureProject f;
        f.stored = p;
        // PutProject returns the new key as a variant, which clng converts to a number.
        f.projectId = clng(business().PutProject(db().dsn(), f.stored));
        // The key is written back so that stored compares field by field with what fetch returns.
        f.stored.ProjectID = f.projectId;
        return f;
    }
    // Reads the record afresh from the database on each call, so assertions see what was stored,
    // not the window's copy; the project must exist.
    ProjectRecord fetch(qint32 id)
    {
        return *business().GetProject(db().dsn(), id).recordAs<ProjectRecord>();
    }
    // Reuses one window: the first call creates it, later calls load another project into the same
    // window, which is what lets the unsaved-changes question appear between projects.
    ProjectWindow &open(qint32 id)
    {
        if (!window)
            window = std::make_unique<ProjectWindow>(*context);
        window->EditProject(id, true);
        return *window;
    }
    // Looks a widget up by object name inside the window; a missing name records a non-fatal
    // failure naming it and still returns null.
    template<class T = QWidget>
    T *child(const QString &name)
    {
        T *w = window->findChild<T *>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    // Acts as a user would: QLineEdit::setText does not emit textEdited, so the signal is emitted
    // by hand for the window to see an edit and mark the project changed, while a plain text box
    // is filled with setPlainText alone.
    void type(int textBox, const QString &text)
    {
        // textBox(n) is the window's own accessor, which also fills the box before handing it out.
        QWidget *w = window->textBox(textBox);
        if (auto *l = qobject_cast<QLineEdit *>(w)) {
            l->setText(text);
            emit l->textEdited(text);
        } else if (auto *p = qobject_cast<QPlainTextEdit *>(w)) {
            p->setPlainText(text);
        }
    }

    // Declared before the session and state so that it is destroyed after them.
    gui::ScriptedDesktop desktop;
    session::Session session;
    // Built from session in its initialiser, which is why session is declared just above it.
    shell::ProgramState state{session};
    // Held by pointer so that SetUp and TearDown decide when it is created and destroyed.
    std::unique_ptr<details::DetailsContext> context;
    // Empty until open() or a test creates it; tests that need a second window build a local one
    // instead.
    std::unique_ptr<ProjectWindow> window;
};

// Guards against a field that the window shows but loses, changes or
// mangles on the way back (every field of the window, one save).
TEST_P(DetailsTest, EveryFieldRoundTripsThroughTheWindow)
{
    // The fixture's full project, with every field filled, so a field that is dropped on the way
    // back shows as a difference.
    const auto fixture = addProject();
    ProjectWindow &w = open(fixture.projectId);
    // The title is the key followed by the name.
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Project %1: Office move").arg(fixture.projectId));
    EXPECT_EQ(qobject_cast<QLineEdit *>(w.textBox(0))->text(), "Office move");
    EXPECT_EQ(w.labelBox(0)->text(), fixture.stored.CreatedBy);
    EXPECT_EQ(w.labelBox(1)->text(), ProjectWindowLogic::FormatDateText(fixture.stored.CreatedDate));
    // Loaded from the fixture's group code; the list shows it as its value.
    EXPECT_EQ(w.dataList(4)->value(), 2);
    // Loading alone must not count as an edit, or every close would ask a question.
    EXPECT_FALSE(w.logic().changed());

    // A save with nothing changed must still succeed and say nothing.
    ASSERT_TRUE(w.logic().SaveProject());
    EXPECT_EQ(desktop.messages().size(), 0) << desktop.transcript().toStdString();
    const ProjectRecord after = fetch(fixture.projectId);
    QStringList differences;
    // Both records are of the same type, so the field at index i has the same name on each side;
    // fields are compared by their text form through cstr.
    for (int i = 0; i < after.fieldCount(); ++i) {
        const QString name = after.fieldName(i);
        // The save rewrites these two stamps, checked on their own below.
        if (name == u"ModifiedDate" || name == u"ModifiedBy")
            continue;
        if (cstr(after.field(i)) != cstr(fixture.stored.field(i)))
            differences << name + ": " + cstr(fixture.stored.field(i)) + " -> " + cstr(after.field(i));
    }
    EXPECT_TRUE(differences.isEmpty()) << differences.join('\n').toStdString();
    // The stamp is the logged-on user, and the date the desktop's fixed clock, to the second.
    EXPECT_EQ(after.ModifiedBy, "Administrator");
    EXPECT_EQ(after.ModifiedDate, Date::fromParts(2026, 12, 14, 9, 30, 0));
}

// Guards against a save that silently overwrites another user's save, or
// that loses the edits when the user declines.
TEST_P(DetailsTest, AsksBeforeOverwritingAnotherUsersSave)
{
    // Only the project record is in play here, with no minutes or documents.
    const auto fixture = addBare();
    ProjectWindow &w = open(fixture.projectId);
    // Simulates another user: the stored record is changed after the window loaded it, with
    // another user's name and an earlier stamp, so the window's copy no longer matches what is
    // stored.
    ProjectRecord theirs = fetch(fixture.projectId);
    theirs.Name = "Their name";
    theirs.ModifiedBy = "user7";
    theirs.ModifiedDate = Date::fromParts(2026, 12, 13, 17, 45, 10);
    business().PutProject(db().dsn(), theirs);

    // Marks the window changed, as the check just below confirms.
    type(0, "My name");
    EXPECT_TRUE(w.logic().changed());
    // The desktop returns this answer to the next question it is asked.
    desktop.answer(gui::Answer::No);
    // Declining fails the save, writes nothing and keeps both the typed text and the changed flag.
    EXPECT_FALSE(w.logic().SaveProject());
    ASSERT_EQ(desktop.messages().size(), 1);
    // The question names the other user and their stamp in the general date format, with a CRLF
    // line break before the second line.
    EXPECT_EQ(desktop.messages()[0].text, "Warning: This project has just been modified by user7 on "
                                              + formatGeneralDate(theirs.ModifiedDate)
                                              + "\r\nDo you want to overwrite those changes?");
    EXPECT_EQ(desktop.messages()[0].buttons, gui::Buttons::YesNo);
    EXPECT_EQ(fetch(fixture.projectId).Name, "Their name");
    EXPECT_TRUE(w.logic().changed());
    EXPECT_EQ(qobject_cast<QLineEdit *>(w.textBox(0))->text(), "My name");

    // The same window with the same edits saves over the other user's record once Yes is given.
    desktop.answer(gui::Answer::Yes);
    EXPECT_TRUE(w.logic().SaveProject());
    EXPECT_EQ(fetch(fixture.projectId).Name, "My name");
    // A completed save clears the changed flag.
    EXPECT_FALSE(w.logic().changed());
}

// Guards against two windows on one project that save in the same second
// (one ModifiedDate stamp, the desktop's clock fixed): the second overwrote
// the first without a question.
TEST_P(DetailsTest, SecondOfTwoWindowsSavingInOneSecondIsAsked)
{
    // No history is added, so the project record is the only row in play.
    const auto f = addBare();
    ProjectWindow &first = open(f.projectId);
    // From now on the stored ModifiedBy and ModifiedDate equal what any save in this test will
    // write, since the clock does not move and the user is the same.
    ASSERT_TRUE(first.logic().SaveProject()); // the stored stamp is this very second now
    // A second window on the same project, built on the same context; it is not the fixture's
    // window, so type() cannot reach it.
    ProjectWindow second(*context);
    second.EditProject(f.projectId, true);
    // The first window reloads so that both windows hold the same stored record.
    first.EditProject(f.projectId, true);

    // type() acts on the fixture's window, which is the first one.
    type(0, "First window");
    // This save writes the very stamp the second window already holds, so a check of ModifiedDate
    // and ModifiedBy alone would see no change; the second window must still be asked.
    ASSERT_TRUE(first.logic().SaveProject());
    // Edited directly, with textEdited emitted by hand as type() does, so the second window marks
    // itself changed.
    auto *secondName = qobject_cast<QLineEdit *>(second.textBox(0));
    secondName->setText("Second window");
    emit secondName->textEdited(secondName->text());
    desktop.answer(gui::Answer::No);
    EXPECT_FALSE(second.logic().SaveProject());
    ASSERT_EQ(desktop.messages().size(), 1) << desktop.transcript().toStdString();
    // The other save was the first window's, so the question names the same user and the clock's
    // moment.
    EXPECT_EQ(desktop.messages()[0].text, "Warning: This project has just been modified by Administrator on "
                                              + formatGeneralDate(Date::fromParts(2026, 12, 14, 9, 30, 0))
                                              + "\r\nDo you want to overwrite those changes?");
    EXPECT_EQ(fetch(f.projectId).Name, "First window");
    // Declining keeps the second window's edit pending.
    EXPECT_TRUE(second.logic().changed());

    desktop.answer(gui::Answer::Yes);
    EXPECT_TRUE(second.logic().SaveProject());
    EXPECT_EQ(fetch(f.projectId).Name, "Second window");
    // The window's next save is checked against what it stored, so it asks nothing.
    secondName->setText("Second again");
    emit secondName->textEdited(secondName->text());
    EXPECT_TRUE(second.logic().SaveProject());
    // Two messages: the declined and the accepted question; the third save added none.
    EXPECT_EQ(desktop.messages().size(), 2) << desktop.transcript().toStdString();
    EXPECT_EQ(fetch(f.projectId).Name, "Second again");
}

// Guards against minute and document editors that write back the copy they
// were opened with over another user's save of the same item, and against a
// deleted item whose save is lost or reported as an error.
TEST_P(DetailsTest, TwoEditorsOfOneItemAskBeforeOverwriting)
{
    // The full fixture, so the project has minutes and documents to edit.
    const auto f = addProject();
    open(f.projectId);
    // Record arrays are one-based: index 1 is the first item and upperBound() the last.
    const MinuteRecord minute = window->logic().minutes()[1];
    const DocumentRecord document = window->logic().documents()[1];
    // Reads the item afresh by key; returns an empty record once the item has been deleted.
    const auto storedMinute = [&] {
        auto all = RecordArray<MinuteRecord>::fromVariant(business().GetProjectMinutes(db().dsn(), f.projectId));
        for (qint32 i = 1; i <= all.upperBound(); ++i)
            if (all[i].MinuteID == minute.MinuteID)
                return all[i];
        return MinuteRecord();
    };
    const auto storedDocument = [&] {
        auto all = RecordArray<DocumentRecord>::fromVariant(business().GetProjectDocuments(db().dsn(), f.projectId));
        for (qint32 i = 1; i <= all.upperBound(); ++i)
            if (all[i].DocumentID == document.DocumentID)
                return all[i];
        return DocumentRecord();
    };
    // Installs a runner that stands in for the editor's modal loop: each later EditItem runs it
    // once, setting one field by object name and pressing Save.
    const auto minuteEdit = [](const char *field, const QString &text) {
        details::MinuteDialog::setModalRunner([=](details::MinuteDialog &editor) {
            editor.findChild<QLineEdit *>(field)->setText(text);
            editor.command("Save");
        });
    };
    // The same for the document editor, which always edits the name box.
    const auto documentEdit = [](const QString &text) {
        details::DocumentDialog::setModalRunner([=](details::DocumentDialog &d) {
            d.findChild<QLineEdit *>("txtName")->setText(text);
            d.command("Save");
        });
    };
    // The same editors the window uses, so these calls share the window's context.
    auto &minutes = context->minutes();
    auto &documents = context->documents();

    // Two people opened the same minute item; the first saves.
    MinuteRecord mine = minute, theirs = minute;
    minuteEdit("xName", "Their title");
    // The first save finds the item as loaded, so nothing is asked.
    ASSERT_TRUE(minutes.EditItem(theirs, true));
    EXPECT_EQ(desktop.messages().size(), 0) << desktop.transcript().toStdString();
    // The second person changes only Who, so the test can tell whose fields were written.
    minuteEdit("xWho", "user9");
    desktop.answer(gui::Answer::No);
    // Declining still returns true: the editor ran, and the copy is replaced by the stored item,
    // as the check on mine.Name below shows.
    EXPECT_TRUE(minutes.EditItem(mine, true));
    ASSERT_EQ(desktop.messages().size(), 1);
    EXPECT_EQ(desktop.messages()[0].text, "Warning: This minute item has just been modified by another user.\r\n"
                                          "Do you want to overwrite those changes?");
    EXPECT_EQ(storedMinute().Name, "Their title");
    // Who keeps the loaded value: the declined edit wrote nothing.
    EXPECT_EQ(storedMinute().Who, minute.Who);
    EXPECT_EQ(mine.Name, "Their title") << "declining shows the item as it is stored";
    // Back to the old version, so the same question comes again.
    mine = minute;
    desktop.answer(gui::Answer::Yes);
    EXPECT_TRUE(minutes.EditItem(mine, true));
    EXPECT_EQ(storedMinute().Who, "user9");
    // Overwriting writes the whole copy, so their title is replaced by the name the copy was
    // loaded with.
    EXPECT_EQ(storedMinute().Name, minute.Name) << "overwriting was chosen";

    // The same for two document editors.
    DocumentRecord myDoc = document, theirDoc = document;
    // The other person's document edit goes through first and is stored without a question.
    documentEdit("Their document");
    ASSERT_TRUE(documents.EditDocument(theirDoc, true));
    documentEdit("My document");
    desktop.answer(gui::Answer::No);
    EXPECT_TRUE(documents.EditDocument(myDoc, true));
    // The document question has its own wording but follows the same rule.
    EXPECT_EQ(desktop.messages().last().text, "Warning: This document has just been modified by another user.\r\n"
                                              "Do you want to overwrite those changes?");
    EXPECT_EQ(storedDocument().Name, "Their document");
    myDoc = document;
    desktop.answer(gui::Answer::Yes);
    EXPECT_TRUE(documents.EditDocument(myDoc, true));
    EXPECT_EQ(storedDocument().Name, "My document");

    // An item deleted meanwhile: asked whether to store it anew.
    business().DeleteProjectMinute(db().dsn(), minute.MinuteID);
    MinuteRecord gone = minute;
    minuteEdit("xName", "Kept title");
    // Yes to storing anew: the item is inserted again with a fresh key.
    desktop.answer(gui::Answer::Yes);
    ASSERT_TRUE(minutes.EditItem(gone, true));
    EXPECT_EQ(desktop.messages().last().text,
              "This minute item no longer exists in the database: another user has removed it.\r\n"
              "Do you want to store it as a new item?");
    // The new key is greater than the deleted one, and the copy now carries it.
    EXPECT_GT(gone.MinuteID, minute.MinuteID);
    EXPECT_EQ(gone.Name, "Kept title");
    business().DeleteProjectDocument(db().dsn(), document.DocumentID);
    DocumentRecord goneDoc = document;
    documentEdit("Kept document");
    // No to storing anew: EditDocument fails and the copy keeps its old key.
    desktop.answer(gui::Answer::No);
    EXPECT_FALSE(documents.EditDocument(goneDoc, true));
    EXPECT_TRUE(desktop.messages().last().text.startsWith("This document no longer exists"));
    EXPECT_EQ(goneDoc.DocumentID, document.DocumentID);

    // Through the window: the item stored anew keeps one line, under its new key.
    const MinuteRecord second = window->logic().minutes()[2];
    const int lines = window->logic().minuteModel()->rowCount();
    business().DeleteProjectMinute(db().dsn(), second.MinuteID);
    // Selecting it makes EditMinute act on it.
    window->logic().minuteClicked(second.MinuteID);
    minuteEdit("xName", "Stored anew");
    desktop.answer(gui::Answer::Yes);
    window->logic().EditMinute();
    // The window's array holds the item at the same position under its new key.
    const qint32 renewed = window->logic().minutes()[2].MinuteID;
    EXPECT_GT(renewed, second.MinuteID);
    // The selection follows the item to its new key.
    EXPECT_EQ(window->logic().selectedMinuteID(), renewed);
    // The item is replaced in the list, not added as a second line.
    EXPECT_EQ(window->logic().minuteModel()->rowCount(), lines);
    QStringList keys;
    for (int r = 0; r < window->logic().minuteModel()->rowCount(); ++r)
        keys << window->logic().minuteModel()->item(r, 0)->data(ProjectWindowLogic::KeyRole).toString();
    EXPECT_TRUE(keys.contains(QStringLiteral("K%1").arg(renewed)));
    EXPECT_FALSE(keys.contains(QStringLiteral("K%1").arg(second.MinuteID)));
}

// Guards against a new project reported on every save, or saved twice as two projects.
TEST_P(DetailsTest, NewProjectIsCreatedOnceAndAnnouncedOnce)
{
    // A window created without open(), so no stored project is loaded before NewProject.
    window = std::make_unique<ProjectWindow>(*context);
    window->NewProject();
    EXPECT_EQ(window->windowTitle(), "New project");
    EXPECT_EQ(qobject_cast<QLineEdit *>(window->textBox(0))->text(), "New project");
    // A new project offers GoAhead and no schedule refresh.
    EXPECT_TRUE(window->logic().access().goAheadShown);
    EXPECT_FALSE(window->logic().access().refresh);
    ASSERT_TRUE(window->logic().SaveProject());
    // The new key is known only after the first save.
    const qint32 id = window->logic().projectID();
    ASSERT_GT(id, 0);
    // The transcript holds exactly one message: the announcement with the new key.
    EXPECT_EQ(desktop.transcript(), QStringLiteral("New project created: ProjectID = %1").arg(id));
    type(0, "Second name");
    // The second save updates the same row: no second announcement, and no second project.
    ASSERT_TRUE(window->logic().SaveProject());
    EXPECT_EQ(desktop.messages().size(), 1);
    EXPECT_EQ(fetch(id).Name, "Second name");
    // A new project's manager is the logged-on user.
    EXPECT_EQ(fetch(id).Manager, "Administrator");
}

// Guards against "Report last sent" and "Minutes last sent" showing the moment a never-reported project was
// created (as if sent then), while every other missing date is blank.
TEST_P(DetailsTest, NeverSentReportAndMinutesShowBlank)
{
    window = std::make_unique<ProjectWindow>(*context);
    window->NewProject();
    // labelBox(16) shows when the report was last sent and fieldText(30) when the minutes were.
    EXPECT_EQ(window->labelBox(16)->text(), "");
    EXPECT_EQ(window->fieldText(30), "");
    ASSERT_TRUE(window->logic().SaveProject());
    const qint32 id = window->logic().projectID();
    ProjectRecord stored = fetch(id);
    // Both dates equal the creation moment after the first save, yet the window shows them blank,
    // as the checks after open() confirm.
    EXPECT_EQ(stored.RepLastSent, stored.CreatedDate) << "the reporting period still counts from the creation";
    EXPECT_EQ(stored.MinutesLastSent, stored.CreatedDate);
    open(id);
    EXPECT_EQ(window->labelBox(16)->text(), "");
    EXPECT_EQ(window->fieldText(30), "");
    // Dates of a report and minutes that were sent are shown.
    stored.RepLastSent = stored.MinutesLastSent = Date::fromParts(2026, 12, 20, 10, 0, 0);
    business().PutProject(db().dsn(), stored);
    open(id);
    // The two dates use different formats: the label uses StandardDateText, the field
    // FormatDateText.
    EXPECT_EQ(window->labelBox(16)->text(), ProjectWindowLogic::StandardDateText(stored.RepLastSent));
    EXPECT_EQ(window->fieldText(30), ProjectWindowLogic::FormatDateText(stored.MinutesLastSent));
}

// Guards against a save that fails or meets a deleted project and is taken for done.
TEST_P(DetailsTest, ProjectDeletedMeanwhileCanBeStoredAsNew)
{
    // Only the project record, so deleting it removes the whole project.
    const auto fixture = addBare();
    ProjectWindow &w = open(fixture.projectId);
    type(0, "Kept edits");
    // The window still holds the project; the database no longer does.
    business().DeleteProject(db().dsn(), fixture.projectId);
    desktop.answer(gui::Answer::No);
    // Declining storing anew fails the save and keeps the edits marked changed.
    EXPECT_FALSE(w.logic().SaveProject());
    EXPECT_TRUE(desktop.messages()[0].text.startsWith("This project no longer exists"));
    EXPECT_TRUE(w.logic().changed());
    desktop.answer(gui::Answer::Yes);
    // Yes inserts the window's copy as a new project.
    ASSERT_TRUE(w.logic().SaveProject());
    const qint32 id = w.logic().projectID();
    EXPECT_NE(id, fixture.projectId);
    // Announced as any new project is, with its new key.
    EXPECT_EQ(desktop.messages().last().text, QStringLiteral("New project created: ProjectID = %1").arg(id));
    EXPECT_EQ(fetch(id).Name, "Kept edits");
}

// Guards against unsaved edits lost when the main window closes or on Exit.
TEST_P(DetailsTest, MainWindowCloseAndExitAskAboutUnsavedChanges)
{
    // The project loaded and then edited before the main window is asked to close.
    const auto fixture = addBare();
    open(fixture.projectId);
    // A main window on the same state, whose close guard asks the project window.
    shell::MainWindow main(state, nullptr);
    // The guard's answer decides whether the main window may close.
    main.setCloseGuard([this] { return window->queryProgramEnd(); });
    type(0, "Typed before closing");

    // Cancel keeps the main window open and the edits pending.
    desktop.answer(gui::Answer::Cancel);
    EXPECT_FALSE(main.close());
    EXPECT_EQ(desktop.messages().last().text, "Do you want to save your changes");
    // Yes, No and Cancel are offered.
    EXPECT_EQ(desktop.messages().last().buttons, gui::Buttons::YesNoCancel);
    EXPECT_TRUE(window->logic().changed());

    // Exit asks through the same guard; Cancel stops it, and only one more question is added.
    desktop.answer(gui::Answer::Cancel);
    main.exitProgram();
    EXPECT_EQ(desktop.messages().size(), 2);
    EXPECT_TRUE(window->logic().changed());

    // Yes on Exit saves the typed name before leaving.
    desktop.answer(gui::Answer::Yes);
    main.exitProgram();
    EXPECT_EQ(fetch(fixture.projectId).Name, "Typed before closing");
    EXPECT_FALSE(window->logic().changed());

    type(0, "Typed and discarded");
    // No discards: the main window closes and the stored name stays as last saved.
    desktop.answer(gui::Answer::No);
    EXPECT_TRUE(main.close());
    EXPECT_EQ(fetch(fixture.projectId).Name, "Typed before closing");
}

// Guards against the next project replacing unsaved edits of the shown one unasked.
TEST_P(DetailsTest, OpeningAnotherProjectAsksAboutUnsavedChanges)
{
    // Named projects, so each one's stored name is known.
    const auto first = addBare(details::fixture::fullProject("First"));
    const auto second = addBare(details::fixture::fullProject("Second"));
    open(first.projectId);
    type(0, "First, edited");
    // Cancel keeps the first project shown with its typed text.
    desktop.answer(gui::Answer::Cancel);
    open(second.projectId);
    EXPECT_EQ(window->logic().projectID(), first.projectId);
    EXPECT_EQ(qobject_cast<QLineEdit *>(window->textBox(0))->text(), "First, edited");
    // Yes saves the first project, then loads the second.
    desktop.answer(gui::Answer::Yes);
    open(second.projectId);
    EXPECT_EQ(window->logic().projectID(), second.projectId);
    EXPECT_EQ(fetch(first.projectId).Name, "First, edited");
    type(0, "Second, edited");
    // No discards the second project's edit before the new project replaces it.
    desktop.answer(gui::Answer::No);
    window->NewProject();
    EXPECT_EQ(window->logic().projectID(), 0);
    EXPECT_EQ(fetch(second.projectId).Name, "Second");
    // One question each for the cancel, the yes and the no.
    EXPECT_EQ(desktop.messages().size(), 3);
}

// Guards against the next project showing the previous one's texts or rows anywhere: in a box of a
// tab not shown at the opening (filled when its tab is shown), in what a save reads back, and in the
// lists, which must also keep their sort and hidden columns; and against that late filling counting as
// an edit or overwriting one.
TEST_P(DetailsTest, AnotherProjectShowsItsOwnTextsAndRowsOnEveryTab)
{
    const auto first = addProject(details::fixture::fullProject("First"));
    // Variant 1 gives the second project its own texts and row names ending in "(2)".
    const auto second = addProject(details::fixture::fullProject("Second", 1), 1);
    open(first.projectId);
    auto *minutes = child<details::RecordListView>("ListMinutes");
    // The list view's sort, checked at the end to survive loading another project.
    minutes->columnClicked(0); // by name, ascending
    for (int tab = 0; tab < 11; ++tab)
        window->selectTab(tab); // every box has shown the first project
    // Back on the first tab, so the boxes of the other tabs are not shown when the second project
    // loads.
    window->selectTab(0);
    // Each tester watches its model through the reload and fails the test on any breach of the
    // item-model rules.
    QAbstractItemModelTester minuteTester(window->logic().minuteModel());
    QAbstractItemModelTester documentTester(window->logic().documentModel());
    QAbstractItemModelTester milestoneTester(window->logic().milestoneModel());
    open(second.projectId);
    // The values the second project was stored with.
    const ProjectRecord &p = second.stored;

    // A text box by its index, the tab that holds it, and the record field it shows.
    struct Box
    {
        int index, tab;
        QString ProjectRecord::*field;
    };
    const Box boxes[] = {{26, 1, &ProjectRecord::Goal},      {4, 2, &ProjectRecord::Team},
                         {27, 2, &ProjectRecord::Sponsor},   {16, 3, &ProjectRecord::RepSummary},
                         {19, 3, &ProjectRecord::RepWorkToDo}, {6, 4, &ProjectRecord::ExpertOpinion},
                         {23, 10, &ProjectRecord::OnTimeComments}, {28, 10, &ProjectRecord::CustomerComments}};
    // A save before any other tab is shown stores the second project's texts.
    ASSERT_TRUE(window->logic().SaveProject());
    const ProjectRecord stored = fetch(second.projectId);
    // Each box's field is first checked in the stored record, then on screen once its tab is
    // shown.
    for (const Box &b : boxes) {
        SCOPED_TRACE(b.index);
        EXPECT_EQ(stored.*b.field, p.*b.field);
        window->selectTab(b.tab);
        // Found by name: textBox() would fill the box itself.
        QWidget *box = window->findChild<QWidget *>(QStringLiteral("TextBox%1").arg(b.index));
        ASSERT_NE(box, nullptr);
        if (auto *l = qobject_cast<QLineEdit *>(box))
            EXPECT_EQ(l->text(), p.*b.field);
        else
            EXPECT_EQ(qobject_cast<QPlainTextEdit *>(box)->toPlainText(), p.*b.field);
    }
    // Score cards on later tabs, with the float field each shows.
    const struct
    {
        int index, tab;
        float ProjectRecord::*field;
    } cards[] = {{3, 4, &ProjectRecord::PercentDurationComplete},
                 {14, 4, &ProjectRecord::ConfidenceProject},
                 {13, 10, &ProjectRecord::CompletionKPI}};
    // Reloading the first project and then the second leaves any card that was not refilled
    // showing the first project's value, which differs from the second's as checked below.
    window->selectTab(0);
    open(first.projectId);
    open(second.projectId);
    for (const auto &c : cards) {
        SCOPED_TRACE(c.index);
        window->selectTab(c.tab);
        auto *card = window->findChild<controls::ScoreCard *>(QStringLiteral("HVscoreCard%1").arg(c.index));
        ASSERT_NE(card, nullptr);
        // Without this difference the next check could not tell the two projects apart.
        EXPECT_NE(first.stored.*c.field, p.*c.field);
        EXPECT_DOUBLE_EQ(card->value(), double(p.*c.field));
    }
    // Filling boxes and cards late is not an edit.
    EXPECT_FALSE(window->logic().changed());
    EXPECT_TRUE(desktop.messages().isEmpty());

    // What is typed into a box of a tab not shown stays when the tab is shown.
    window->selectTab(0);
    // Reloaded with the first project's tab 1 not shown since.
    open(first.projectId);
    // type() goes through textBox(), which fills the box before the text is set, so the later
    // filling cannot overwrite it.
    type(26, "Typed goal");
    window->selectTab(1);
    EXPECT_EQ(window->findChild<QPlainTextEdit *>("TextBox26")->toPlainText(), "Typed goal");
    EXPECT_TRUE(window->logic().changed());
    // The typed goal makes the first project changed, so loading the second asks; No discards it.
    desktop.answer(gui::Answer::No);
    open(second.projectId);

    // The display text of column 0, row by row.
    auto names = [](QAbstractItemModel *m) {
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, 0).data().toString();
        return out;
    };
    // The window's models keep the stored order.
    EXPECT_EQ(names(window->logic().minuteModel()),
              QStringList({"Order the removal van (2)", "Staff asked for a quiet room (2)", "Move in March (2)"}));
    EXPECT_EQ(names(window->logic().documentModel()), QStringList({"Project plan (2)", "Budget (2)"}));
    EXPECT_EQ(names(window->logic().milestoneModel()),
              QStringList({"Lease signed (2)", "Furniture ordered (2)", "Move complete (2)"}));
    // The view's rows are in name order from the earlier click, unlike the models' stored order,
    // so the sort lives in the view and survives the reload.
    EXPECT_EQ(names(minutes->details()->model()),
              QStringList({"Move in March (2)", "Order the removal van (2)", "Staff asked for a quiet room (2)"}));
    // Columns 8 and 9 stay hidden after the reload.
    EXPECT_TRUE(minutes->details()->isColumnHidden(8));
    EXPECT_TRUE(minutes->details()->isColumnHidden(9));
}

// Guards against a code that its list does not hold (none, or an inactive one) showing the previous
// project's choice, and against such a code replaced on save by the lookup's default or that choice.
TEST_P(DetailsTest, CodeNotInItsListShowsEmptyAndIsKeptOnSave)
{
    // A code field with its list, a code the list shows and a code it does not hold, and the text
    // of the shown code.
    struct Case
    {
        const char *field;
        int list;
        qint32 ProjectRecord::*code;
        qint32 shown, missing;
        const char *shownText;
    };
    // Each case runs on two new projects, so earlier cases leave no state behind.
    const Case cases[] = {
        {"programme, none", 0, &ProjectRecord::ProgrammeID, 2, 0, "Infrastructure"},
        {"programme, no longer in use", 0, &ProjectRecord::ProgrammeID, 2, 9, "Infrastructure"},
        {"group, none", 4, &ProjectRecord::GroupID, 2, 0, "IT"},
        {"unit, none", 5, &ProjectRecord::UnitID, 1, 0, "Head office"},
        {"unit, unknown", 5, &ProjectRecord::UnitID, 1, 77, "Head office"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        // The first project carries a code its list shows.
        ProjectRecord withCode = details::fixture::fullProject("With code");
        withCode.*c.code = c.shown;
        const auto first = addBare(withCode);
        // The second carries the code the list does not hold.
        ProjectRecord without = details::fixture::fullProject("Without");
        without.*c.code = c.missing;
        const auto second = addBare(without);

        open(first.projectId);
        // The first project's choice is shown, so the second load must clear it.
        EXPECT_EQ(window->dataList(c.list)->text(), c.shownText);
        // Closed with nothing changed, so the next load asks nothing.
        window->logic().queryClose(false); // closed unchanged
        open(second.projectId);
        // The DataList's combo box and label, found by their object names.
        auto *box = window->dataList(c.list)->findChild<QComboBox *>("listItems0");
        ASSERT_TRUE(box);
        EXPECT_EQ(box->currentText(), "") << "the previous project's choice is not shown";
        EXPECT_EQ(window->dataList(c.list)->findChild<QLabel *>("labItem")->text(), "");
        // A name change only, so the code must reach the save unchanged.
        type(0, "Without, renamed");
        ASSERT_TRUE(window->logic().SaveProject());
        // The code the list does not show is stored as it was, not replaced by the list's default
        // or the previous choice.
        EXPECT_EQ(fetch(second.projectId).*c.code, c.missing) << "the stored code stays";
        EXPECT_EQ(fetch(second.projectId).Name, "Without, renamed");
        // A choice the user makes is stored.
        window->dataList(c.list)->setValue(1);
        ASSERT_TRUE(window->logic().SaveProject());
        EXPECT_EQ(fetch(second.projectId).*c.code, 1);
    }
}

// Guards against a window or editor that opens with the keyboard on a button (the first space would press
// Save) or nowhere (what is typed is lost), and against a minute stored with neither name nor text.
TEST_P(DetailsTest, WindowsAndEditorsOpenWithTheFocusInTheirFirstField)
{
    window = std::make_unique<ProjectWindow>(*context);
    window->NewProject();
    // A new project opens with the keyboard in the name box.
    EXPECT_EQ(window->focusWidget(), window->textBox(0)) << "a new project: Name";
    const auto f = addBare();
    open(f.projectId);
    EXPECT_EQ(window->focusWidget(), window->textBox(0)) << "a stored project: Name";

    QString minuteFocus;
    // Runs inside the minute editor while it is shown, so the editor's state is checked before it
    // closes.
    details::MinuteDialog::setModalRunner([&](details::MinuteDialog &editor) {
        minuteFocus = editor.focusWidget() ? editor.focusWidget()->objectName() : QString();
        // Both commands with neither name nor text must leave the editor open and say why.
        for (const char *blank : {"Save", "MarkAsDone"}) {
            editor.command(QString::fromLatin1(blank));
            EXPECT_TRUE(editor.isVisible()) << blank << ": an item with neither name nor text is not stored";
        }
        // After the refusals the keyboard is back in the name box.
        EXPECT_EQ(editor.focusWidget()->objectName(), "xName");
        // Typed key by key, as a user would, into whatever has the focus.
        QTest::keyClicks(editor.focusWidget(), "Book the lifts");
        editor.command("Save");
    });
    window->logic().NewMinute();
    EXPECT_EQ(minuteFocus, "xName");
    // One warning for each refused command, the two joined by a line break in the transcript.
    EXPECT_EQ(desktop.transcript(), "Enter the minute item's name or its description before saving.\n"
                                    "Enter the minute item's name or its description before saving.");
    const auto minutes = RecordArray<MinuteRecord>::fromVariant(business().GetProjectMinutes(db().dsn(), f.projectId));
    // Exactly one minute was stored, the named one.
    ASSERT_EQ(minutes.upperBound(), 1);
    EXPECT_EQ(minutes[1].Name, "Book the lifts");

    // An item with a description only is an item.
    details::MinuteDialog::setModalRunner([&](details::MinuteDialog &editor) {
        // A description alone, with no name.
        editor.findChild<QPlainTextEdit *>("xDescription")->setPlainText("Lifts booked for Friday");
        editor.command("Save");
        // The save closed the editor, so the item was stored.
        EXPECT_FALSE(editor.isVisible());
    });
    window->logic().NewMinute();

    QString documentFocus;
    details::DocumentDialog::setModalRunner([&](details::DocumentDialog &d) {
        // Records where the keyboard is when the document editor opens.
        documentFocus = d.focusWidget() ? d.focusWidget()->objectName() : QString();
        // Cancel so nothing is stored.
        d.command("Cancel");
    });
    window->logic().NewDocument();
    EXPECT_EQ(documentFocus, "txtFilename");
}

// Guards against a project window that a person without a mouse cannot save or close.
TEST_P(DetailsTest, SaveAndCloseHaveTheirKeys)
{
    const auto f = addBare();
    open(f.projectId);
    // Key events reach the focus widget only in the active window.
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ASSERT_EQ(QApplication::focusWidget(), window->textBox(0));
    // The name is selected on opening, so End moves past it and the typed text is appended.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End); // after the selected name
    QTest::keyClicks(QApplication::focusWidget(), " renamed");
    // Ctrl+S both saves and closes, so the window is hidden below.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(fetch(f.projectId).Name, f.stored.Name + " renamed") << "Ctrl+S saves (and leaves, as Save does)";
    EXPECT_FALSE(window->isVisible());
    open(f.projectId);
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // The name is selected again on the new opening, so this replaces it and marks the project
    // changed.
    QTest::keyClicks(QApplication::focusWidget(), "!");
    // The answer to the question Ctrl+W asks about the unsaved change.
    desktop.answer(gui::Answer::No);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::ControlModifier);
    // One question, and after No the window closes without saving.
    ASSERT_EQ(desktop.messages().size(), 1) << "Ctrl+W closes, asking first";
    EXPECT_EQ(desktop.messages().last().text, "Do you want to save your changes");
    EXPECT_FALSE(window->isVisible());
}

// Guards against a pre-filled first field that keeps its text when the person starts typing ("New projectAlpha").
TEST_P(DetailsTest, TypingReplacesAPreFilledFirstField)
{
    const auto f = addBare();
    // Activates the window, checks the name box has the keyboard and types into it; returns the
    // box's text.
    const auto typeName = [&](const char *text) {
        QApplication::setActiveWindow(window.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        EXPECT_EQ(QApplication::focusWidget(), window->textBox(0));
        QTest::keyClicks(QApplication::focusWidget(), text);
        return qobject_cast<QLineEdit *>(window->textBox(0))->text();
    };
    window = std::make_unique<ProjectWindow>(*context);
    window->NewProject();
    // The default name "New project" must be replaced, not extended.
    EXPECT_EQ(typeName("Alpha Rollout"), "Alpha Rollout") << "a new project";
    // No discards the typed name when queryClose asks.
    desktop.answer(gui::Answer::No);
    window->logic().queryClose(false);
    // Hidden, as after a close, then reused for a stored project.
    window->hide();
    open(f.projectId);
    EXPECT_EQ(typeName("Beta"), "Beta") << "a stored project, in the window used before";
    desktop.answer(gui::Answer::No);
    // No again, so the new project below is not blocked by unsaved text.
    window->logic().queryClose(false);
    // A new project in the window that stays shown, the third way the name gets its focus.
    window->NewProject();
    EXPECT_EQ(typeName("Gamma"), "Gamma") << "a new project in the window still shown";
}

// Guards against a minute editor that only a mouse can save, and a key that saves a read-only or empty item.
TEST_P(DetailsTest, TheMinuteEditorSavesOnCtrlS)
{
    const auto f = addBare();
    open(f.projectId);
    // Activates the editor so that key events reach its focus widget.
    const auto activate = [](details::MinuteDialog &editor) {
        QApplication::setActiveWindow(&editor);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&editor));
    };
    bool stillShown = false;
    details::MinuteDialog::setModalRunner([&](details::MinuteDialog &editor) {
        activate(editor);
        // Ctrl+S on an empty item is refused with a message and leaves the editor open.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(editor.isVisible()) << "nothing to store yet";
        QTest::keyClicks(QApplication::focusWidget(), "Order the scaffold");
        // Tab moves from the name to the description box.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), "Before the frost");
        // Ctrl+S in the description box must reach the editor rather than stay in the text box.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        stillShown = editor.isVisible();
    });
    window->logic().NewMinute();
    EXPECT_FALSE(stillShown) << "Ctrl+S from the description saves and leaves";
    // The only message is the one refusal before anything was typed.
    EXPECT_EQ(desktop.transcript(), "Enter the minute item's name or its description before saving.");
    auto minutes = RecordArray<MinuteRecord>::fromVariant(business().GetProjectMinutes(db().dsn(), f.projectId));
    ASSERT_EQ(minutes.upperBound(), 1);
    EXPECT_EQ(minutes[1].Name, "Order the scaffold");
    EXPECT_EQ(minutes[1].Description, "Before the frost");

    // The stored item, to be opened read-only.
    MinuteRecord item = minutes[1];
    details::MinuteDialog::setModalRunner([&](details::MinuteDialog &editor) {
        activate(editor);
        // Ctrl+S on a read-only item must not save or close.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        stillShown = editor.isVisible();
        // Quit closes the editor, so EditItem returns false.
        editor.command("Quit");
    });
    EXPECT_FALSE(context->minutes().EditItem(item, false));
    EXPECT_TRUE(stillShown) << "a read-only item is not saved by key";
}

// Guards against commands offered against the rights or the project's state.
TEST_P(DetailsTest, ToolbarFollowsStatusRightsPhaseAndSchedule)
{
    // A project state, the rights the hook returns, and the buttons expected to be on.
    struct Case
    {
        const char *name;
        qint32 status, phase, schedule;
        bool edit, refresh;
        // The names are in the order the add() calls below build them.
        const char *expected; // the enabled, shown or pressed buttons
    };
    const Case cases[] = {
        {"new waiting", 0, 1, 0, true, true, "Save Schedule Expert Resize GoAhead lists"},
        {"active", 1, 1, 0, true, true, "Save Schedule Expert Resize Hold NextPhase lists"},
        {"active last phase", 1, 4, 0, true, true, "Save Schedule Expert Resize Hold WizardClose lists"},
        {"on hold", 2, 1, 0, true, true, "Save Schedule Expert Resize Hold HoldPressed lists"},
        {"finished", 3, 1, 0, true, true, "Save Schedule Expert Resize Archive lists"},
        {"refresh only, linked", 1, 1, 1, false, true, "Refresh"},
        {"edit, no refresh, linked", 1, 1, 1, true, false, "Save Schedule Expert Resize Hold NextPhase lists"},
        {"nothing", 1, 1, 1, false, false, ""},
    };
    // Each case stores its own project, so cases do not share state.
    for (const Case &c : cases) {
        ProjectRecord p = details::fixture::fullProject(QString::fromLatin1(c.name));
        p.StatusID = c.status;
        p.PhaseID = c.phase;
        const auto f = addBare(p);
        // For the cases with a schedule, a document is stored and linked as the project's
        // schedule.
        if (c.schedule) {
            DocumentRecord d;
            d.ProjectID = f.projectId;
            d.Name = "Plan";
            d.FileName = "/projects/plan.odt";
            const qint32 docId = clng(business().PutDocument(db().dsn(), d));
            ProjectRecord linked = fetch(f.projectId);
            linked.MSprojectDocumentID = docId;
            business().PutProject(db().dsn(), linked);
        }
        // The rights are read when the project opens, so the hook is replaced before each open.
        context->hooks.getAccessRights = [&c](const ProjectSummaryRecord &, bool &e, bool &r) {
            e = c.edit;
            r = c.refresh;
        };
        open(f.projectId);
        const auto &a = window->logic().access();
        QStringList on;
        // Appends a name only when its flag is on, so the joined list matches the expected text.
        auto add = [&](bool b, const char *n) {
            if (b)
                on << QString::fromLatin1(n);
        };
        add(a.save, "Save"), add(a.schedule, "Schedule"), add(a.expert, "Expert"), add(a.resize, "Resize");
        add(a.goAheadShown, "GoAhead"), add(a.holdShown, "Hold"), add(a.holdPressed, "HoldPressed");
        add(a.nextPhase, "NextPhase"), add(a.wizardClose, "WizardClose"), add(a.archiveShown, "Archive");
        add(a.refresh, "Refresh"), add(a.listEditing, "lists");
        EXPECT_EQ(on.join(' ').toStdString(), c.expected) << c.name;
        // The view follows the decisions.
        EXPECT_EQ(window->toolButton("Save")->isEnabled(), a.save) << c.name;
        EXPECT_EQ(window->toolButton("Refresh")->isEnabled(), a.refresh) << c.name;
        EXPECT_EQ(child<QToolButton>("Hold")->isChecked(), a.holdPressed) << c.name;
        // Who may not edit gets read-only fields.
        EXPECT_EQ(qobject_cast<QLineEdit *>(window->textBox(0))->isReadOnly(), !c.edit) << c.name;
    }
}

// Guards against status commands that change the project without marking it
// changed, so that closing loses them unasked.
TEST_P(DetailsTest, GoAheadAndHoldMarkTheProjectChanged)
{
    ProjectRecord p = details::fixture::fullProject();
    // StatusID 0 is a project waiting for GoAhead, as the toolbar cases show.
    p.StatusID = 0;
    const auto f = addBare(p);
    open(f.projectId);
    // GoAhead changes the status list to 1 and makes Hold available.
    window->logic().toolbarCommand("GoAhead");
    EXPECT_TRUE(window->logic().changed());
    EXPECT_EQ(window->dataList(1)->value(), 1);
    EXPECT_TRUE(window->logic().access().holdShown);
    // Pressing Hold sets status 2 without any message.
    window->logic().toolbarCommand("Hold", true);
    EXPECT_EQ(window->logic().project().StatusID, 2);
    EXPECT_TRUE(desktop.messages().isEmpty());
    // Releasing Hold brings back status 1 and advises re-baselining, the only message of this
    // test.
    window->logic().toolbarCommand("Hold", false);
    EXPECT_EQ(desktop.transcript(), "You should now re-baseline your project");
    ASSERT_TRUE(window->logic().SaveProject());
    // The saved status is the one after the hold was released.
    EXPECT_EQ(fetch(f.projectId).StatusID, 1);
}

// Guards against notes stamped when unchanged, stamped twice, or not at all.
TEST_P(DetailsTest, NotesAreStampedOnlyWhenChanged)
{
    const auto f = addBare();
    open(f.projectId);
    // Saving unchanged notes keeps them as stored, with CRLF line ends, and adds no stamp.
    ASSERT_TRUE(window->logic().SaveProject());
    EXPECT_EQ(fetch(f.projectId).Notes, "Budget agreed\r\n");
    // A bare newline and trailing spaces as typed; notes live in textBox(10).
    type(10, "Budget agreed\nMove approved  ");
    ASSERT_TRUE(window->logic().SaveProject());
    const QString stamp = "[Administrator  " + formatGeneralDate(Date::fromParts(2026, 12, 14, 9, 30, 0)) + "]\r\n";
    // Example: "Budget agreed\nMove approved  " is stored as "Budget agreed\r\nMove approved\r\n"
    // and then a stamp line, "[" with the user, two spaces, the clock's moment and "]\r\n".
    EXPECT_EQ(fetch(f.projectId).Notes, "Budget agreed\r\nMove approved\r\n" + stamp);
    // A reload, so the emptying below is compared with the stored notes.
    window->EditProject(f.projectId);
    type(10, "");
    ASSERT_TRUE(window->logic().SaveProject());
    // Emptied notes are still a change: an empty line followed by one stamp.
    EXPECT_EQ(fetch(f.projectId).Notes, "\r\n" + stamp);
}

// Guards against minutes that are not stored, not marked done, or removed
// from the list but not from the database.
TEST_P(DetailsTest, MinutesAreAddedMarkedDoneAndRemoved)
{
    const auto f = addProject();
    open(f.projectId);
    // Fails the test on any breach of the item-model rules while rows are added and removed.
    QAbstractItemModelTester tester(window->logic().minuteModel());
    // The fixture's three minutes.
    EXPECT_EQ(window->logic().minuteModel()->rowCount(), 3);

    // The editor runner: a name and a person, then Save.
    details::MinuteDialog::setModalRunner([](details::MinuteDialog &editor) {
        auto *name = editor.findChild<QLineEdit *>("xName");
        name->setText("Book the lifts");
        editor.findChild<QLineEdit *>("xWho")->setText("user8");
        editor.command("Save");
    });
    window->logic().NewMinute();
    // The new item is selected after it is added.
    const qint32 added = window->logic().selectedMinuteID();
    ASSERT_GT(added, 0);
    auto stored = RecordArray<MinuteRecord>::fromVariant(business().GetProjectMinutes(db().dsn(), f.projectId));
    // Stored after the fixture's three minutes, so it is the fourth.
    ASSERT_EQ(stored.upperBound(), 4);
    EXPECT_EQ(stored[4].Name, "Book the lifts");
    // A new item starts on the clock's day, without a time.
    EXPECT_EQ(stored[4].StartDate, Date::fromParts(2026, 12, 14));
    // Due a week after the clock's moment, time of day kept.
    EXPECT_EQ(stored[4].DueBy, Date::fromParts(2026, 12, 21, 9, 30, 0));
    EXPECT_EQ(window->logic().minuteModel()->rowCount(), 4);

    // Acts on the selected item, the one just added.
    window->logic().SetMinuteDone();
    stored = RecordArray<MinuteRecord>::fromVariant(business().GetProjectMinutes(db().dsn(), f.projectId));
    // Done is stored as 1 and dated the clock's day.
    EXPECT_EQ(stored[4].Done, 1);
    EXPECT_EQ(stored[4].DoneDate, Date::fromParts(2026, 12, 14));
    // Row 3 is the fourth line; its icon key shows the item done.
    EXPECT_EQ(window->logic().minuteModel()->item(3, 0)->data(ProjectWindowLogic::IconKeyRole).toString(), "ToDoDone");

    // Ok confirms the removal.
    desktop.answer(gui::Answer::Ok);
    window->logic().RemoveMinute();
    EXPECT_EQ(desktop.messages().last().text, "Confirm removal of minute item 'Book the lifts'");
    // The confirmation uses its own title.
    EXPECT_EQ(desktop.messages().last().title, "Corvena - confirm");
    stored = RecordArray<MinuteRecord>::fromVariant(business().GetProjectMinutes(db().dsn(), f.projectId));
    // Removed from the database as well as from the list.
    EXPECT_EQ(stored.upperBound(), 3);
    EXPECT_EQ(window->logic().minuteModel()->rowCount(), 3);
    // "Pending" afterwards does not store the removed item again.
    window->logic().MarkMinutesPending();
    stored = RecordArray<MinuteRecord>::fromVariant(business().GetProjectMinutes(db().dsn(), f.projectId));
    EXPECT_EQ(stored.upperBound(), 3);
    for (const MinuteRecord &m : stored.rows())
        EXPECT_EQ(m.Pending, 1) << m.Name.toStdString();
}

// A trigger that refuses every statement of one kind on a table, on either engine.
void refuseOn(test::TestDatabase &db, const char *name, const char *what, const char *table)
{
    // Runs the statements on a new connection to this test's database.
    auto c = db.connect();
    const QString n = QString::fromLatin1(name);
    // PostgreSQL needs a trigger function, named after the trigger with the suffix _fn; SQLite
    // raises the error inside the trigger body.
    if (db.engine() == test::TestEngine::PostgreSQL) {
        c->execute(QStringLiteral("CREATE FUNCTION %1_fn() RETURNS trigger LANGUAGE plpgsql AS "
                                  "$$BEGIN RAISE EXCEPTION 'refused'; END$$").arg(n));
        // what is the statement kind, such as UPDATE or DELETE; the table name is quoted to keep
        // its case.
        c->execute(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON \"%3\" FOR EACH ROW EXECUTE FUNCTION %1_fn()")
                       .arg(n, QString::fromLatin1(what), QString::fromLatin1(table)));
    } else {
        // The trigger aborts the statement with an error, so the business call fails and the
        // window must say so.
        c->execute(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON \"%3\" BEGIN SELECT RAISE(ABORT, 'refused'); END")
                       .arg(n, QString::fromLatin1(what), QString::fromLatin1(table)));
    }
}

// "Mark done" and "Pending" wrote the window's copy over another user's save
// without a question, brought back an item another user had removed under a
// new key, and showed a write the database refused as done.
TEST_P(DetailsTest, MarkingMinutesAsksAsTheEditorDoesAndShowsWhatIsStored)
{
    const auto f = addProject();
    open(f.projectId);
    ProjectWindowLogic &logic = window->logic();
    // Reads every minute of the project afresh.
    const auto stored = [&] {
        return RecordArray<MinuteRecord>::fromVariant(business().GetProjectMinutes(db().dsn(), f.projectId));
    };
    // Finds one stored minute by key; an empty record, with key 0, when it is gone.
    const auto storedItem = [&](qint32 id) {
        const auto minutes = stored();
        for (const MinuteRecord &m : minutes.rows())
            if (m.MinuteID == id)
                return m;
        return MinuteRecord();
    };
    // Writes straight to the database on its own connection, as another user would, without the
    // window or its business object.
    const auto elsewhere = [&](const QString &sql) { db().connect()->execute(sql); };
    // The three items the window loaded, one-based.
    const MinuteRecord first = logic.minutes()[1];
    const MinuteRecord second = logic.minutes()[2];
    const MinuteRecord third = logic.minutes()[3];

    // Another user saved the item after the window loaded it.
    elsewhere(QStringLiteral("UPDATE \"Minutes\" SET \"Who\" = 'user9' WHERE \"MinuteID\" = %1").arg(first.MinuteID));
    // Selects the item that SetMinuteDone acts on.
    logic.minuteClicked(first.MinuteID);
    desktop.answer(gui::Answer::No);
    // The same question as the editor's; No writes nothing.
    logic.SetMinuteDone();
    ASSERT_FALSE(desktop.messages().isEmpty());
    EXPECT_EQ(desktop.messages().last().text, "Warning: This minute item has just been modified by another user.\r\n"
                                              "Do you want to overwrite those changes?");
    EXPECT_EQ(storedItem(first.MinuteID).Who, "user9");
    EXPECT_EQ(storedItem(first.MinuteID).Done, 0) << "declined: nothing written";
    // After declining, the window holds the stored item.
    EXPECT_EQ(logic.minutes()[1].Who, "user9") << "the window shows the item as stored";
    // No answer is set: the window now holds the stored item, so nothing is asked and Done is
    // written.
    logic.SetMinuteDone();
    EXPECT_EQ(storedItem(first.MinuteID).Done, 1);
    EXPECT_EQ(storedItem(first.MinuteID).Who, "user9") << "marked done on the stored item, the other save kept";

    // The same question for "Pending".
    elsewhere(QStringLiteral("UPDATE \"Minutes\" SET \"Name\" = 'Their name' WHERE \"MinuteID\" = %1").arg(second.MinuteID));
    // Counts the messages so far, so that exactly one new question can be checked.
    const int asked = int(desktop.messages().size());
    desktop.answer(gui::Answer::No);
    // Marks every item; only the changed one is asked about.
    logic.MarkMinutesPending();
    ASSERT_EQ(desktop.messages().size(), asked + 1) << desktop.transcript().toStdString();
    EXPECT_EQ(storedItem(second.MinuteID).Name, "Their name");
    // Declined: the changed item is not marked and keeps the other user's name.
    EXPECT_EQ(storedItem(second.MinuteID).Pending, 0);
    EXPECT_EQ(storedItem(third.MinuteID).Pending, 1) << "the unchanged item is marked";

    // Removed by another user: asked, and not stored again unless wanted.
    elsewhere(QStringLiteral("DELETE FROM \"Minutes\" WHERE \"MinuteID\" = %1").arg(second.MinuteID));
    logic.minuteClicked(second.MinuteID);
    desktop.answer(gui::Answer::No);
    // Asked whether to store it anew; No leaves it deleted.
    logic.SetMinuteDone();
    EXPECT_EQ(desktop.messages().last().text,
              "This minute item no longer exists in the database: another user has removed it.\r\n"
              "Do you want to store it as a new item?");
    // Two items remain: the deleted one was not inserted again.
    EXPECT_EQ(stored().upperBound(), 2);
    EXPECT_EQ(storedItem(second.MinuteID).MinuteID, 0);

    // A write the database refuses is said, and the item is not shown as done.
    refuseOn(db(), "refuse_minute_update", "UPDATE", "Minutes");
    logic.minuteClicked(third.MinuteID);
    logic.SetMinuteDone();
    // The message starts with a fixed text followed by the database's error.
    EXPECT_TRUE(desktop.messages().last().text.startsWith("The minute item could not be saved.\r\nError "))
        << desktop.messages().last().text.toStdString();
    EXPECT_EQ(logic.minutes()[3].Done, 0);
    EXPECT_EQ(storedItem(third.MinuteID).Done, 0);
    // A marker that only stays if no line with the key is found, so a missing line fails
    // differently from a non-blank cell.
    QString doneCell = QStringLiteral("<no line>");
    for (int r = 0; r < logic.minuteModel()->rowCount(); ++r)
        if (logic.minuteModel()->item(r, 0)->data(ProjectWindowLogic::KeyRole) == QStringLiteral("K%1").arg(third.MinuteID))
            doneCell = logic.minuteModel()->item(r, 3)->text();
    // Column 3 of the line is blank: the item is shown as stored, not done.
    EXPECT_EQ(doneCell, "") << "the line shows the item as stored";
}

// A removal the database refused was shown as done: the item left the list
// and stayed in the database.
TEST_P(DetailsTest, ARefusedRemovalKeepsTheItem)
{
    const auto f = addProject();
    open(f.projectId);
    ProjectWindowLogic &logic = window->logic();
    // Both refusals are in place before any removal.
    refuseOn(db(), "refuse_minute_delete", "DELETE", "Minutes");
    refuseOn(db(), "refuse_document_delete", "DELETE", "Documents");
    const qint32 minuteId = logic.minutes()[1].MinuteID;
    logic.minuteClicked(minuteId);
    // Ok confirms the removal, which the database then refuses.
    desktop.answer(gui::Answer::Ok);
    logic.RemoveMinute();
    EXPECT_TRUE(desktop.messages().last().text.startsWith("The minute item could not be removed.\r\nError "))
        << desktop.messages().last().text.toStdString();
    // The line stays in the list, and the item in the window's array.
    EXPECT_EQ(logic.minuteModel()->rowCount(), 3);
    EXPECT_EQ(logic.minutes().upperBound(), 3);
    // The selection stays on the item that could not be removed.
    EXPECT_EQ(logic.selectedMinuteID(), minuteId);

    const qint32 documentId = logic.documents()[1].DocumentID;
    logic.documentClicked(documentId);
    desktop.answer(gui::Answer::Ok);
    logic.RemoveDocument();
    EXPECT_TRUE(desktop.messages().last().text.startsWith("The document could not be removed.\r\nError "))
        << desktop.messages().last().text.toStdString();
    // The fixture's two documents stay, in the list and in the database.
    EXPECT_EQ(logic.documentModel()->rowCount(), 2);
    EXPECT_EQ(RecordArray<DocumentRecord>::fromVariant(business().GetProjectDocuments(db().dsn(), f.projectId)).upperBound(), 2);
}

// Guards against dropped files lost, reordered, or taken on a project the user may not edit.
TEST_P(DetailsTest, DroppedFilesBecomeDocumentsInOrder)
{
    const auto f = addProject();
    open(f.projectId);
    // Fails the test on any breach of the item-model rules while the rows are added.
    QAbstractItemModelTester tester(window->logic().documentModel());
    // A new folder for this test, so the dropped files exist on disk.
    const QString folder = test::Sandbox::newFolder("dropped");
    QStringList files;
    // Not in name order, so the stored order shows the files were not sorted.
    for (const char *name : {"c-minutes.odt", "a-budget.ods", "b-schedule.xml"}) {
        QFile file(QDir(folder).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One byte, so each file is not empty.
        file.write("x");
        files << file.fileName();
    }
    // Acts as a drop of the three paths onto the window.
    window->logic().dropFiles(files);
    auto stored = RecordArray<DocumentRecord>::fromVariant(business().GetProjectDocuments(db().dsn(), f.projectId));
    // The fixture's two documents come first, so the dropped ones are items 3 to 5.
    ASSERT_EQ(stored.upperBound(), 5);
    QStringList names;
    for (int i = 3; i <= 5; ++i)
        names << stored[i].Name;
    // Each document's name is its file name with extension, in drop order.
    EXPECT_EQ(names, QStringList({"c-minutes.odt", "a-budget.ods", "b-schedule.xml"}));
    // Two fixture rows and three dropped ones.
    EXPECT_EQ(window->logic().documentModel()->rowCount(), 5);
    // The dropped schedule file became the project's schedule.
    EXPECT_EQ(window->logic().project().MSprojectDocumentID, stored[5].DocumentID);

    // No edit and no refresh rights for the next opening.
    context->hooks.getAccessRights = [](const ProjectSummaryRecord &, bool &e, bool &r) { e = r = false; };
    open(f.projectId);
    // The window refuses drops without edit rights.
    EXPECT_FALSE(window->logic().acceptsDrop());
    window->logic().dropFiles(files);
    // Dropping again stores nothing: still five documents.
    EXPECT_EQ(RecordArray<DocumentRecord>::fromVariant(business().GetProjectDocuments(db().dsn(), f.projectId)).upperBound(), 5);
}

// Guards against a project without schedule that ignores its first schedule
// file, and against a refresh status emptied at every display.
TEST_P(DetailsTest, FirstScheduleDocumentBecomesTheSchedule)
{
    ProjectRecord p = details::fixture::fullProject();
    // A refresh status already stored, which listing the documents must keep.
    p.RefreshStatus = "Refreshed project OK";
    const auto f = addBare(p);
    qint32 ids[3];
    // Only the second and third have a schedule extension, the second in capitals, so the first
    // match in list order wins whatever the case.
    const char *files[3] = {"/p/notes.odt", "/p/PLAN.MPP", "/p/second.mpp"};
    for (int i = 0; i < 3; ++i) {
        DocumentRecord d;
        d.ProjectID = f.projectId;
        d.Name = QString::fromLatin1(files[i]).section('/', -1);
        d.FileName = QString::fromLatin1(files[i]);
        // Each document is stored with status 1.
        d.DocumentStatusID = 1;
        ids[i] = clng(business().PutDocument(db().dsn(), d));
    }
    open(f.projectId);
    // On opening, the first document with a schedule extension became the schedule.
    EXPECT_EQ(window->logic().project().MSprojectDocumentID, ids[1]);
    // The schedule's file path does not exist on disk.
    EXPECT_EQ(child<QLabel>("labMSprojectStatus")->text(), "Does not exist");
    // A linked schedule allows refreshing.
    EXPECT_TRUE(window->logic().access().refresh);
    // Listing the documents links the schedule but keeps the refresh status.
    EXPECT_EQ(window->labelBox(22)->text(), "Refreshed project OK");
    // Linking the schedule on opening is not an edit.
    EXPECT_FALSE(window->logic().changed());
    // The save stores the link and keeps the status.
    ASSERT_TRUE(window->logic().SaveProject());
    EXPECT_EQ(fetch(f.projectId).MSprojectDocumentID, ids[1]);
    EXPECT_EQ(fetch(f.projectId).RefreshStatus, "Refreshed project OK");
    open(f.projectId);
    EXPECT_EQ(window->labelBox(22)->text(), "Refreshed project OK");
    // The user's own choice of another schedule empties it.
    window->logic().documentClicked(ids[2]);
    // Choosing a schedule is an edit, so the window is changed.
    window->logic().SetProjectSchedule(ids[2]);
    EXPECT_EQ(window->labelBox(22)->text(), "");
    EXPECT_TRUE(window->logic().changed());
}

// Guards against a report stamped as sent when the mail did not go out.
TEST_P(DetailsTest, StatusReportIsStampedOnlyWhenSent)
{
    ProjectRecord p = details::fixture::fullProject();
    // Recipients for both reports, which the hook below receives.
    p.RepEmailTo = "sponsor@example.com";
    p.MinutesEmailTo = "team@example.com";
    const auto f = addBare(p);
    QStringList mailed;
    bool succeed = false;
    // Stands in for the mailing: records what would be sent and reports success or failure as the
    // flag says.
    context->hooks.emailReport = [&](const std::shared_ptr<Recordset> &rs, const QString &name, const QString &to) {
        // The row count shows the recordset passed, or -1 when none was passed.
        mailed << name + " to " + to + " rows " + QString::number(rs ? rs->recordCount() : -1);
        reports::EmailResult r;
        // MailFailed leaves the sent date as stored; Sent must stamp it.
        r.status = succeed ? reports::EmailResult::Sent : reports::EmailResult::MailFailed;
        return r;
    };
    open(f.projectId);
    // The mailing fails, so the sent date is left as stored.
    window->logic().MailReport("Status report");
    EXPECT_EQ(fetch(f.projectId).RepLastSent, f.stored.RepLastSent);
    // A failed mailing is not an edit.
    EXPECT_FALSE(window->logic().changed());
    succeed = true;
    window->logic().MailReport("Status report");
    // A sent report is stamped with the clock's moment.
    EXPECT_EQ(fetch(f.projectId).RepLastSent, Date::fromParts(2026, 12, 14, 9, 30, 0));
    // The minutes report stamps its own date.
    window->logic().MailReport("Minutes");
    EXPECT_EQ(fetch(f.projectId).MinutesLastSent, Date::fromParts(2026, 12, 14, 9, 30, 0));
    // Each call passed one row, the project, and its own recipients.
    EXPECT_EQ(mailed, QStringList({"Status report to sponsor@example.com rows 1", "Status report to sponsor@example.com rows 1",
                                   "Minutes to team@example.com rows 1"}));
}

// Guards against a report stamped as sent before the mail server took it
// (through the report window's own mailing, to a local SMTP server).
TEST_P(DetailsTest, MailedStatusReportIsStampedWhenTheServerTookIt)
{
    // A mail server on the local machine that records what it receives.
    hv::mailtest::LocalSmtpServer server;
    ASSERT_TRUE(server.isRunning());
    // The report window's own mailing needs the standard reports registered.
    ASSERT_TRUE(reports::StandardReports::registerSystemReports(business(), db().dsn()).ok());
    mail::MailSettings settings;
    settings.server = "127.0.0.1";
    settings.port = 1; // nothing listens there: the first mailing fails
    settings.security = mail::Security::Plain;
    settings.sender = "reports@example.org";
    // Written to the settings store, where the mailing reads them.
    ASSERT_TRUE(settings.write("Corvena"));
    ProjectRecord p = details::fixture::fullProject();
    p.RepEmailTo = "sponsor@example.com";
    const auto f = addBare(p);
    open(f.projectId);

    // Fails to connect, so nothing is stamped and the server received nothing.
    window->logic().toolbarCommand("Mail");
    EXPECT_EQ(fetch(f.projectId).RepLastSent, f.stored.RepLastSent);
    EXPECT_TRUE(server.messages().isEmpty());

    settings.port = server.port();
    // The settings now point at the local server.
    ASSERT_TRUE(settings.write("Corvena"));
    window->logic().toolbarCommand("Mail");
    // The server took one message, and only then is the report stamped.
    ASSERT_EQ(server.messages().size(), 1) << desktop.transcript().toStdString();
    EXPECT_EQ(fetch(f.projectId).RepLastSent, Date::fromParts(2026, 12, 14, 9, 30, 0));
    // The window's label shows the new date at once.
    EXPECT_EQ(window->labelBox(16)->text(), formatGeneralDate(Date::fromParts(2026, 12, 14, 9, 30, 0)));
}

// Guards against a report silently not mailed to recipients typed but not
// yet saved, and against a mail that goes out without a word.
TEST_P(DetailsTest, MailGoesToTheRecipientsTheWindowShows)
{
    hv::mailtest::LocalSmtpServer server;
    ASSERT_TRUE(server.isRunning());
    ASSERT_TRUE(reports::StandardReports::registerSystemReports(business(), db().dsn()).ok());
    mail::MailSettings settings;
    settings.server = "127.0.0.1";
    settings.port = server.port();
    settings.security = mail::Security::Plain;
    settings.sender = "reports@example.org";
    ASSERT_TRUE(settings.write("Corvena"));
    ProjectRecord p = details::fixture::fullProject();
    // No stored recipients, so every address comes from what is typed.
    p.RepEmailTo = "";
    p.MinutesEmailTo = "";
    const auto f = addBare(p);
    open(f.projectId);
    // Joins the recipients of the server's message i; value() gives an empty list for a message
    // that does not exist.
    const auto to = [&](int i) {
        QStringList list;
        for (const auto &a : server.messages().value(i).value("to").toArray())
            list << a.toString();
        return list.join(',');
    };

    // A report, the recipients typed, the box that holds them, and the message expected.
    struct Case
    {
        const char *report, *typed;
        int box;
        const char *said;
    };
    // Blank recipients are refused with a message; typed ones are used trimmed, as the spaces
    // around the sponsor's address show.
    const Case cases[] = {
        {"Status report", "", 5, "The report 'Status report' was not sent: \"Send reports to\" names nobody."},
        {"Minutes", "", 1, "The report 'Minutes' was not sent: \"Send minutes to\" names nobody."},
        {"Status report", " sponsor@example.com ", 5, "The report 'Status report' was mailed to sponsor@example.com."},
        {"Minutes", "team@example.com", 1, "The report 'Minutes' was mailed to team@example.com."},
    };
    // The number of messages the server should hold so far.
    int sent = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.said);
        // Typed but not saved, so the mailing must read the box rather than the stored record.
        type(c.box, QString::fromLatin1(c.typed));
        window->logic().MailReport(QString::fromLatin1(c.report));
        ASSERT_FALSE(desktop.messages().isEmpty());
        EXPECT_EQ(desktop.messages().last().text, QString::fromLatin1(c.said)) << desktop.transcript().toStdString();
        // Nothing typed: no mail, and the server's count stays the same.
        if (QByteArray(c.typed).trimmed().isEmpty()) {
            EXPECT_EQ(server.messages().size(), sent);
            continue;
        }
        ASSERT_EQ(server.messages().size(), ++sent);
        // The server received the trimmed address.
        EXPECT_EQ(to(sent - 1), QString::fromLatin1(c.typed).trimmed());
    }
    // The stamp's save keeps the recipients that were typed.
    const ProjectRecord stored = fetch(f.projectId);
    // The stored status report recipients are compared trimmed, as typed with spaces.
    EXPECT_EQ(stored.RepEmailTo.trimmed(), "sponsor@example.com");
    EXPECT_EQ(stored.MinutesEmailTo, "team@example.com");
    // Both reports were stamped with the clock's moment.
    EXPECT_EQ(stored.RepLastSent, Date::fromParts(2026, 12, 14, 9, 30, 0));
    EXPECT_EQ(stored.MinutesLastSent, Date::fromParts(2026, 12, 14, 9, 30, 0));
}

// Guards against typed costs that do not reach the remaining cost or the
// record, and costs from the schedule overwritten when not typed in.
TEST_P(DetailsTest, TypedCostsGiveTheRemainingCost)
{
    const auto f = addBare();
    open(f.projectId);
    // textBox(14) holds the baseline cost and textBox(15) the actual cost.
    auto *baseline = qobject_cast<QLineEdit *>(window->textBox(14));
    auto *actual = qobject_cast<QLineEdit *>(window->textBox(15));
    // The boxes can be typed into while costs are typed in.
    EXPECT_FALSE(baseline->isReadOnly());
    baseline->clear();
    QTest::keyClicks(baseline, "2000");
    actual->clear();
    // Typed key by key, so the box's own input rules apply: the letter is refused.
    QTest::keyClicks(actual, "5x00");
    EXPECT_EQ(actual->text(), "500");
    // The remaining cost is computed as typed: 2000 - 500 = 1500.
    EXPECT_EQ(window->labelBox(25)->text(), "1500");
    EXPECT_TRUE(window->logic().changed());
    ASSERT_TRUE(window->logic().SaveProject());
    ProjectRecord stored = fetch(f.projectId);
    EXPECT_EQ(stored.BaselineCost, 2000);
    EXPECT_EQ(stored.ActualCost, 500);
    // The remaining cost is stored as well.
    EXPECT_EQ(stored.RemainingCost, 1500);
    // Off: the boxes are locked and nothing of them is read back.
    window->findChild<QCheckBox *>("CheckBox0")->click();
    EXPECT_TRUE(baseline->isReadOnly());
    // Set by code despite the lock, to check the save ignores it.
    baseline->setText("9");
    ASSERT_TRUE(window->logic().SaveProject());
    EXPECT_EQ(fetch(f.projectId).BaselineCost, 2000);
    // The option itself is stored off.
    EXPECT_EQ(fetch(f.projectId).TypeInCosts, 0);
}

// Guards against Ctrl+Tab stopping at the last tab, and the tab reset between projects.
TEST_P(DetailsTest, CtrlTabCyclesAndTheTabStaysForTheNextProject)
{
    const auto f = addBare();
    open(f.projectId);
    // The last tab.
    window->selectTab(10);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier);
    // Sent straight to the window, so the window must handle Ctrl+Tab itself.
    QCoreApplication::sendEvent(window.get(), &press);
    // From the last tab Ctrl+Tab wraps to the first.
    EXPECT_EQ(window->currentTab(), 0);
    window->selectTab(8);
    open(f.projectId);
    // The tab chosen stays when the same window loads a project.
    EXPECT_EQ(window->currentTab(), 8);
    window->NewProject();
    // A new project starts on the first tab.
    EXPECT_EQ(window->currentTab(), 0);
}

// Guards against Ctrl+Tab switching the frame's windows instead of the project
// window's tabs when the window sits in the frame with another window, and
// against the keyboard leaving the window when the tab holding it is put away,
// so that Ctrl+Shift+Tab would switch to the window below.
TEST_P(DetailsTest, CtrlTabSwitchesTabsInsideTheFrame)
{
    const auto f = addBare();
    open(f.projectId);
    // QMdiArea by default switches its subwindows on Ctrl+Tab, so a second subwindow is added for
    // it to switch to.
    QMdiArea area;
    area.resize(1000, 680);
    area.addSubWindow(new QWidget)->show();
    // Puts the window in a subwindow, the way the program's frame would.
    QMdiSubWindow *host = area.addSubWindow(window.get());
    host->show();
    area.show();
    QApplication::setActiveWindow(&area);
    area.setActiveSubWindow(host);
    // Ctrl+Tab is tried with the keyboard in a field and on the tab bar.
    for (const bool inAField : {false, true}) {
        SCOPED_TRACE(inAField ? "the keyboard in a field of the tab" : "the keyboard on the tab bar");
        window->selectTab(0);
        if (inAField)
            window->textBox(0)->setFocus(); // the name, on the first tab
        else
            window->findChild<QTabWidget *>()->tabBar()->setFocus();
        // Lets focus changes settle before reading the focus widget.
        QApplication::processEvents();
        QWidget *focus = QApplication::focusWidget();
        ASSERT_TRUE(focus && window->isAncestorOf(focus));
        // Must move to the next tab, not activate the other subwindow.
        QTest::keyClick(focus, Qt::Key_Tab, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(window->currentTab(), 1);
        EXPECT_EQ(area.activeSubWindow(), host);
        // The keyboard must stay inside the window when the tab holding it is put away.
        ASSERT_TRUE(QApplication::focusWidget() && window->isAncestorOf(QApplication::focusWidget()))
            << "the keyboard left the project window";
        // Ctrl+Shift+Tab as desktops deliver it: Backtab, or Tab with Shift where the keyboard map has no back-tab.
        for (const Qt::Key back : {Qt::Key_Backtab, Qt::Key_Tab}) {
            // Back on tab 1, so each back key can be checked to reach tab 0.
            window->selectTab(1);
            QTest::keyClick(QApplication::focusWidget(), back, Qt::ControlModifier | Qt::ShiftModifier);
            QApplication::processEvents();
            EXPECT_EQ(window->currentTab(), 0) << (back == Qt::Key_Tab ? "Tab with Shift" : "Backtab");
            EXPECT_EQ(area.activeSubWindow(), host);
        }
    }
    // The area deletes its subwindows and their widgets when destroyed, while the window belongs
    // to the unique_ptr, so it is taken out of the frame first.
    host->setWidget(nullptr);
    window->setParent(nullptr);
}

// Guards against a project window closed by key that leaves the keyboard nowhere, so that no key of the window
// below (the project list) works until the mouse is used.
TEST_P(DetailsTest, ClosingByKeyHandsTheKeyboardToTheWindowBelow)
{
    const auto f = addBare();
    QMdiArea area;
    area.resize(1000, 680);
    // A text box standing for the window below, which must get the keyboard back.
    auto *below = new QLineEdit;
    QMdiSubWindow *belowHost = area.addSubWindow(below);
    belowHost->show();
    open(f.projectId);
    QMdiSubWindow *host = area.addSubWindow(window.get());
    host->show();
    area.show();
    QApplication::setActiveWindow(&area);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    area.setActiveSubWindow(host);
    // Shows the window as the program would when opening it, which puts the keyboard in the name
    // box.
    window->showWindow(true);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), window->textBox(0));
    // Ctrl+W with nothing changed closes without a question.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_FALSE(host->isVisible());
    // The subwindow below becomes active.
    EXPECT_EQ(area.activeSubWindow(), belowHost);
    // The keyboard lands in the box below, not nowhere.
    EXPECT_EQ(QApplication::focusWidget(), below);
    // Taken out of the frame before the area is destroyed, as in the test above.
    host->setWidget(nullptr);
    window->setParent(nullptr);
}

// Guards against a user who may not edit being asked to save what cannot be saved.
TEST_P(DetailsTest, ReadOnlyUserIsNeverAskedToSave)
{
    const auto f = addBare();
    // Neither edit nor refresh rights.
    context->hooks.getAccessRights = [](const ProjectSummaryRecord &, bool &e, bool &r) { e = r = false; };
    open(f.projectId);
    // Read through the readOnly property, which both QLineEdit and QPlainTextEdit have.
    for (int i : {0, 3, 10, 22})
        EXPECT_TRUE(window->textBox(i)->property("readOnly").toBool()) << i;
    EXPECT_FALSE(window->findChild<QCheckBox *>("CheckBox1")->isEnabled());
    // Nothing can be saved, so ending the program asks nothing.
    EXPECT_TRUE(window->queryProgramEnd());
    window->close();
    EXPECT_TRUE(desktop.messages().isEmpty());
    // The save itself is refused as well.
    EXPECT_FALSE(window->logic().SaveProject());
}

// Guards against pickers and the NPV calculator whose changes are lost unasked.
TEST_P(DetailsTest, PickersAndCalculatorMarkTheProjectChanged)
{
    const auto f = addBare();
    // Stands in for the people picker: appends a person to the field's text.
    context->hooks.pickPeople = [](QString &people) { people += "; user9"; };
    context->hooks.pickFolder = [](QString &folder) { folder = "/srv/projects/office"; };
    // Stands in for the calculator: the value is rate × 1000 + periods, so the result shows which
    // inputs were passed.
    context->hooks.getNPV = [](double rate, qint32 periods, double &value) {
        value = rate * 1000 + periods;
        return true;
    };
    open(f.projectId);
    // The picker's target is the field with the keyboard, index 22.
    window->textBox(22)->setFocus();
    window->logic().setPersonFieldIndex(22);
    window->logic().toolbarCommand("Person");
    // The manager field starts with the logged-on user and gets the picked person appended.
    EXPECT_EQ(qobject_cast<QLineEdit *>(window->textBox(22))->text(), "Administrator; user9");
    EXPECT_TRUE(window->logic().changed());
    ASSERT_TRUE(window->logic().SaveProject());
    // The folder picker replaces the project's folder.
    window->logic().toolbarCommand("Folder");
    EXPECT_TRUE(window->logic().changed());
    ASSERT_TRUE(window->logic().SaveProject());
    window->logic().calculateNPV();
    // 153 is rate × 1000 + periods; with the three periods checked at the end, the rate passed was
    // 0.15.
    EXPECT_EQ(qobject_cast<QLineEdit *>(window->textBox(13))->text(), "$153.00"); // as the calculator shows it
    EXPECT_TRUE(window->logic().changed());
    ASSERT_TRUE(window->logic().SaveProject());
    const ProjectRecord stored = fetch(f.projectId);
    EXPECT_EQ(stored.Manager, "Administrator; user9");
    EXPECT_EQ(stored.Folder, "/srv/projects/office");
    // The box's currency text is read back as a number.
    EXPECT_EQ(stored.NPV, 153);
    // The options were stored with their defaults.
    EXPECT_EQ(cstr(business().GetDBoption(Variant(db().dsn()), Variant("NPV"), Variant("Periods"), Variant("7"))), "3");
}

// Guards against the NPV box showing the calculator's raw digits
// ("141.612547275581"), a stored value losing digits by merely being shown,
// and an amount typed in the currency form being dropped on save.
TEST_P(DetailsTest, NpvBoxShowsCurrencyAndReadsItBack)
{
    ProjectRecord p = details::fixture::fullProject();
    // More digits than the box shows, to catch loss of digits from showing the value.
    p.NPV = 141.612547275581;
    const auto f = addBare(p);
    // The calculator returns a value with more digits than the currency format shows.
    context->hooks.getNPV = [](double, qint32, double &value) {
        value = 2500.004;
        return true;
    };
    open(f.projectId);
    auto *box = qobject_cast<QLineEdit *>(window->textBox(13));
    ASSERT_TRUE(box);
    // Shown as currency with two decimals.
    EXPECT_EQ(box->text(), "$141.61");
    // Marks the project changed without touching the box, so the save must not read back the
    // rounded text.
    window->logic().markChanged(); // saved with the box untouched
    ASSERT_TRUE(window->logic().SaveProject());
    // The full value stays stored.
    EXPECT_DOUBLE_EQ(fetch(f.projectId).NPV, 141.612547275581);

    window->logic().calculateNPV();
    // The calculator's value rounded to cents and grouped by thousands.
    EXPECT_EQ(box->text(), "$2,500.00");
    ASSERT_TRUE(window->logic().SaveProject());
    // The box is read back after the calculation, so the rounded value is stored: 2500.004 becomes
    // 2500.
    EXPECT_DOUBLE_EQ(fetch(f.projectId).NPV, 2500);

    // A negative amount in parentheses, as the currency form writes it.
    box->setText("($1,200.50)");
    window->logic().markChanged();
    ASSERT_TRUE(window->logic().SaveProject());
    // Read back as -1200.5.
    EXPECT_DOUBLE_EQ(fetch(f.projectId).NPV, -1200.5);
}

// Guards against a minute editor that loses typing without a question, or
// lets a reader change an item.
TEST_P(DetailsTest, MinuteEditorAsksBeforeQuittingAndRespectsRights)
{
    const auto f = addProject();
    open(f.projectId);
    // Types a name, so Quit must ask before losing it.
    details::MinuteDialog::setModalRunner([this](details::MinuteDialog &editor) {
        editor.findChild<QLineEdit *>("xName")->setText("Typed");
        desktop.answer(gui::Answer::No);
        // No keeps the editor open with the typing.
        editor.command("Quit");
        EXPECT_TRUE(editor.isVisible());
        desktop.answer(gui::Answer::Yes);
        // Yes quits without storing.
        editor.command("Quit");
    });
    window->logic().NewMinute();
    // Two questions, one for each Quit.
    EXPECT_EQ(desktop.transcript(), "Are you sure you want to quit\nAre you sure you want to quit");
    // The fixture's three minutes, nothing added.
    EXPECT_EQ(RecordArray<MinuteRecord>::fromVariant(business().GetProjectMinutes(db().dsn(), f.projectId)).upperBound(), 3);

    // An item opened read-only through the context below.
    MinuteRecord item = window->logic().minutes()[1];
    const MinuteRecord before = item;
    // Read-only: the name box is locked and Save and Person are disabled.
    details::MinuteDialog::setModalRunner([](details::MinuteDialog &editor) {
        EXPECT_TRUE(editor.findChild<QLineEdit *>("xName")->isReadOnly());
        EXPECT_FALSE(editor.findChild<QToolButton *>("Save")->isEnabled());
        EXPECT_FALSE(editor.findChild<QToolButton *>("Person")->isEnabled());
        // Save is ignored, then Quit closes.
        editor.command("Save");
        editor.command("Quit");
    });
    // Returns false and leaves the copy untouched.
    EXPECT_FALSE(context->minutes().EditItem(item, false));
    EXPECT_EQ(item, before);
}

// Guards against a new minute item whose start is not read in full, and a stored item whose dates leave the
// user's format.
TEST_P(DetailsTest, MinuteEditorShowsANewStartInFullAndStoredDatesInTheUsersFormat)
{
    const auto f = addBare();
    open(f.projectId);
    // The user's date format, and the start and due dates expected in it.
    struct Case
    {
        const char *myFormat, *started, *due;
    };
    // mm in the user's format stands for the month, as the expected 12 shows; the empty format
    // gives the program's own form.
    const Case cases[] = {
        {"", "14-Dec-2026", "21-Dec-2026"},
        {"dd/mm/yyyy", "14/12/2026", "21/12/2026"},
        {"ddd, dd-MMM-yyyy", "Mon, 14-Dec-2026", "Mon, 21-Dec-2026"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.myFormat);
        // Read by the editor when it opens, so each case sets it before the item is shown.
        state.UserOptions.MyDateFormat = QString::fromLatin1(c.myFormat);
        QStringList shown;
        // Records the start, due and done dates as the editor shows them.
        const auto dates = [&](details::MinuteDialog &editor) {
            shown = {editor.findChild<QLabel *>("xStarted")->text(),
                     editor.findChild<QDateTimeEdit *>("dtpDueBy")->text(),
                     editor.findChild<QLabel *>("xDoneDate")->text()};
        };
        details::MinuteDialog::setModalRunner([&](details::MinuteDialog &editor) {
            editor.findChild<QLineEdit *>("xName")->setText("Book the lifts");
            dates(editor);
            editor.command("Save");
        });
        window->logic().NewMinute();
        // A new item shows its start in full whatever the user's format, and its due date in that
        // format.
        EXPECT_EQ(shown, QStringList({"14-December-2026", c.due, ""})) << "a new item";
        // The item just added, the last in the array.
        MinuteRecord item = window->logic().minutes()[window->logic().minutes().upperBound()];
        details::MinuteDialog::setModalRunner([&](details::MinuteDialog &editor) {
            dates(editor);
            editor.command("Quit");
        });
        // Quit without changes, so EditItem returns false.
        EXPECT_FALSE(context->minutes().EditItem(item, true));
        // The stored item's start uses the user's format.
        EXPECT_EQ(shown, QStringList({c.started, c.due, ""})) << "the stored item";
        details::MinuteDialog::setModalRunner([&](details::MinuteDialog &editor) {
            // Marks done while the editor is open; the done date is the clock's day, which is also
            // the start's day.
            editor.command("MarkAsDone");
            dates(editor);
        });
        // Marking done closes and stores, so EditItem returns true.
        ASSERT_TRUE(context->minutes().EditItem(item, true));
        EXPECT_EQ(shown, QStringList({c.started, c.due, c.started})) << "an item marked as done";
    }
}

// Guards against a document editor that stores a cancelled or empty document,
// or that lets the kind decide the wrong attributes.
TEST_P(DetailsTest, DocumentEditorStoresOnlyWhatWasSaved)
{
    // The context hands out its document editor through a base reference; this test needs the
    // dialog's own calls.
    auto &editor = static_cast<details::DocumentDialog &>(context->documents());
    // A document with no name is not stored: its key stays 0.
    EXPECT_EQ(editor.AddDocument(QString(), 0, 1, 0).DocumentID, 0);
    details::DocumentDialog::setModalRunner([](details::DocumentDialog &d) {
        // Runs before Cancel: the phase list is open, the kind list locked and the mandatory box
        // enabled.
        EXPECT_FALSE(d.findChild<controls::DataList *>("lstPhase")->locked());
        EXPECT_TRUE(d.findChild<controls::DataList *>("lstDocType")->locked());
        EXPECT_TRUE(d.findChild<QCheckBox *>("chkMandatory")->isEnabled());
        d.command("Cancel");
    });
    // Cancelled, so nothing is stored.
    EXPECT_EQ(editor.NewDocument(2, 0, 1).DocumentID, 0);
    const QString folder = test::Sandbox::newFolder("docs");
    // A name with two dots, to check that only the last extension is taken off.
    QFile file(folder + "/Risk register.final.ods");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    details::DocumentDialog::setModalRunner([&](details::DocumentDialog &d) {
        // With these arguments the phase list is locked instead.
        EXPECT_TRUE(d.findChild<controls::DataList *>("lstPhase")->locked());
        auto *name = d.findChild<QLineEdit *>("txtFilename");
        name->setText(file.fileName());
        // Reads the file's state and fills the name from the file name.
        d.RefreshFileStatus();
        // "Risk register.final.ods" gives "Risk register.final".
        EXPECT_EQ(d.findChild<QLineEdit *>("txtName")->text(), "Risk register.final");
        d.command("Save");
    });
    // The second argument shows up as the stored ProjectID.
    const DocumentRecord stored = editor.NewDocument(0, 5, 0);
    ASSERT_GT(stored.DocumentID, 0);
    EXPECT_EQ(stored.FileName, file.fileName());
    EXPECT_EQ(stored.ProjectID, 5);
    EXPECT_GE(stored.DocumentStatusID, 2); // the file exists; blank or changed by its dates
}

// Guards against a refused save of a new document or minute item taken for a
// cancel (nothing said, the typing lost), and against an empty document
// stored without a word or a new one opened on the last used tab.
TEST_P(DetailsTest, NewItemsThatTheDatabaseRefusesAreSaidAndKeepTheirText)
{
    const auto f = addBare();
    open(f.projectId);
    // The triggers below differ between the two engines.
    const bool server = db().engine() == test::TestEngine::PostgreSQL;
    // One connection for every trigger statement of this test.
    auto c = db().connect();
    // Turns a refusal of every insert into the table on or off; the trigger is named refuse_ with
    // the table's lower-case name.
    const auto refuse = [&](const char *table, bool on) {
        const QString name = QStringLiteral("refuse_%1").arg(QString::fromLatin1(table).toLower());
        if (!on)
            c->execute(server ? QStringLiteral("DROP TRIGGER %1 ON \"%2\"").arg(name, table) : "DROP TRIGGER " + name);
        else if (server)
            c->execute(QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON \"%2\" FOR EACH ROW EXECUTE FUNCTION refuse()")
                           .arg(name, table));
        else
            c->execute(QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON \"%2\" BEGIN SELECT RAISE(ABORT, 'refused'); END")
                           .arg(name, table));
    };
    // On PostgreSQL the triggers share one function, created once here.
    if (server)
        c->execute("CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN RAISE EXCEPTION 'refused'; END$$");
    // The number of stored documents of the project.
    const auto documentCount = [&] {
        return RecordArray<DocumentRecord>::fromVariant(business().GetProjectDocuments(db().dsn(), f.projectId)).upperBound();
    };
    // The number of stored minutes of the project.
    const auto minuteCount = [&] {
        return RecordArray<MinuteRecord>::fromVariant(business().GetProjectMinutes(db().dsn(), f.projectId)).upperBound();
    };

    // The document editor: an empty record is refused, a refused save is said
    // and the editor comes back with the typing; the second try stores it.
    int shown = 0;
    details::DocumentDialog::setModalRunner([&](details::DocumentDialog &d) {
        auto *tabs = d.findChild<QTabWidget *>("tbsOptions");
        auto *name = d.findChild<QLineEdit *>("txtName");
        // Show 1 cancels, show 2 tries an empty save and then a refused one, show 3 stores once
        // the refusal is removed.
        switch (++shown) {
        case 1:
            // Moved to the second tab before cancelling, so the next new document must open on the
            // first tab again.
            tabs->setCurrentIndex(1);
            d.command("Cancel");
            break;
        case 2:
            EXPECT_EQ(tabs->currentIndex(), 0) << "a new document opens on its first tab";
            d.command("Save");
            // The empty save leaves the editor open with a message.
            EXPECT_TRUE(d.isVisible()) << "an empty document is not saved";
            EXPECT_EQ(desktop.messages().last().text, "Enter the document's filename or a name before saving.");
            name->setText("Risk register");
            // Refused by the insert trigger, so the editor is shown again.
            d.command("Save");
            break;
        case 3:
            // The editor comes back with the typing kept.
            EXPECT_EQ(name->text(), "Risk register") << "the typing is kept";
            EXPECT_TRUE(desktop.messages().last().text.startsWith("The document could not be saved."))
                << desktop.transcript().toStdString();
            // The refusal is removed before the next save, which is then stored.
            refuse("Documents", false);
            d.command("Save");
            break;
        // Any further showing fails the test and cancels, so the loop ends.
        default:
            ADD_FAILURE() << "shown once too often";
            d.command("Cancel");
        }
    });
    // Show 1: cancelled, nothing stored.
    window->logic().NewDocument();
    EXPECT_EQ(documentCount(), 0);
    // Inserts are refused from here on, for the next new document.
    refuse("Documents", true);
    window->logic().NewDocument();
    // Shown twice for this new document.
    EXPECT_EQ(shown, 3);
    // Stored once despite the refused try.
    ASSERT_EQ(documentCount(), 1);
    EXPECT_EQ(window->logic().documentModel()->rowCount(), 1);
    EXPECT_EQ(window->logic().documents()[1].Name, "Risk register");

    // The minute editor: the same, and a cancel after the refusal stores nothing.
    refuse("Minutes", true);
    shown = 0;
    details::MinuteDialog::setModalRunner([&](details::MinuteDialog &editor) {
        auto *name = editor.findChild<QLineEdit *>("xName");
        // The first showing saves and is refused.
        if (++shown == 1) {
            name->setText("Book the lifts");
            editor.command("Save");
            return;
        }
        // The second showing keeps the typing and says why it was not stored.
        EXPECT_EQ(name->text(), "Book the lifts");
        EXPECT_TRUE(desktop.messages().last().text.startsWith("The minute item could not be saved."));
        // Yes to the question Quit asks about the unsaved typing.
        desktop.answer(gui::Answer::Yes);
        editor.command("Quit");
    });
    window->logic().NewMinute();
    EXPECT_EQ(shown, 2);
    // Nothing stored and no line added.
    EXPECT_EQ(minuteCount(), 0);
    EXPECT_EQ(window->logic().minuteModel()->rowCount(), 0);
}

// Guards against wizard answers lost unasked, applied after a cancel, or
// the resize giving the wrong priority and complexity.
TEST_P(DetailsTest, WizardsApplyTheirAnswersAndMarkTheProjectChanged)
{
    const auto f = addBare();
    // The value the wizard hook returns, changed between runs.
    int result = 2;
    QStringList runs;
    // Records which wizard ran and on what key: "project" for this project, the number otherwise.
    context->hooks.wizardExecute = [&](const QString &group, qint32 id) {
        runs << QStringLiteral("%1 %2").arg(group).arg(id == f.projectId ? "project" : QString::number(id));
        return result;
    };
    // The answers the wizard gives, applied to the project record.
    context->hooks.wizardProcessAnswers = [](ProjectRecord &p) {
        p.Complexity = 0.456f;
        p.Goal = "Answered goal";
    };
    open(f.projectId);
    // With 2 the answers are not applied: the priority keeps its loaded value and nothing is
    // changed.
    window->logic().WizardResize();
    EXPECT_EQ(window->logic().project().Priority, 42);
    EXPECT_FALSE(window->logic().changed());
    result = 1;
    window->logic().WizardResize();
    // With 1 the answers are applied; the complexity of 0.456 gives priority 45 and ComplexityID
    // 1.
    EXPECT_EQ(window->logic().project().Priority, 45);
    EXPECT_EQ(window->logic().project().ComplexityID, 1);
    EXPECT_TRUE(window->logic().changed());
    ASSERT_TRUE(window->logic().SaveProject());
    // A custom wizard on this project; its goal answer shows at once in the goal box.
    window->logic().WizardCustom("Risk review");
    EXPECT_TRUE(window->logic().changed());
    EXPECT_EQ(qobject_cast<QPlainTextEdit *>(window->textBox(26))->toPlainText(), "Answered goal");
    // Closes the project: finished status, completed by the user, and Archive offered.
    window->logic().toolbarCommand("WizardClose");
    EXPECT_EQ(window->logic().project().StatusID, 3);
    EXPECT_EQ(window->logic().project().CompletedBy, "Administrator");
    EXPECT_TRUE(window->logic().access().archiveShown);
    ASSERT_TRUE(window->logic().SaveProject());
    const ProjectRecord stored = fetch(f.projectId);
    EXPECT_EQ(stored.Priority, 45);
    EXPECT_EQ(stored.StatusID, 3);
    EXPECT_EQ(stored.Goal, "Answered goal");
    // The resize and completion wizards run with key 0, the custom one with the project's key.
    EXPECT_EQ(runs, QStringList({"Resize 0", "Resize 0", "Risk review project", "Project completion 0"}));
}

// Guards against list layouts that are not kept from one run to the next.
TEST_P(DetailsTest, ListLayoutsAreKept)
{
    // A fresh window with no layout stored yet shows the defaults.
    window = std::make_unique<ProjectWindow>(*context);
    auto *minutes = child<details::RecordListView>("ListMinutes");
    EXPECT_EQ(minutes->view(), 0);
    // Column 8 starts hidden, with width 0.
    EXPECT_EQ(minutes->columnWidth(8), 0);
    // 1500 twips at 15 twips per pixel are 100 pixels.
    EXPECT_EQ(minutes->columnWidth(1), 100); // 1500 twips
    // Switches the minute list to its details view, view 3.
    window->findChild<QToolBar *>("ToolbarMinutes")->findChild<QToolButton *>("ViewDetails")->click();
    minutes->setColumnWidth(1, 150);
    // Stores the layout, which the next window reads.
    window->SaveListLayout();
    window = std::make_unique<ProjectWindow>(*context);
    minutes = child<details::RecordListView>("ListMinutes");
    // A new window reads the stored view and width.
    EXPECT_EQ(minutes->view(), 3);
    EXPECT_EQ(minutes->columnWidth(1), 150);
    // The document list keeps its own default.
    EXPECT_EQ(child<details::RecordListView>("ListDocuments")->view(), 0);
}

// Guards against milestone and minute states shown against the rules.
TEST_P(DetailsTest, MilestonesAndHistoryAreShown)
{
    const auto f = addProject();
    open(f.projectId);
    // Fails the test on any breach of the item-model rules.
    QAbstractItemModelTester tester(window->logic().milestoneModel());
    auto *model = window->logic().milestoneModel();
    ASSERT_EQ(model->rowCount(), 3);
    QStringList rows;
    for (int r = 0; r < 3; ++r)
        rows << model->item(r, 0)->text() + "|" + model->item(r, 1)->text() + "|" + model->item(r, 5)->text();
    // A past milestone done, a past one late and a future one with no state.
    EXPECT_EQ(rows, QStringList({"Lease signed|Done|2026/11/05 00:00", "Furniture ordered|Late|2026/12/05 00:00",
                                 "Move complete||2027/01/05 00:00"}));
    // The history points that the graph draws.
    const auto points = window->logic().graphPoints();
    ASSERT_EQ(points.size(), 4);
    // The first point's duration, work and cost fractions.
    EXPECT_FLOAT_EQ(points[0].duration, 0.5f);
    EXPECT_FLOAT_EQ(points[0].work, 0.3f);
    EXPECT_FLOAT_EQ(points[0].cost, 0.7f);
    // The fourth point's date as a double, with no duration.
    EXPECT_EQ(points[3].date, Date::fromParts(2026, 1, 5).toDouble());
    EXPECT_EQ(points[3].duration, 0.0f);

    // The window draws its history: the graph holds coloured lines, not a blank area (as it was wherever the
    // program's own wiring was missing, such as in the gallery).
    window->selectTab(9);
    auto *graph = child("picGraph");
    graph->resize(400, 200);
    // The painted graph as an image.
    const QImage picture = graph->grab().toImage();
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            colours.insert(picture.pixel(x, y) | 0xff000000u);
    // Blue, green and red for the duration, work and cost lines.
    for (const QRgb line : {qRgb(0, 0, 255), qRgb(0, 255, 0), qRgb(255, 0, 0)})
        EXPECT_TRUE(colours.contains(line)) << "the duration, work and cost lines: " << std::hex << line;
}

// Guards against a gallery page of these windows that does not build or paint.
TEST_P(DetailsTest, EveryGalleryPageBuildsAndPaints)
{
    // The pages are built on one engine only.
    if (GetParam() != test::TestEngine::SQLite)
        GTEST_SKIP() << "the gallery's world is built once, on SQLite";
    // Empties the page registry, so only this window's pages are counted.
    gui::Gallery::clear();
    details::addDetailsGalleryPages();
    const auto pages = gui::Gallery::pages();
    // The pages this window registers.
    ASSERT_EQ(pages.size(), 13);
    const QString folder = test::Sandbox::newFolder("gallery");
    // When this variable is set, the images go to its folder and are kept for viewing.
    const QString keep = qEnvironmentVariable("HV_GALLERY_KEEP");
    for (const auto &page : pages) {
        // Each page is built on this test's database with the logged-on user and the new folder.
        std::unique_ptr<QWidget> widget(page.make(gui::GalleryContext{db().dsn(), "Administrator", folder}));
        ASSERT_NE(widget, nullptr) << page.name.toStdString();
        const QString file = (keep.isEmpty() ? folder : keep) + "/" + page.name + ".png";
        // Writes the page's picture as a PNG.
        ASSERT_TRUE(gui::Gallery::writePng(widget.get(), file)) << page.name.toStdString();
        const QImage image(file);
        // Read back from the file, the picture must be larger than 300 by 200.
        EXPECT_GT(image.width(), 300) << page.name.toStdString();
        EXPECT_GT(image.height(), 200) << page.name.toStdString();
    }
    // Empties the registry again so later tests see no pages.
    gui::Gallery::clear();
}

// Runs every test of the fixture once for each engine; GetParam() gives the engine.
HV_INSTANTIATE_ENGINE_TESTS(DetailsTest);

} // namespace
