#include "controls/shell/tests/fileviewfixture.h"

#include "controls/shell/clipfile.h"
#include "platform/values/error.h"
#include "testsupport/inchild.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTimer>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace hv::controls::shell;
using namespace hv::controls::shell::test;
using hv::gui::Answer;

namespace {

QPoint centreOf(FileView &view, int index)
{
    return view.currentView()->visualRect(view.model().index(index - 1, 0)).center();
}

QPoint emptySpot(FileView &view)
{
    return QPoint(10, view.currentView()->viewport()->height() - 5);
}

} // namespace

// Guards against keys that run the wrong command, or shift states that are not told apart.
TEST_F(FileViewTest, KeysOnTheList)
{
    write("tree/a.txt");
    write("tree/b.txt");
    showAt(path("tree"));
    auto *list = view->currentView();
    view->setItemIndex(indexOf("a.txt"));
    view->setItemSelected(true);
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QStringList clip;
    QApplication::clipboard()->setText("nothing");
    EXPECT_FALSE(clipboardGetFiles(clip));
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(clipboardGetFiles(clip));
    EXPECT_EQ(clip, QStringList{path("tree/a.txt")});
    QTest::keyClick(list, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(QFile::exists(path("tree/Copy of a.txt")));
    EXPECT_TRUE(names().contains("Copy of a.txt"));

    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(desktop.opened(), QStringList{path("tree/a.txt")});

    write("tree/c.txt");
    QTest::keyClick(list, Qt::Key_F5);
    EXPECT_TRUE(names().contains("c.txt"));

    // Ctrl+Delete and a plain Delete go to the trash.
    desktop.answer(Answer::Yes);
    QTest::keyClick(list, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(QFile::exists(path("Trash/files/a.txt")));

    // The host swallows a key in KeyDown: nothing runs.
    QObject::connect(view.get(), &hv::controls::Control::keyUp, [](qint16 &code, qint16 &) { code = 0; });
    write("tree/d.txt");
    QTest::keyClick(list, Qt::Key_F5);
    EXPECT_FALSE(names().contains("d.txt"));
}

// Guards against pop-up menus on the wrong target, a host's cancel ignored, or menu entries that do nothing.
TEST_F(FileViewTest, PopupMenus)
{
    write("tree/a.txt");
    showAt(path("tree"));
    auto *viewport = view->currentView()->viewport();
    QTest::mouseClick(viewport, Qt::RightButton, {}, centreOf(*view, 1));
    auto *onFile = view->findChild<QMenu *>("popOnFile");
    ASSERT_TRUE(onFile->isVisible());
    EXPECT_EQ(onFile->defaultAction()->text(), "&Open");
    EXPECT_FALSE(view->findChild<QAction *>("popOnFile_6")->isEnabled());
    view->findChild<QAction *>("popOnFile_0")->trigger();
    EXPECT_EQ(desktop.opened(), QStringList{path("tree/a.txt")});
    onFile->hide();

    QTest::mouseClick(viewport, Qt::RightButton, {}, emptySpot(*view));
    auto *onBack = view->findChild<QMenu *>("popOnBack");
    EXPECT_TRUE(onBack->isVisible());
    onBack->hide();
    EXPECT_EQ(eventsLike({"BeforePopup"}), (QStringList{"BeforePopup a.txt", "BeforePopup "}));
    view->findChild<QAction *>("popOnBack_8")->trigger(); // new folder
    EXPECT_TRUE(QFileInfo(path("tree/New Folder")).isDir());
    view->findChild<QAction *>("popView_0")->trigger();
    EXPECT_EQ(view->view(), 0);

    view->setPathRoot("My Computer");
    viewport = view->currentView()->viewport();
    QTest::mouseClick(viewport, Qt::RightButton, {}, centreOf(*view, 1));
    EXPECT_TRUE(view->findChild<QMenu *>("popOnDrive")->isVisible());
    view->findChild<QMenu *>("popOnDrive")->hide();

    // F5 on My Computer changes nothing; the menu's refresh repaints.
    events.clear();
    QTest::keyClick(view->currentView(), Qt::Key_F5);
    EXPECT_TRUE(events.isEmpty());
    view->findChild<QAction *>("popOnBack_2")->trigger();
    EXPECT_TRUE(events.contains("AfterPaint"));

    view->setPath({});
    view->paintList();
    events.clear();
    QTest::mouseClick(view->currentView()->viewport(), Qt::RightButton, {}, QPoint(20, 20));
    EXPECT_TRUE(events.isEmpty());
}

// Guards against a label edit that is allowed on a drive, or allowed right after a drag.
TEST_F(FileViewTest, LabelEditStartsAreGuarded)
{
    view->show();
    view->setPathRoot("My Computer");
    view->setItemIndex(1);
    view->setItemSelected(true);
    events.clear();
    QTest::keyClick(view->currentView(), Qt::Key_F2);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_FALSE(view->currentView()->indexWidget(view->model().index(0, 0)));

    write("tree/a.txt");
    view->setPathRoot(path("tree"));
    view->setItemIndex(1);
    view->setItemSelected(true);
    view->setDragRunner([](QMimeData *, Qt::DropActions) { return Qt::CopyAction; });
    view->oleDrag();
    events.clear();
    QTest::keyClick(view->currentView(), Qt::Key_F2);
    QTest::keyClick(view->currentView(), Qt::Key_F2);
    EXPECT_TRUE(events.isEmpty()); // the two starts after a drag are refused
    view->setAllowLabelEdit(false);
    QTest::keyClick(view->currentView(), Qt::Key_F2);
    EXPECT_TRUE(events.isEmpty());
    view->setAllowLabelEdit(true);
    QTest::keyClick(view->currentView(), Qt::Key_F2);
    EXPECT_EQ(events, QStringList{"BeforeLabelEdit"});
}

// Guards against current-item members that fail on bad indexes, or change what they must only show.
TEST_F(FileViewTest, ItemMembers)
{
    write("tree/a.txt", 3);
    showAt(path("tree"));
    view->setItemIndex(5);
    EXPECT_EQ(view->itemIndex(), 1);
    view->setItemIndex(0);
    EXPECT_EQ(view->itemIndex(), 1);
    EXPECT_EQ(view->itemSize(), 3);
    EXPECT_EQ(view->itemPath(), path("tree/a.txt"));
    view->setItemDisplayName("Shown");
    EXPECT_EQ(view->itemDisplayName(), "Shown");
    EXPECT_EQ(view->itemName(), "a.txt");
    EXPECT_TRUE(QFile::exists(path("tree/a.txt")));
    view->setItemTag("mine");
    EXPECT_EQ(view->itemTag(), "mine");
    view->setItemIcon("no such key");
    EXPECT_EQ(view->itemIcon(), "txt");
    view->setItemIcon("File Folder");
    EXPECT_EQ(view->itemIcon(), "File Folder");
    EXPECT_EQ(view->itemSetupIcon(1), "txt");
    EXPECT_EQ(view->selectedItem(), 0);
    view->setSelectedItem(1);
    EXPECT_EQ(view->selectedItem(), 1);

    // A size past 31 bits reads 0 (a sparse file).
    {
        QFile big(path("tree/big.bin"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(qint64(3) << 30));
    }
    const int bigIndex = view->itemAddNew(path("tree/big.bin"));
    ASSERT_GT(bigIndex, 0);
    view->setItemIndex(bigIndex);
    EXPECT_EQ(view->itemSize(), 0);

    view->itemRemove();
    EXPECT_EQ(view->itemCount(), 1);
    EXPECT_THROW(view->itemRemove(7), hv::RaisedError);
    view->itemClear();
    EXPECT_EQ(view->itemDisplayName(), "");
    EXPECT_EQ(view->itemSize(), 0);
    EXPECT_FALSE(view->itemSelected());
    EXPECT_EQ(view->selectedItem(), 0);
    EXPECT_EQ(view->itemSetupIcon(1), "");
}

// Guards against image members that accept duplicate keys, touch the other list, or leave temporary files.
TEST_F(FileViewTest, ImageMembers)
{
    EXPECT_EQ(view->imageCount(), 3);
    view->setImageSmall(true);
    EXPECT_EQ(view->imageCount(), 5);
    view->setImageIndex(1);
    EXPECT_EQ(view->imageKey(), "SortDown");
    view->setImageIndex(99);
    EXPECT_EQ(view->imageKey(), "");
    QPixmap pm(16, 16);
    pm.fill(Qt::red);
    EXPECT_EQ(view->imageAddNew(pm, "Red"), 6);
    EXPECT_EQ(view->imageAddNew(pm, "Red"), ImageList::KeyNotUnique);
    EXPECT_EQ(view->images32().count(), 3);
    EXPECT_EQ(view->imageRemove("Red").toInt(), 0);
    EXPECT_NE(view->imageRemove("Red").toInt(), 0);

    EXPECT_FALSE(view->imageLoadFileType(""));
    const int before = view->images16().count();
    EXPECT_TRUE(view->imageLoadFileType("odt"));
    EXPECT_TRUE(view->imageLoadFileType("odt"));
    EXPECT_EQ(view->images16().count(), before + 1);
    EXPECT_TRUE(view->images32().contains("odt"));
    EXPECT_FALSE(view->imageLoadFileType("exe")); // a per-file image, not keyed "exe"
}

// Guards against drops that go to the wrong folder, copy when they should move, or act in a virtual root.
TEST_F(FileViewTest, DropsCopyOrMoveIntoTheRightFolder)
{
    write("outside/one.txt");
    write("outside/two.txt");
    write("outside/three.txt");
    write("tree/file.txt");
    mkdir("tree/Sub");
    showAt(path("tree"));
    auto *viewport = view->currentView()->viewport();
    auto drop = [&](const QStringList &files, const QPoint &at, Qt::KeyboardModifiers mods) {
        QMimeData data;
        fillFileListData(&data, files);
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, mods);
        QApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, mods);
        QApplication::sendEvent(viewport, &move);
        QDropEvent dropEvent(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, mods);
        QApplication::sendEvent(viewport, &dropEvent);
        return std::pair{move.isAccepted() ? move.dropAction() : Qt::IgnoreAction, dropEvent.dropAction()};
    };
    auto [over, done] = drop({path("outside/one.txt")}, emptySpot(*view), {});
    EXPECT_EQ(over, Qt::MoveAction);
    EXPECT_TRUE(QFile::exists(path("tree/one.txt")));
    EXPECT_FALSE(QFile::exists(path("outside/one.txt")));
    EXPECT_TRUE(names().contains("one.txt"));

    drop({path("outside/two.txt")}, emptySpot(*view), Qt::ControlModifier);
    EXPECT_TRUE(QFile::exists(path("tree/two.txt")));
    EXPECT_TRUE(QFile::exists(path("outside/two.txt")));

    drop({path("outside/three.txt")}, centreOf(*view, indexOf("Sub")), {});
    EXPECT_TRUE(QFile::exists(path("tree/Sub/three.txt")));
    EXPECT_TRUE(view->itemSelected() || view->selectedItem() == indexOf("Sub"));
    drop({path("outside/two.txt")}, centreOf(*view, indexOf("file.txt")), Qt::ControlModifier);
    EXPECT_TRUE(QFile::exists(path("tree/Copy of two.txt"))); // onto a file: the listed folder

    // Text is no file list.
    QMimeData text;
    text.setText("hello");
    QDropEvent textDrop(QPointF(emptySpot(*view)), Qt::CopyAction, &text, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &textDrop);
    EXPECT_EQ(QDir(path("tree")).entryList(QDir::Files).size(), 4);

    // Mode 0 refuses, mode 1 hands the drop to the host and does nothing itself.
    view->setOleDropMode(0);
    EXPECT_EQ(drop({path("outside/two.txt")}, emptySpot(*view), {}).first, Qt::IgnoreAction);
    EXPECT_TRUE(QFile::exists(path("outside/two.txt")));
    int hostDrops = 0;
    QObject::connect(view.get(), &FileView::oleDragDrop, [&](const QMimeData *, qint32 &, qint16 &, qint16 &, float &, float &) { ++hostDrops; });
    view->setOleDropMode(1);
    drop({path("outside/two.txt")}, emptySpot(*view), {});
    EXPECT_EQ(hostDrops, 1);
    EXPECT_TRUE(QFile::exists(path("outside/two.txt")));

    // In My Computer only a drive takes files.
    view->setOleDropMode(2);
    view->setPathRoot("My Computer");
    viewport = view->currentView()->viewport();
    EXPECT_EQ(drop({path("outside/two.txt")}, emptySpot(*view), {}).first, Qt::IgnoreAction);
    EXPECT_TRUE(QFile::exists(path("outside/two.txt")));
    drop({path("outside/two.txt")}, centreOf(*view, 1), {});
    EXPECT_TRUE(QFile::exists(path("vol/two.txt")));
}

// Guards against a drop whose copy or move failed telling the user nothing and still reporting the copy or move
// to its source (which may then remove what it dragged).
TEST_F(FileViewTest, AFailedDropSaysWhyAndReportsNothingDone)
{
    write("outside/kept.txt");
    write("outside/copied.txt");
    write("outside/moved.txt");
    mkdir("tree");
    showAt(path("tree"));
    auto *viewport = view->currentView()->viewport();
    const auto drop = [&](const QStringList &files, Qt::KeyboardModifiers mods) {
        QMimeData data;
        fillFileListData(&data, files);
        const QPoint at = emptySpot(*view);
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, mods);
        QApplication::sendEvent(viewport, &enter);
        QDropEvent dropEvent(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, mods);
        QApplication::sendEvent(viewport, &dropEvent);
        return dropEvent.isAccepted() ? dropEvent.dropAction() : Qt::IgnoreAction;
    };
    const struct
    {
        const char *name;
        Qt::KeyboardModifiers mods;
        const char *message;
    } failures[] = {
        {"move", {}, "Error moving files: Cannot find '%1'."},
        {"copy", Qt::ControlModifier, "Error copying files: Cannot find '%1'."},
    };
    for (const auto &f : failures) {
        SCOPED_TRACE(f.name);
        const qsizetype before = desktop.messages().size();
        EXPECT_EQ(drop({path("outside/gone.txt")}, f.mods), Qt::IgnoreAction);
        ASSERT_EQ(desktop.messages().size(), before + 1);
        EXPECT_EQ(desktop.messages().last().text, QString::fromUtf8(f.message).arg(path("outside/gone.txt")));
    }
    // The files before the failure are done; the drop still is no move.
    EXPECT_EQ(drop({path("outside/kept.txt"), path("outside/gone.txt")}, {}), Qt::IgnoreAction);
    EXPECT_TRUE(QFile::exists(path("tree/kept.txt")));
    EXPECT_TRUE(names().contains("kept.txt"));

    const qsizetype before = desktop.messages().size();
    EXPECT_EQ(drop({path("outside/copied.txt")}, Qt::ControlModifier), Qt::CopyAction);
    EXPECT_EQ(drop({path("outside/moved.txt")}, {}), Qt::MoveAction);
    EXPECT_EQ(desktop.messages().size(), before);
}

