/*
 * Tests the folder picker's path logic and dialog, and the people picker's composing of names.
 * Each dialog is driven through start, its child widgets found by object name, and clicks on its
 * Commands buttons, never by a modal run. In these tests Commands0 acts as OK, Commands1 as
 * Cancel, and Commands2 on the people picker as the address book.
 */
#include "app/shell/routines/folderpickerdialog.h"
#include "app/shell/routines/peoplepickerdialog.h"

#include "platform/gui/desktop.h"
#include "platform/recordset/recordset.h"
#include "testsupport/sandbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace hv;
using namespace hv::shell;

// Guards against a root that cuts a network path in the wrong place or ignores an empty text.
TEST(FolderPickerTest, RootOfPath)
{
    QString text = "//server/share/projects/x";
    // For either slash style, the root keeps the server and share of a network path and drops the
    // rest.
    EXPECT_EQ(FolderPickerLogic::RootOfPath(text), "//server/share");
    text = "\\\\server\\share\\projects";
    EXPECT_EQ(FolderPickerLogic::RootOfPath(text), "\\\\server\\share");
    text = "//server";
    // A server without a share has no root.
    EXPECT_EQ(FolderPickerLogic::RootOfPath(text), "");
    text = "";
    // RootOfPath takes the text by reference. An empty text is replaced by the application's
    // folder, and the root must be a prefix of that folder.
    const QString root = FolderPickerLogic::RootOfPath(text);
    EXPECT_EQ(text, QCoreApplication::applicationDirPath());
    EXPECT_TRUE(text.startsWith(root));
}

// Guards against new folder names that escape the folder or a failure that closes the dialog.
TEST(FolderPickerTest, NewFolderNames)
{
    const QString parent = test::Sandbox::newFolder("pick");
    // Names with a separator, dot names (even padded with spaces) and a bare slash are refused
    // with a message.
    for (const char *bad : {"a/b", ".", "..", " .. ", "/"})
        EXPECT_FALSE(FolderPickerLogic::NewFolderProblem(bad).isEmpty()) << bad;
    EXPECT_TRUE(FolderPickerLogic::NewFolderProblem("Minutes 2026").isEmpty());
    // An empty return means success. The name is trimmed, so "  Plans " makes "Plans".
    EXPECT_EQ(FolderPickerLogic::CreateNewFolder(parent, "  Plans "), "");
    EXPECT_TRUE(QDir(parent).exists("Plans"));
    // Creating the same folder again gives a message.
    EXPECT_FALSE(FolderPickerLogic::CreateNewFolder(parent, "Plans").isEmpty());
    EXPECT_EQ(FolderPickerLogic::CreateNewFolder(parent, ""), "");
}

// Guards against a dialog that returns a changed path, creates folders on Escape or closes on a refused name.
TEST(FolderPickerTest, DialogFindAndNewFolder)
{
    gui::ScriptedDesktop desktop;
    // Message boxes go to the scripted desktop, so the refused name below is counted rather than
    // shown.
    gui::Desktop::install(&desktop);
    const QString start = test::Sandbox::newFolder("start");
    FolderPickerDialog dialog;
    QString folder = start;
    dialog.start(folder);
    dialog.show();
    auto *path = dialog.findChild<QLabel *>("labNetPath");
    ASSERT_TRUE(path);
    EXPECT_EQ(path->text(), start);

    auto *name = dialog.findChild<QLineEdit *>("txtNewFolder");
    ASSERT_TRUE(name);
    dialog.beginNewFolder({10, 10});
    EXPECT_TRUE(name->isVisible());
    QTest::keyClicks(name, "Drafts");
    // Escape hides the name box without creating the folder and keeps the dialog open.
    QTest::keyClick(name, Qt::Key_Escape);
    EXPECT_FALSE(name->isVisible());
    EXPECT_FALSE(QDir(start).exists("Drafts"));
    EXPECT_TRUE(dialog.isVisible());

    dialog.beginNewFolder({10, 10});
    QTest::keyClick(name, Qt::Key_Return); // empty: nothing made
    EXPECT_FALSE(name->isVisible());

    dialog.beginNewFolder({10, 10});
    QTest::keyClicks(name, "..");
    QTest::keyClick(name, Qt::Key_Return);
    // The refused ".." gives one message, keeps the box open for another try and does not close
    // the dialog.
    EXPECT_EQ(desktop.messages().size(), 1);
    EXPECT_TRUE(name->isVisible());
    EXPECT_TRUE(dialog.isVisible());
    name->setText("Drafts");
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_TRUE(QDir(start).exists("Drafts"));
    EXPECT_FALSE(name->isVisible());

    dialog.findChild<QPushButton *>("Commands0")->click();
    // OK returns the folder it started with, even after a subfolder was made.
    EXPECT_EQ(dialog.result(), start);
    gui::Desktop::install(nullptr);

    FolderPickerDialog cancelled;
    QString other = start;
    cancelled.start(other);
    cancelled.findChild<QPushButton *>("Commands1")->click();
    // Cancel returns an empty result.
    EXPECT_EQ(cancelled.result(), "");
}

// Guards against a people list joined wrongly, deduplicated, or changed after Cancel.
TEST(PeoplePickerTest, ComposesNamesAndCancelLeavesThem)
{
    auto users = std::make_shared<Recordset>();
    PeoplePickerDialog picker(users);
    auto *text = picker.findChild<QPlainTextEdit *>("txtPeople");
    ASSERT_TRUE(text);
    QString names = "ann; bob";
    picker.start(names);
    picker.appendName("carl");
    picker.findChild<QPushButton *>("Commands0")->click();
    EXPECT_TRUE(picker.finish(names));
    // The appended name is joined with "; " to the names the dialog started with.
    EXPECT_EQ(names, "ann; bob; carl");

    QString empty;
    picker.start(empty);
    picker.appendName("dee");
    picker.appendName("dee");
    text->setPlainText(text->toPlainText() + " and friends");
    picker.findChild<QPushButton *>("Commands0")->click();
    picker.finish(empty);
    // Duplicates are kept, and text typed into the box is returned as it stands.
    EXPECT_EQ(empty, "dee; dee and friends");

    picker.setAddressBook([](QWidget *) { return QString(); });
    QString kept = "ann";
    picker.start(kept);
    picker.findChild<QPushButton *>("Commands2")->click();
    // An address book that returns nothing still leaves the separator after "ann".
    EXPECT_EQ(text->toPlainText(), "ann; ");
    picker.findChild<QPushButton *>("Commands1")->click();
    EXPECT_FALSE(picker.finish(kept));
    // After Cancel, finish returns false and leaves the caller's text as it was.
    EXPECT_EQ(kept, "ann");

    picker.setAddressBook([](QWidget *) { return QStringLiteral("eve; fay"); });
    QString fromBook;
    picker.start(fromBook);
    picker.findChild<QPushButton *>("Commands2")->click();
    // When the box is empty, the address book's names go in without a leading separator.
    EXPECT_EQ(text->toPlainText(), "eve; fay");
}
