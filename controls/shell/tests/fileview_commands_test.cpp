#include "controls/shell/tests/fileviewfixture.h"

#include "controls/shell/clipfile.h"
#include "platform/shellfs/fileentry.h"
#include "platform/values/error.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <QHeaderView>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace hv::controls::shell;
using namespace hv::controls::shell::test;
using hv::gui::Answer;

namespace {

void setModified(const QString &path, const QDateTime &when)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
}

} // namespace

// Guards against a change check that misses edits, removals, additions or renames, or reports additions as changes.
TEST_F(FileViewTest, ChangeCheckFollowsTheFolder)
{
    write("tree/a.txt", 10);
    write("tree/b.txt", 10);
    showAt(path("tree"));
    view->refresh();
    EXPECT_EQ(eventsLike({"RefreshFoundChanges"}).size(), 0);
    EXPECT_TRUE(events.contains("AfterPaint"));

    write("tree/a.txt", 5000);
    setModified(path("tree/a.txt"), QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)));
    events.clear();
    view->refresh();
    EXPECT_EQ(events.count("RefreshFoundChanges"), 1);
    EXPECT_EQ(view->model().item(indexOf("a.txt")).text[FileItem::Size], "5 KB");
    EXPECT_EQ(view->model().item(indexOf("a.txt")).text[FileItem::SortedModified], "2020-01-02 03:04:05");
    events.clear();
    view->refresh();
    EXPECT_EQ(events, QStringList{"AfterPaint"});

    write("tree/c.txt");
    events.clear();
    view->refresh();
    EXPECT_EQ(eventsLike({"BeforeAddItem", "RefreshFoundChanges"}), QStringList{"BeforeAddItem c.txt"});
    EXPECT_TRUE(names().contains("c.txt"));

    QFile::remove(path("tree/b.txt"));
    QFile::rename(path("tree/c.txt"), path("tree/C.txt")); // another name here, not the same one
    events.clear();
    view->setItemIndex(2);
    view->refresh();
    EXPECT_EQ(events.count("RefreshFoundChanges"), 1);
    EXPECT_EQ(names(), (QStringList{"a.txt", "C.txt"}));
    EXPECT_EQ(view->itemIndex(), 2); // kept across the run
    EXPECT_EQ(view->totalSize().toLongLong(), 5001);

    // The roots "My Computer" and an empty path are never checked.
    view->setPathRoot("My Computer");
    const int drives = view->itemCount();
    events.clear();
    view->refresh();
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(view->itemCount(), drives);
}

// Guards against a check that reads items far below the visible area (slow) or stops short of the visible ones.
TEST_F(FileViewTest, ChangeCheckReadsOnlyTheVisibleItems)
{
    for (int i = 0; i < 150; ++i)
        write(QString("many/f%1.txt").arg(i, 3, 10, QChar('0')));
    showAt(path("many"));
    ASSERT_EQ(view->itemCount(), 150);
    const QString first = names().first(), last = names().last();
    QFile::remove(path("many/" + first));
    QFile::remove(path("many/" + last));
    view->refresh();
    EXPECT_FALSE(names().contains(first));
    EXPECT_TRUE(names().contains(last)); // far below: kept until scrolled to
    view->currentView()->scrollToBottom();
    QApplication::processEvents();
    view->refresh();
    EXPECT_FALSE(names().contains(last));
}

// Guards against cut, copy and paste that lose files, overwrite names, or paste into a virtual root.
TEST_F(FileViewTest, CopyCutAndPaste)
{
    write("src/a.txt", 1);
    write("src/b.txt", 2);
    mkdir("dest");
    showAt(path("src"));
    select({"a.txt", "b.txt"});
    const QStringList copied = view->copy().toStringList();
    EXPECT_EQ(copied, (QStringList{path("src/" + names()[1]), path("src/" + names()[0])})); // last item first
    view->paintList();
    EXPECT_EQ(view->paste().toStringList().size(), 2); // into the same folder: new names
    EXPECT_TRUE(names().contains("Copy of a.txt"));
    EXPECT_TRUE(QFile::exists(path("src/a.txt")));

    view->setPathRoot(path("src"));
    select({"a.txt"});
    view->cut();
    view->setPathRoot(path("dest"));
    EXPECT_EQ(view->paste().toStringList(), QStringList{path("src/a.txt")});
    EXPECT_TRUE(QFile::exists(path("dest/a.txt")));
    EXPECT_FALSE(QFile::exists(path("src/a.txt")));
    EXPECT_EQ(names(), QStringList{"a.txt"});
    EXPECT_EQ(view->paste().toString(), ""); // nothing left to move

    view->setPathRoot("My Computer");
    clipboardSetFiles({path("src/b.txt")});
    EXPECT_EQ(view->paste().toString(), "");
    EXPECT_FALSE(QFile::exists(path("vol/b.txt")));
    QApplication::clipboard()->setText("no files");
    EXPECT_FALSE(view->paste().isValid());
}