// Guards against a drag out that offers the wrong files, forgets to refresh after a move, or in manual mode acts itself.
TEST_F(FileViewTest, DragsOut)
{
    write("tree/a.txt");
    write("tree/b.txt");
    showAt(path("tree"));
    select({"a.txt"});
    QStringList offered;
    Qt::DropActions allowed;
    view->setDragRunner([&](QMimeData *data, Qt::DropActions actions) {
        offered = fileListFrom(data);
        allowed = actions;
        QFile::rename(path("tree/a.txt"), path("a.txt")); // the target moved it away
        return Qt::MoveAction;
    });
    auto *viewport = view->currentView()->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, centreOf(*view, indexOf("a.txt")));
    QTest::mouseMove(viewport, centreOf(*view, indexOf("a.txt")) + QPoint(8, 0));
    EXPECT_EQ(offered, QStringList{path("tree/a.txt")});
    EXPECT_EQ(allowed, Qt::CopyAction | Qt::MoveAction);
    EXPECT_EQ(names(), QStringList{"b.txt"}); // refreshed after the move
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, centreOf(*view, 1));

    view->setOleDragMode(0);
    int started = 0, completed = 0;
    QObject::connect(view.get(), &FileView::oleStartDrag, [&](QMimeData *data, qint32 &effects) {
        ++started;
        data->setText("host data");
        effects = 1;
    });
    QObject::connect(view.get(), &FileView::oleCompleteDrag, [&](qint32 &) { ++completed; });
    view->setDragRunner([&](QMimeData *data, Qt::DropActions actions) {
        offered = {data->text()};
        allowed = actions;
        return Qt::CopyAction;
    });
    view->oleDrag();
    EXPECT_EQ(started, 1);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(offered, QStringList{"host data"});
    EXPECT_EQ(allowed, Qt::CopyAction);
}