// Guards against a delete without confirmation, one that goes on after "No", or a host's cancel ignored.
TEST_F(FileViewTest, DeleteAsksAndFollowsTheHost)
{
    write("tree/a.txt");
    write("tree/b.txt");
    write("tree/c.txt");
    showAt(path("tree"));
    select({"a.txt"});
    view->deleteItems(); // the confirmation is answered No
    EXPECT_TRUE(QFile::exists(path("tree/a.txt")));
    // "No" is answer enough: no second box calls it an error.
    ASSERT_EQ(desktop.messages().size(), 1);
    EXPECT_EQ(desktop.messages().last().title, "Confirm File Delete");
    EXPECT_EQ(names().size(), 3);

    desktop.answer(Answer::Yes);
    view->deleteItems();
    EXPECT_FALSE(QFile::exists(path("tree/a.txt")));
    EXPECT_TRUE(QFile::exists(path("Trash/files/a.txt")));
    EXPECT_EQ(names(), (QStringList{"b.txt", "c.txt"}));
    EXPECT_EQ(eventsLike({"BeforeDelete", "AfterDelete"}), (QStringList{"BeforeDelete", "AfterDelete", "BeforeDelete", "AfterDelete"}));

    cancelDelete = true;
    events.clear();
    select({"b.txt"});
    EXPECT_EQ(view->deleteItems().toString(), "");
    EXPECT_EQ(events, QStringList{"BeforeDelete"});
    cancelDelete = false;

    desktop.answer(Answer::Yes);
    QTest::keyClick(view->currentView(), Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_TRUE(desktop.messages().last().text.contains("permanently"));
    EXPECT_FALSE(QFile::exists(path("tree/b.txt")));
    EXPECT_FALSE(QFile::exists(path("Trash/files/b.txt")));
}

// Guards against a delete of many selected files that removes the wrong rows, signals row by row, or leaves the
// selection or the current item on a row that is gone.
TEST_F(FileViewTest, DeletingSelectedFilesRemovesTheirRowsInRuns)
{
    struct Case
    {
        const char *name;
        QList<int> selected;
        int current;
        QString left;
        QString currentAfter;
        int runs;
    };
    const QList<Case> cases = {
        {"a run, the current inside it", {4, 5, 6}, 5, "1 2 3 7 8 9", "3", 1},
        {"scattered, the current in the first run", {1, 2, 5, 7, 8}, 1, "3 4 6 9", "3", 3},
        {"the current not selected", {2, 3, 9}, 6, "1 4 5 6 7 8", "6", 2},
        {"all", {1, 2, 3, 4, 5, 6, 7, 8, 9}, 9, "", "", 1},
    };
    // In the order of their names, so that the runs are known.
    emit view->findChild<QTreeView *>("ListFilesDetails")->header()->sectionClicked(0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(path("many")).removeRecursively();
        for (int i = 1; i <= 9; ++i)
            write(QStringLiteral("many/%1").arg(i));
        showAt(path("many"));
        QStringList chosen;
        for (const int i : c.selected)
            chosen << QString::number(i);
        select(chosen);
        QItemSelectionModel *selection = view->currentView()->selectionModel();
        selection->setCurrentIndex(view->model().index(indexOf(QString::number(c.current)) - 1, 0), QItemSelectionModel::NoUpdate);
        QSignalSpy removed(&view->model(), &QAbstractItemModel::rowsRemoved);
        desktop.answer(Answer::Yes);
        view->deleteItems(true);
        EXPECT_EQ(names().join(u' '), c.left);
        EXPECT_EQ(removed.size(), c.runs);
        EXPECT_TRUE(selection->selectedIndexes().isEmpty());
        EXPECT_EQ(selection->currentIndex().data().toString(), c.currentAfter);
        for (int i = 1; i <= 9; ++i)
            EXPECT_EQ(QFileInfo::exists(path(QStringLiteral("many/%1").arg(i))), !c.selected.contains(i)) << i;
    }
}

// Guards against the icon views, where a click selects one cell, whose selected files no command sees.
TEST_F(FileViewTest, FilesSelectedByMouseInTheIconViewsAreDeleted)
{
    for (const char *name : {"a", "b", "c", "d"})
        write(QStringLiteral("icons/%1").arg(name));
    for (const qint16 look : {0, 1, 2}) {
        SCOPED_TRACE(look);
        view->setView(look);
        view->setMultiSelect(true);
        showAt(path("icons"));
        QAbstractItemView *list = view->currentView();
        const auto click = [&](const QString &name, Qt::KeyboardModifiers keys) {
            const QModelIndex item = view->model().index(indexOf(name) - 1, 0);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, keys, list->visualRect(item).center());
        };
        click(names().first(), Qt::NoModifier);
        const QString kept = names().at(1);
        click(names().last(), Qt::ControlModifier);
        const QStringList gone = {names().first(), names().last()};
        desktop.answer(Answer::Yes);
        view->deleteItems(true);
        ASSERT_FALSE(desktop.messages().isEmpty());
        EXPECT_EQ(desktop.messages().last().title, "Confirm Multiple File Delete");
        for (const QString &name : gone)
            EXPECT_FALSE(QFileInfo::exists(path("icons/" + name))) << name.toStdString();
        EXPECT_TRUE(QFileInfo::exists(path("icons/" + kept)));
        EXPECT_FALSE(names().contains(gone.first()));
        for (const QString &name : gone)
            write("icons/" + name);
    }
}

// Guards against open and print that skip the host's events, open folders while printing, or run nothing.
TEST_F(FileViewTest, OpenAndPrintItems)
{
    write("tree/a.txt");
    mkdir("tree/Sub");
    write("tree/Sub/in.txt");
    showAt(path("tree"));
    QObject::connect(view.get(), &FileView::beforeOpenItem, [this](bool &, QString &f) {
        if (f.endsWith("a.txt"))
            f = path("tree/Sub/in.txt");
    });
    select({"a.txt", "Sub"});
    view->openItems();
    EXPECT_EQ(desktop.opened(), QStringList{path("tree/Sub/in.txt")});
    EXPECT_EQ(eventsLike({"AfterOpenItem"}), QStringList{"AfterOpenItem in.txt"});
    EXPECT_EQ(view->path(), path("tree")); // two selected: the folder is not entered
    view->printItems();
    EXPECT_EQ(desktop.printed(), QStringList{path("tree/Sub/in.txt")});

    view->paintList();
    view->setItemIndex(indexOf("Sub"));
    view->setItemSelected(true);
    view->printItems();
    EXPECT_EQ(view->path(), path("tree"));
    view->openItems();
    EXPECT_EQ(view->path(), path("tree/Sub"));
}

// Guards against a file whose name is not UTF-8 being listed while open, rename, copy and delete on it fail
// ("Cannot find").
TEST_F(FileViewTest, ANameThatIsNotUtf8TakesEveryCommand)
{
    mkdir("tree");
    mkdir("other");
    const auto raw = [&](const char *relative) { return QFile::encodeName(path("")) + relative; };
    const auto exists = [&](const char *relative) {
        struct stat st;
        return ::lstat(raw(relative).constData(), &st) == 0;
    };
    for (const char *name : {"tree/bad-\xff-utf8", "tree/caf\xe9"}) {
        const int fd = ::open(raw(name).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    showAt(path("tree"));
    const QString bad = QString::fromUtf8("bad-\uFFFD-utf8"), cafe = QString::fromUtf8("caf\uFFFD");
    EXPECT_EQ(names(), (QStringList{bad, cafe}));

    select({bad});
    view->openItems();
    ASSERT_EQ(desktop.opened().size(), 1);
    EXPECT_EQ(desktop.opened().first(),
              "file://" + QString::fromLatin1(QFile::encodeName(path("tree")).toPercentEncoding("/")) + "/bad-%FF-utf8");

    view->setItemIndex(indexOf(bad));
    view->setItemName("renamed");
    EXPECT_TRUE(exists("tree/renamed"));
    EXPECT_FALSE(exists("tree/bad-\xff-utf8"));

    view->setItemSelected(false);
    view->setItemIndex(indexOf(cafe));
    view->setItemSelected(true);
    view->copy();
    showAt(path("other"));
    view->paste();
    EXPECT_TRUE(exists("other/caf\xe9"));
    EXPECT_EQ(names(), QStringList{cafe});

    showAt(path("tree"));
    select({cafe});
    desktop.answer(Answer::Yes);
    view->deleteItems();
    EXPECT_FALSE(exists("tree/caf\xe9"));
    EXPECT_TRUE(exists("Trash/files/caf\xe9"));
    EXPECT_EQ(names(), QStringList{"renamed"});
    EXPECT_EQ(desktop.messages().last().text, "Are you sure you want to move '" + cafe + "' to the Trash?");
    EXPECT_FALSE(desktop.transcript().contains("Cannot")) << qPrintable(desktop.transcript());
    // Qt's own removal of the fixture cannot reach these names.
    for (const char *name : {"other/caf\xe9", "Trash/files/caf\xe9", "Trash/info/caf\xe9.trashinfo"})
        ::unlink(raw(name).constData());
}

// Guards against a new folder that overwrites, lands outside the folder, or is made in a virtual root.
TEST_F(FileViewTest, NewFolders)
{
    mkdir("tree/New Folder");
    showAt(path("tree"));
    events.clear();
    const int index = view->addNewFolder();
    EXPECT_GT(index, 0);
    EXPECT_TRUE(QFileInfo(path("tree/New Folder (1)")).isDir());
    EXPECT_EQ(eventsLike({"AfterAddItem"}).size(), 2);
    EXPECT_TRUE(view->currentView()->indexWidget(view->model().index(index - 1, 0)));
    const int named = view->addNewFolder("Named");
    EXPECT_EQ(named, indexOf("Named"));
    EXPECT_TRUE(QFileInfo(path("tree/Named")).isDir());
    EXPECT_EQ(view->addNewFolder("Named"), 0);
    EXPECT_EQ(view->addNewFolder("bad:name"), 0);
    // A file holding the next free name takes it as a folder would: the folder gets the one after.
    write("tree/New Folder (2)");
    const int past = view->addNewFolder();
    EXPECT_GT(past, 0);
    EXPECT_TRUE(QFileInfo(path("tree/New Folder (3)")).isDir());
    view->setPathRoot("My Folders");
    EXPECT_EQ(view->addNewFolder(), 0);
    view->setPathRoot("My Computer");
    EXPECT_EQ(view->addNewFolder("X"), 0);
    view->setPath({});
    EXPECT_EQ(view->addNewFolder(), 0);
}

// Guards against renames that overwrite, leave the folder, skip the extension question or take bad names.
TEST_F(FileViewTest, RenameThroughItemName)
{
    write("tree/a.txt", 1);
    write("tree/b.txt", 2);
    showAt(path("tree"));
    view->setItemIndex(indexOf("a.txt"));
    view->setItemName("a.log"); // extension changes: answered No
    EXPECT_TRUE(QFile::exists(path("tree/a.txt")));
    EXPECT_EQ(desktop.messages().last().title, "Rename");
    desktop.answer(Answer::Yes);
    view->setItemName("  a.log  ");
    EXPECT_TRUE(QFile::exists(path("tree/a.log")));
    EXPECT_EQ(view->itemName(), "a.log");

    view->setItemName("A.log"); // names compare exactly: a real rename
    EXPECT_TRUE(QFile::exists(path("tree/A.log")));

    auto number = [&](const QString &name) {
        try {
            view->setItemName(name);
        } catch (const hv::RaisedError &e) {
            return e.number();
        }
        return 0;
    };
    desktop.answer(Answer::Yes);
    EXPECT_NE(number("b.txt"), 0); // taken: never an overwrite
    EXPECT_EQ(QFile(path("tree/b.txt")).size(), 2);
    EXPECT_NE(number("x/y.log"), 0);
    EXPECT_NE(number(".."), 0);
    EXPECT_EQ(view->itemName(), "A.log");
    EXPECT_EQ(view->itemDisplayName(), "A.log");
    EXPECT_TRUE(QFile::exists(path("tree/A.log")));
}

// Guards against a design-time control that lists files, or a refresh timer that runs at design time.
TEST_F(FileViewTest, DesignTimeAndTheRefreshTimer)
{
    write("tree/a.txt");
    view->setDesignMode(true);
    view->show();
    view->setPathRoot(path("tree"));
    EXPECT_EQ(view->itemCount(), 0);
    EXPECT_EQ(view->messageText(), "FileView: PathRoot set to '" + path("tree") + "'");
    EXPECT_TRUE(events.isEmpty());

    view->setDesignMode(false);
    view->paintList();
    write("tree/b.txt");
    view->setRefreshInterval(20);
    QTRY_VERIFY_WITH_TIMEOUT(names().contains("b.txt"), 5000);
    view->setRefreshInterval(0);
    EXPECT_FALSE(view->findChild<QTimer *>("RefreshTimer")->isActive());
}

// Guards against a user's refused label edit that renames, stays on screen, or shows no reason.
TEST_F(FileViewTest, LabelEditsRenameOrRevert)
{
    write("tree/a.txt");
    showAt(path("tree"));
    view->setItemIndex(1);
    view->setItemSelected(true);
    auto *list = view->currentView();
    QTest::keyClick(list, Qt::Key_F2);
    auto editorOf = [&] { return qobject_cast<QLineEdit *>(list->indexWidget(view->model().index(0, 0))); };
    auto *editor = editorOf();
    ASSERT_TRUE(editor);
    editor->setText("b?.txt");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // the delegate commits queued
    QTest::keyRelease(list, Qt::Key_Return); // the Enter's release reaches the list
    EXPECT_EQ(names(), QStringList{"a.txt"});
    ASSERT_FALSE(desktop.messages().isEmpty()) << events.join("|").toStdString();
    EXPECT_TRUE(desktop.messages().last().text.startsWith("A file cannot contain"));
    EXPECT_TRUE(QFile::exists(path("tree/a.txt")));

    QTest::keyClick(list, Qt::Key_F2);
    editor = editorOf();
    ASSERT_TRUE(editor);
    editor->setText("b.txt");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // the delegate commits queued
    QTest::keyRelease(list, Qt::Key_Return); // the Enter's release reaches the list
    EXPECT_EQ(names(), QStringList{"b.txt"});
    EXPECT_TRUE(QFile::exists(path("tree/b.txt")));
    EXPECT_EQ(eventsLike({"BeforeLabelEdit", "AfterLabelEdit"}),
              (QStringList{"BeforeLabelEdit", "AfterLabelEdit b?.txt", "BeforeLabelEdit", "AfterLabelEdit b.txt"}));
    EXPECT_TRUE(desktop.opened().isEmpty()); // the Enter that ended the edit opens nothing

    // The host cancels: the old name stays on screen and on disk.
    QObject::connect(view.get(), &FileView::afterLabelEdit, [](bool &cancel, QString &) { cancel = true; });
    QTest::keyClick(list, Qt::Key_F2);
    editor = editorOf();
    ASSERT_TRUE(editor);
    editor->setText("c.txt");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // the delegate commits queued
    QTest::keyRelease(list, Qt::Key_Return); // the Enter's release reaches the list
    EXPECT_EQ(names(), QStringList{"b.txt"});
    EXPECT_TRUE(QFile::exists(path("tree/b.txt")));
}

// Guards against the properties command opening the wrong item, or failing silently with nothing selected.
TEST_F(FileViewTest, PropertiesOfTheSelectedItem)
{
    write("tree/a.txt");
    showAt(path("tree"));
    EXPECT_THROW(view->properties(), hv::RaisedError);
    view->setItemIndex(1);
    view->setItemSelected(true);
    view->setItemDisplayName("Shown");
    QString caption;
    QTimer::singleShot(0, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == "frmProperties" && w->isVisible()) {
                caption = w->windowTitle();
                static_cast<QDialog *>(w)->reject();
            }
    });
    view->properties();
    EXPECT_EQ(caption, "Shown Properties");
}