// Guards against a search that follows a symlink loop, ignores the host's cancel, or leaves a path to refresh.
TEST_F(FileViewTest, SearchesTreesAndStops)
{
    write("root/a.txt", 10);
    write("root/b.log", 5);
    write("root/Sub/c.txt", 20);
    write("root/Sub/Deep/d.txt", 30);
    mkdir("root/Texts.txt");
    write("root/.hidden/e.txt");
    ASSERT_TRUE(QFile::link(path("root"), path("root/Sub/loop")));
    showAt(path("root"));
    events.clear();
    view->search("*.txt", path("root"), true);
    EXPECT_EQ(view->path(), "");
    QStringList found = names();
    found.sort();
    EXPECT_EQ(found, (QStringList{"Texts.txt", "a.txt", "c.txt", "d.txt"}));
    EXPECT_EQ(view->totalSize().toLongLong(), 60);
    EXPECT_EQ(view->model().item(indexOf("d.txt")).text[FileItem::Folder], path("root/Sub/Deep"));
    EXPECT_FALSE(events.contains("ChangedFolder"));
    EXPECT_EQ(events.last(), "AfterPaint");
    view->refresh(); // the results are left alone
    EXPECT_EQ(view->itemCount(), 4);

    view->search("*.txt", path("root"), false);
    found = names();
    found.sort();
    EXPECT_EQ(found, (QStringList{"Texts.txt", "a.txt"}));

    // The host cancels a file: no further folder is entered.
    cancelAdd = {"a.txt"};
    view->search("", path("root"), true);
    EXPECT_FALSE(names().contains("c.txt"));
    EXPECT_FALSE(names().contains("a.txt"));
    cancelAdd.clear();

    view->search("*", "My Folders", true); // never supplied: nothing, and no question
    EXPECT_EQ(view->itemCount(), 0);
    EXPECT_FALSE(events.contains("NeedMyFolders"));
    EXPECT_EQ(view->messageText(), "There are no items to show in this folder.");

    write("docs/letter.txt");
    view->search("*.TXT", "my documents", true);
    EXPECT_EQ(names(), QStringList{"letter.txt"});
}

// Guards against a search that reads a folder's hidden list again for every file it finds (a large list or
// a link to a device made each search crawl), or waits on a FIFO named .hidden.
TEST_F(FileViewTest, ASearchReadsEachHiddenListOnce)
{
    for (int i = 0; i < 20; ++i) {
        write(QString("root/f%1.txt").arg(i));
        write(QString("root/Sub/g%1.txt").arg(i));
    }
    QFile list(path("root/.hidden"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("f1.txt\n");
    list.close();
    list.setFileName(path("root/Sub/.hidden"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("g1.txt\n");
    list.close();
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    for (const char *hidden : {"root/.hidden", "root/Sub/.hidden"})
        ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(path(hidden)).constData(), IN_OPEN), 0);
    view->search("*.txt", path("root"), true);
    EXPECT_EQ(view->itemCount(), 38) << "the listed f1.txt and g1.txt stay hidden";
    int opens = 0;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;)
        for (char *at = buffer; at < buffer + n; at += sizeof(inotify_event) + reinterpret_cast<inotify_event *>(at)->len)
            opens += (reinterpret_cast<inotify_event *>(at)->mask & IN_OPEN) != 0;
    ::close(watch);
    EXPECT_EQ(opens, 2);

    ASSERT_TRUE(QFile::remove(path("root/Sub/.hidden")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("root/Sub/.hidden")).constData(), 0600), 0);
    const auto outcome = hv::test::inChild([&] {
        view->search("*.txt", path("root"), true);
        return QString::number(view->itemCount());
    });
    EXPECT_EQ(outcome, std::optional<QString>("39")) << "a FIFO is no list: g1.txt shows";
}

// Guards against a listing that carries on after a new one replaced it while it yielded.
TEST_F(FileViewTest, ANewListingStopsTheOneItReplaces)
{
    for (int i = 0; i < 250; ++i)
        write(QString("big/f%1.txt").arg(i));
    write("small/only.txt");
    showAt(path("small"));
    bool switched = false;
    QObject::connect(view.get(), &FileView::afterAddItem, [&](qint32 &) {
        if (!switched && view->path() == path("big") && view->itemCount() == 50) {
            switched = true;
            QTimer::singleShot(0, [&] { view->setPathRoot(path("small")); });
        }
    });
    view->setPathRoot(path("big"));
    QApplication::processEvents();
    EXPECT_TRUE(switched);
    EXPECT_EQ(names(), QStringList{"only.txt"});
}
