#include "controls/shell/clipfile.h"
#include "controls/shell/fileview.h"
#include "controls/shell/filesys.h"
#include "controls/shell/folderview.h"
#include "controls/shell/tests/shellfixture.h"
#include "controls/lookup/propertybag.h"
#include "platform/gui/desktop.h"
#include "platform/shellfs/fileoperations.h"
#include "platform/shellfs/specialfolders.h"
#include "platform/shellfs/volumes.h"
#include "platform/values/error.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace hv::controls::shell::test {
namespace {

// A FolderView on the shell test tree, whose events are recorded in order.
class FolderViewTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        mkdir("docs/Letters");
        mkdir("vol/Archive");
        mkdir("vol/Music");
        mkdir("tree/Alpha/One");
        mkdir("tree/Beta");
        mkdir("tree/.hidden");
        view = std::make_unique<FolderView>();
        view->resize(300, 400);
        record();
    }

    void TearDown() override
    {
        view.reset();
        ShellTest::TearDown();
    }

    void showAt(const QString &rootPath)
    {
        view->setPathRoot(rootPath);
        view->show();
        QApplication::processEvents();
        events.clear();
    }

    QStringList childTexts(const QString &key) const
    {
        QStringList out;
        QTreeWidgetItem *n = view->nodeByKey(key);
        for (int i = 0; n && i < n->childCount(); ++i)
            out << n->child(i)->text(0);
        out.sort();
        return out;
    }

    void selectKey(const QString &key)
    {
        QTreeWidgetItem *n = view->nodeByKey(key);
        ASSERT_NE(n, nullptr) << key.toStdString();
        view->tree()->setCurrentItem(n);
        n->setSelected(true);
    }

    QPoint centre(const QString &key) const
    {
        QTreeWidgetItem *n = view->nodeByKey(key);
        view->tree()->scrollToItem(n);
        return view->tree()->visualItemRect(n).center();
    }

    void record()
    {
        auto *v = view.get();
        QObject::connect(v, &FolderView::beforePaint, [this](bool &cancel) {
            events << "BeforePaint";
            cancel = cancelPaint;
        });
        QObject::connect(v, &FolderView::afterPaint, [this] { events << "AfterPaint"; });
        QObject::connect(v, &FolderView::changedFolder, [this] { events << "ChangedFolder " + QFileInfo(view->path()).fileName(); });
        QObject::connect(v, &FolderView::beforeAddItem, [this](bool &cancel) {
            events << "BeforeAddItem";
            cancel = cancelAdds > 0 && cancelAdds-- > 0;
        });
        QObject::connect(v, &FolderView::afterAddItem, [this](qint32 &i) {
            events << QString("AfterAddItem %1").arg(QFileInfo(view->keyOf(view->node(i))).fileName());
        });
        QObject::connect(v, &FolderView::nodeClick, [this](QTreeWidgetItem *n) { events << "NodeClick " + n->text(0); });
        QObject::connect(v, &FolderView::beforeDelete, [this](bool &cancel, QString &f) {
            events << "BeforeDelete " + QFileInfo(f).fileName();
            cancel = cancelDelete;
        });
        QObject::connect(v, &FolderView::afterDelete, [this](QString &f) { events << "AfterDelete " + QFileInfo(f).fileName(); });
        QObject::connect(v, &FolderView::beforeLabelEdit, [this](bool &) { events << "BeforeLabelEdit"; });
        QObject::connect(v, &FolderView::afterLabelEdit, [this](bool &, QString &s) { events << "AfterLabelEdit " + s; });
        QObject::connect(v, &FolderView::beforePopup, [this](bool &cancel, QString &f) {
            events << "BeforePopup " + f;
            cancel = cancelPopup;
        });
        QObject::connect(v, &FolderView::keyPress, [this](qint16 &ascii) { events << QString("KeyPress %1").arg(ascii); });
        QObject::connect(v, &FolderView::mouseMove, [this](qint16 &, qint16 &, float &, float &) { events << "MouseMove"; });
        QObject::connect(v, &FolderView::expand, [this](QTreeWidgetItem *n) { events << "Expand " + n->text(0); });
    }

    // The label editor now open, if any (a closed one waits for deletion).
    QLineEdit *openEditor() const
    {
        for (QLineEdit *e : view->tree()->findChildren<QLineEdit *>())
            if (e->isVisible())
                return e;
        return nullptr;
    }

    static void settle()
    {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QStringList eventsLike(const QString &prefix) const
    {
        QStringList out;
        for (const QString &e : events)
            if (e.startsWith(prefix))
                out << e;
        return out;
    }

    std::unique_ptr<FolderView> view;
    QStringList events;
    bool cancelPaint = false;
    int cancelAdds = 0;
    bool cancelDelete = false;
    bool cancelPopup = false;
};

int raised(const std::function<void()> &f)
{
    try {
        f();
    } catch (const RaisedError &e) {
        return e.number();
    }
    return 0;
}

// ---- frame ----------------------------------------------------------------------

// Guards against wrong defaults, stored defaults, and a tree built by loading.
TEST_F(FolderViewTest, NewInstanceDefaultsAndPropertyBag)
{
    EXPECT_EQ(view->oleDropMode(), 2);
    EXPECT_EQ(view->oleDragMode(), 1);
    EXPECT_TRUE(view->allowLabelEdit());
    EXPECT_FALSE(view->allowHiddenFolders());
    EXPECT_FALSE(view->allowSystemFolders());
    EXPECT_FALSE(view->autoFillSubFolders());

    PropertyBag empty;
    view->writeProperties(empty);
    // The image list always holds its four images from design time.
    EXPECT_EQ(empty.values().keys(), QStringList{"ImageCount"});

    QStringList reported;
    QObject::connect(view.get(), &Control::propertyChanged, [&](const QString &n) { reported << n; });
    view->setAllowLabelEdit(false);
    EXPECT_EQ(view->labelEditMode(), 1);
    view->setOleDragMode(0);
    view->setRefreshInterval(500);
    view->setAutoFillSubFolders(true);
    EXPECT_EQ(reported, (QStringList{"AllowLabelEdit", "OLEDragMode", "RefreshInterval", "AutoFillSubFolders"}));

    PropertyBag bag;
    view->writeProperties(bag);
    bag.write("PathRoot", path("tree"), QString());
    FolderView loaded;
    loaded.readProperties(bag);
    EXPECT_EQ(loaded.itemCount(), 0); // loading builds no tree
    EXPECT_EQ(loaded.labelEditMode(), 1);
    EXPECT_EQ(loaded.oleDragMode(), 0);
    EXPECT_EQ(loaded.refreshInterval(), 500);
    EXPECT_TRUE(loaded.autoFillSubFolders());
    EXPECT_EQ(loaded.pathRoot(), path("tree"));

    // A stored pair that disagrees loads as stored.
    PropertyBag pair;
    pair.write("LabelEdit", 1, 0);
    FolderView disagreeing;
    disagreeing.readProperties(pair);
    EXPECT_TRUE(disagreeing.allowLabelEdit());
    EXPECT_EQ(disagreeing.labelEditMode(), 1);
    EXPECT_EQ(disagreeing.tree()->editTriggers(), QAbstractItemView::NoEditTriggers);
}

// ---- engine ---------------------------------------------------------------------

// Guards against a wrong first level, a shown hidden folder and events out of order.
TEST_F(FolderViewTest, FolderRootFirstLevelAndHiddenFolders)
{
    view->show();
    events.clear();
    view->setPathRoot(path("tree"));
    EXPECT_EQ(childTexts(path("tree")), (QStringList{"Alpha", "Beta"}));
    EXPECT_EQ(view->path(), path("tree"));
    EXPECT_EQ(events.first(), "BeforePaint");
    EXPECT_EQ(events.mid(events.size() - 2), (QStringList{"AfterPaint", "ChangedFolder tree"}));
    EXPECT_EQ(eventsLike("AfterAddItem").size(), 3);
    // One level only: Alpha's child is read when Alpha is clicked or expanded.
    EXPECT_EQ(view->nodeByKey(path("tree/Alpha/One")), nullptr);

    // A link to a folder is not followed: a loop of links ends at once.
    ASSERT_TRUE(QFile::link(path("tree"), path("tree/Beta/Loop")));
    view->nodeByKey(path("tree/Beta"))->setExpanded(true);
    EXPECT_EQ(view->nodeByKey(path("tree/Beta/Loop")), nullptr);
    QFile::remove(path("tree/Beta/Loop"));

    view->setAllowHiddenFolders(true);
    view->setPathRoot(path("tree"));
    ASSERT_EQ(childTexts(path("tree")), (QStringList{".hidden", "Alpha", "Beta"}));
    EXPECT_EQ(view->nodeByKey(path("tree/.hidden"))->data(0, Qt::UserRole + 1).toString(), "HIDDEN_File Folder");
    EXPECT_TRUE(view->images16().contains("HIDDEN_File Folder"));
    EXPECT_TRUE(view->images16().contains("HIDDEN_OPEN_File Folder"));

    // A cancelled paint keeps the tree and raises nothing more.
    cancelPaint = true;
    events.clear();
    view->setPathRoot(path("tree/Alpha"));
    EXPECT_EQ(events, QStringList{"BeforePaint"});
    EXPECT_NE(view->nodeByKey(path("tree/Beta")), nullptr);
    cancelPaint = false;

    // A folder that cannot be opened leaves an empty tree, Path still set.
    view->setPathRoot(path("missing"));
    EXPECT_EQ(view->itemCount(), 0);
    EXPECT_EQ(view->path(), path("missing"));
}

// Guards against a wrong My Computer root: drives, a cancelled drive, a drive without medium.
TEST_F(FolderViewTest, MyComputerRootListsDrives)
{
    showAt("my computer");
    ASSERT_NE(view->nodeByKey("My Computer"), nullptr);
    EXPECT_EQ(childTexts("My Computer"), (QStringList{"(" + path("usb") + ")", "Data (" + path("vol") + ")"}));
    EXPECT_EQ(childTexts(path("vol")), (QStringList{"Archive", "Music"}));
    EXPECT_EQ(view->nodeByKey(path("usb"))->childCount(), 0);
    EXPECT_EQ(view->path(), "my computer");

    // A volume mounted inside another is a drive of its own, not a folder of the other.
    shellfs::Volume inner;
    inner.rootPath = path("vol/Music");
    inner.label = "Songs";
    volumes.list << inner;
    view->setPathRoot("My Computer");
    EXPECT_EQ(childTexts(path("vol")), QStringList{"Archive"});
    EXPECT_EQ(view->nodeByKey(path("vol/Music"))->parent(), view->nodeByKey("My Computer"));
    volumes.list.removeLast();

    cancelAdds = 1; // the first drive
    view->setPathRoot("My Computer");
    EXPECT_EQ(view->nodeByKey(path("vol")), nullptr);
    EXPECT_EQ(view->nodeByKey(path("vol/Archive")), nullptr);
    EXPECT_NE(view->nodeByKey(path("usb")), nullptr);
}

// Guards against lost or wrongly marked My Folders entries.
TEST_F(FolderViewTest, MyFoldersEntriesAndUnavailableMarks)
{
    showAt("My Folders");
    QTreeWidgetItem *top = view->nodeByKey("My Folders");
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(top->isSelected());
    EXPECT_EQ(view->itemIndex(), view->indexOf(top));
    EXPECT_EQ(view->getMyFolders(), QStringList{QString()});

    EXPECT_GT(view->addNewFolder(path("tree")), 0);
    const int missing = view->addNewFolder(path("gone"));
    ASSERT_GT(missing, 0);
    EXPECT_EQ(view->node(missing)->text(0), path("gone") + " (Unavailable)");
    EXPECT_EQ(view->node(missing)->data(0, Qt::UserRole + 1).toString(), "FolderUnavailable");
    EXPECT_EQ(view->getMyFolders(), (QStringList{QString(), path("tree"), path("gone")}));
    EXPECT_EQ(childTexts(path("tree")), (QStringList{"Alpha", "Beta"}));

    // The refresh pass keeps a missing entry and marks it; a folder back clears the mark.
    mkdir("gone");
    view->refresh();
    EXPECT_EQ(view->nodeByKey(path("gone"))->text(0), "gone");
    QDir(path("gone")).removeRecursively();
    view->refresh();
    ASSERT_NE(view->nodeByKey(path("gone")), nullptr);
    EXPECT_EQ(view->nodeByKey(path("gone"))->text(0), path("gone") + " (Unavailable)");

    // Nothing is deleted of an unavailable entry or a root.
    selectKey(path("gone"));
    events.clear();
    EXPECT_EQ(view->deleteFolder().toString(), "");
    selectKey("My Folders");
    EXPECT_EQ(view->deleteFolder().toString(), "");
    EXPECT_TRUE(events.isEmpty());
}

// Guards against a My Documents root keyed by name, and an expansion that reads too little.
TEST_F(FolderViewTest, MyDocumentsRootAndAutoFill)
{
    mkdir("docs/Letters/2026");
    showAt("My Documents");
    QTreeWidgetItem *top = view->nodeByKey(path("docs"));
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->text(0), "My Documents");
    EXPECT_EQ(view->path(), "My Documents");
    EXPECT_EQ(childTexts(path("docs")), QStringList{"Letters"});

    showAt(path("tree"));
    view->setAutoFillSubFolders(true);
    view->nodeByKey(path("tree"))->setExpanded(false);
    view->nodeByKey(path("tree"))->setExpanded(true);
    EXPECT_NE(view->nodeByKey(path("tree/Alpha/One")), nullptr); // the grandchildren too

    // Item members on a valid index; SelectedItem moves no Path and raises nothing.
    const int beta = view->indexOf(view->nodeByKey(path("tree/Beta")));
    events.clear();
    view->setSelectedItem(beta);
    EXPECT_EQ(view->selectedItem(), beta);
    view->setItemIndex(beta);
    EXPECT_TRUE(view->itemSelected());
    view->setItemTag("kept");
    EXPECT_EQ(view->itemTag(), "kept");
    view->setItemIcon("My Folders");
    EXPECT_EQ(view->itemIcon(), "My Folders");
    EXPECT_EQ(view->path(), path("tree"));
    EXPECT_TRUE(events.isEmpty());
    view->setSelectedItem(999);
    EXPECT_EQ(view->selectedItem(), beta);
}

// Guards against a refresh pass that misses added or removed folders and drives.
TEST_F(FolderViewTest, RefreshPassAddsAndRemoves)
{
    showAt(path("tree"));
    mkdir("tree/Gamma");
    mkdir("tree/Beta/Inner"); // below a collapsed, visible node
    QDir(path("tree/Alpha")).removeRecursively();
    view->refresh();
    EXPECT_EQ(childTexts(path("tree")), (QStringList{"Beta", "Gamma"}));
    EXPECT_EQ(childTexts(path("tree/Beta")), QStringList{"Inner"});

    showAt("My Computer");
    volumes.list.removeLast();
    view->refresh();
    EXPECT_EQ(view->nodeByKey(path("usb")), nullptr);
    EXPECT_NE(view->nodeByKey(path("vol")), nullptr);

    // F5 runs the same pass.
    mkdir("vol/New");
    view->tree()->setFocus();
    QTest::keyClick(view->tree(), Qt::Key_F5);
    EXPECT_NE(view->nodeByKey(path("vol/New")), nullptr);
}

// Guards against a deleted folder left in the tree when expanded or clicked.
TEST_F(FolderViewTest, DeletedFolderExpandedOrClicked)
{
    showAt(path("tree"));
    QDir(path("tree/Alpha")).removeRecursively();
    view->nodeByKey(path("tree/Alpha"))->setExpanded(true);
    EXPECT_EQ(view->nodeByKey(path("tree/Alpha")), nullptr);
    EXPECT_TRUE(desktop.transcript().contains(path("tree/Alpha") + " is not accessible."));

    // A click fills the node; clicking the current folder again raises no ChangedFolder.
    QTest::mouseClick(view->tree()->viewport(), Qt::LeftButton, {}, centre(path("tree/Beta")));
    mkdir("tree/Beta/Sub");
    events.clear();
    QTest::mouseClick(view->tree()->viewport(), Qt::LeftButton, {}, centre(path("tree/Beta")));
    EXPECT_EQ(childTexts(path("tree/Beta")), QStringList{"Sub"});
    EXPECT_TRUE(eventsLike("ChangedFolder").isEmpty());
    EXPECT_EQ(eventsLike("NodeClick"), (QStringList{"NodeClick Beta", "NodeClick Beta"}));
}

// Guards against an expansion that yields to the window and then ends short,
// twice over, out of order or with the selection lost.
TEST_F(FolderViewTest, ExpansionThatYieldsEndsWhole)
{
    QStringList names;
    for (int i = 0; i < 1200; ++i) {
        const int n = (i * 7919) % 1200; // made out of order
        names << QStringLiteral("folder %1").arg(n, 4, 10, QLatin1Char('0'));
        mkdir("tree/Big/" + names.last());
    }
    std::sort(names.begin(), names.end());
    showAt(path("tree"));
    QTreeWidgetItem *big = view->nodeByKey(path("tree/Big"));
    ASSERT_NE(big, nullptr);
    selectKey(path("tree/Big"));
    const int selected = view->selectedItem();

    // The first node is slow, so the fill lets the loop run; a change check
    // then walks the half-filled tree.
    bool slowed = false;
    QObject::connect(view.get(), &FolderView::beforeAddItem, [&](bool &) {
        if (!std::exchange(slowed, true))
            QThread::msleep(40);
    });
    int seenMidway = -1;
    QTimer::singleShot(0, view.get(), [&] {
        seenMidway = big->childCount();
        view->refresh();
    });
    big->setExpanded(true);

    EXPECT_GE(seenMidway, 0) << "the fill never let the loop run";
    EXPECT_LT(seenMidway, names.size());
    QStringList shown;
    for (int i = 0; i < big->childCount(); ++i)
        shown << big->child(i)->text(0);
    EXPECT_EQ(shown.join(u','), names.join(u','));
    EXPECT_EQ(view->tree()->currentItem(), big);
    EXPECT_TRUE(big->isSelected());
    EXPECT_EQ(view->selectedItem(), selected);
    EXPECT_EQ(view->nodeByKey(path("tree/Big/") + names.last())->parent(), big);
}

// ---- members ------------------------------------------------------------------

// Guards against members that act on no item, and refusals that are not raised.
TEST_F(FolderViewTest, MemberRefusalsAndOutOfRangeIndexes)
{
    showAt(path("tree"));
    for (int bad : {0, -3, 99}) {
        view->setItemIndex(bad);
        EXPECT_EQ(view->itemIndex(), 0);
        EXPECT_EQ(view->itemPath(), "");
        EXPECT_EQ(view->itemName(), "");
        EXPECT_FALSE(view->itemExpanded());
        view->setItemDisplayName("x");
        view->setItemTag("x");
        EXPECT_EQ(view->itemTag(), "");
    }
    view->setImageIndex(0);
    view->setImageTag("t");
    EXPECT_EQ(view->imageTag(), "");
    EXPECT_EQ(view->imageKey(), "");
    EXPECT_EQ(raised([&] { view->setItemCount(1); }), 382);
    EXPECT_EQ(raised([&] { view->setItemPath("x"); }), 382);
    EXPECT_EQ(raised([&] { view->setImageCount(1); }), 382);

    view->setDesignMode(true);
    EXPECT_EQ(raised([&] { view->setItemCount(1); }), 387);
    EXPECT_EQ(raised([&] { view->setItemIndex(1); }), 387);
    EXPECT_EQ(raised([&] { view->setPath("x"); }), 387);
    EXPECT_EQ(raised([&] { view->setImageKey("x"); }), 387);
    // A design-time tree shows one placeholder.
    view->setPathRoot("My Computer");
    ASSERT_EQ(view->itemCount(), 1);
    EXPECT_EQ(view->node(1)->text(0), "My Computer");
    view->setDesignMode(false);

    // Valid items read and write; ItemName renames on disk and rekeys.
    view->setPathRoot(path("tree"));
    const int beta = view->indexOf(view->nodeByKey(path("tree/Beta")));
    view->setItemIndex(beta);
    EXPECT_EQ(view->itemName(), "Beta");
    view->setItemName("Bravo");
    EXPECT_TRUE(QFileInfo(path("tree/Bravo")).isDir());
    EXPECT_EQ(view->itemPath(), path("tree/Bravo"));
    EXPECT_EQ(raised([&] { view->setItemName("a/b"); }), 52);

    // Images: add, duplicate refused with its number, remove.
    const int count = view->imageCount();
    QPixmap pm(16, 16);
    pm.fill(Qt::red);
    EXPECT_EQ(view->imageAddNew(pm, "Red"), count + 1);
    EXPECT_EQ(view->imageAddNew(pm, "Red"), ImageList::KeyNotUnique);
    view->setImageIndex(count + 1);
    EXPECT_EQ(view->imageKey(), "Red");
    EXPECT_EQ(view->imageRemove("Red").toInt(), 0);
    EXPECT_EQ(view->imageKey(), "");

    // path to a folder without a node changes Path, selects nothing, raises nothing.
    events.clear();
    view->setPath(path("elsewhere"));
    EXPECT_EQ(view->path(), path("elsewhere"));
    EXPECT_EQ(view->selectedItem(), 0);
    EXPECT_TRUE(events.isEmpty());
}

// Guards against GoUp leaving the root or failing to report the new folder.
TEST_F(FolderViewTest, GoUpStopsAtTheRoot)
{
    showAt(path("tree"));
    selectKey(path("tree/Alpha"));
    events.clear();
    EXPECT_EQ(view->goUp(), view->indexOf(view->nodeByKey(path("tree"))));
    EXPECT_EQ(view->path(), path("tree"));
    EXPECT_EQ(view->goUp(), 0);
    EXPECT_EQ(view->path(), path("tree"));
}

// ---- commands -----------------------------------------------------------------

// Guards against new folders that are misnamed, escape their parent or open no edit.
TEST_F(FolderViewTest, NewFolderCommand)
{
    showAt(path("tree"));
    selectKey(path("tree/Beta"));
    view->setItemIndex(view->indexOf(view->nodeByKey(path("tree/Beta"))));
    events.clear();
    const int made = view->addNewFolder();
    ASSERT_GT(made, 0);
    EXPECT_EQ(view->keyOf(view->node(made)), path("tree/Beta/New Folder"));
    EXPECT_EQ(eventsLike("AfterAddItem"), (QStringList{"AfterAddItem New Folder", "AfterAddItem New Folder"}));
    EXPECT_TRUE(view->node(made)->isSelected());
    EXPECT_NE(openEditor(), nullptr); // its label is open for editing

    // A file holding the next free name takes it as a folder would.
    write("tree/Beta/New Folder (1)");
    selectKey(path("tree/Beta"));
    const int past = view->addNewFolder();
    ASSERT_GT(past, 0);
    EXPECT_EQ(view->keyOf(view->node(past)), path("tree/Beta/New Folder (2)"));
    settle();

    selectKey(path("tree/Beta"));
    EXPECT_GT(view->addNewFolder("Named"), 0);
    EXPECT_TRUE(QFileInfo(path("tree/Beta/Named")).isDir());
    EXPECT_EQ(view->addNewFolder("../Escaped"), 0);
    EXPECT_FALSE(QFileInfo(path("tree/Escaped")).exists());

    showAt("My Computer");
    view->setItemIndex(1);
    EXPECT_EQ(view->addNewFolder("x"), 0);
}

// Guards against renames that leave the disk and the node out of step.
TEST_F(FolderViewTest, RenameByLabelEdit)
{
    showAt(path("tree"));
    selectKey(path("tree/Alpha"));
    view->tree()->setFocus();
    QTest::keyClick(view->tree(), Qt::Key_F2);
    auto *editor = openEditor();
    ASSERT_NE(editor, nullptr);
    editor->setText("Apex");
    QTest::keyClick(editor, Qt::Key_Return);
    settle();
    EXPECT_TRUE(QFileInfo(path("tree/Apex")).isDir());
    ASSERT_NE(view->nodeByKey(path("tree/Apex")), nullptr);
    EXPECT_EQ(view->nodeByKey(path("tree/Apex"))->text(0), "Apex");
    EXPECT_EQ(events.mid(events.size() - 1), QStringList{"AfterLabelEdit Apex"});

    // A bad name shows the message and the label reverts.
    selectKey(path("tree/Apex"));
    QTest::keyClick(view->tree(), Qt::Key_F2);
    editor = openEditor();
    ASSERT_NE(editor, nullptr);
    editor->setText("a:b");
    QTest::keyClick(editor, Qt::Key_Return);
    settle();
    EXPECT_EQ(view->nodeByKey(path("tree/Apex"))->text(0), "Apex");
    EXPECT_FALSE(desktop.messages().isEmpty());

    // No editing with AllowLabelEdit off, nor on a drive.
    view->setAllowLabelEdit(false);
    events.clear();
    QTest::keyClick(view->tree(), Qt::Key_F2);
    EXPECT_TRUE(eventsLike("BeforeLabelEdit").isEmpty());
    view->setAllowLabelEdit(true);
    showAt("My Computer");
    selectKey(path("vol"));
    QTest::keyClick(view->tree(), Qt::Key_F2);
    EXPECT_TRUE(eventsLike("BeforeLabelEdit").isEmpty());
    // Renaming My Computer changes only its label.
    selectKey("My Computer");
    QTest::keyClick(view->tree(), Qt::Key_F2);
    editor = openEditor();
    ASSERT_NE(editor, nullptr);
    editor->setText("This PC");
    QTest::keyClick(editor, Qt::Key_Return);
    settle();
    EXPECT_EQ(view->nodeByKey("My Computer")->text(0), "This PC");
}

// Guards against a delete without confirmation, a delete reported when refused, and a lost folder.
TEST_F(FolderViewTest, DeleteAsksAndReports)
{
    showAt(path("tree"));
    selectKey(path("tree/Alpha"));
    events.clear();
    desktop.answer(gui::Answer::No);
    EXPECT_EQ(view->deleteFolder().toString(), "");
    // "No" is answer enough: no second box calls it an error.
    EXPECT_EQ(desktop.messages().size(), 1);
    EXPECT_FALSE(desktop.transcript().contains("Error deleting folder"));
    EXPECT_TRUE(QFileInfo(path("tree/Alpha")).isDir());
    EXPECT_EQ(events, QStringList{"BeforeDelete Alpha"});

    cancelDelete = true;
    EXPECT_EQ(view->deleteFolder().toString(), "");
    cancelDelete = false;

    events.clear();
    desktop.answer(gui::Answer::Yes);
    EXPECT_EQ(view->deleteFolder().toString(), path("tree/Alpha"));
    EXPECT_FALSE(QFileInfo(path("tree/Alpha")).exists());
    EXPECT_EQ(view->nodeByKey(path("tree/Alpha")), nullptr);
    EXPECT_EQ(events.mid(0, 2), (QStringList{"BeforeDelete Alpha", "AfterDelete Alpha"}));
    EXPECT_TRUE(events.last().startsWith("ChangedFolder"));

    // Shift+Delete deletes for good (nothing in the trash); Delete alone to the trash.
    selectKey(path("tree/Beta"));
    view->tree()->setFocus();
    desktop.answer(gui::Answer::Yes);
    QTest::keyClick(view->tree(), Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_FALSE(QFileInfo(path("tree/Beta")).exists());
    EXPECT_FALSE(QDir(path("Trash/files")).exists("Beta"));
    EXPECT_TRUE(QDir(path("Trash/files")).exists("Alpha"));
    // Ctrl+Shift+Delete goes to the trash.
    mkdir("tree/Gamma");
    view->refresh();
    selectKey(path("tree/Gamma"));
    desktop.answer(gui::Answer::Yes);
    QTest::keyClick(view->tree(), Qt::Key_Delete, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_TRUE(QDir(path("Trash/files")).exists("Gamma"));

    showAt("My Computer");
    selectKey(path("vol"));
    events.clear();
    EXPECT_EQ(view->deleteFolder().toString(), "");
    EXPECT_TRUE(events.isEmpty());
}

// Guards against cut/copy/paste that copy when they should move, or paste into the source.
TEST_F(FolderViewTest, CutCopyPaste)
{
    showAt(path("tree"));
    selectKey(path("tree/Alpha"));
    view->tree()->setFocus();
    events.clear();
    QTest::keyClick(view->tree(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(eventsLike("KeyPress").isEmpty() || eventsLike("KeyPress") == QStringList{"KeyPress 3"});
    QStringList onClipboard;
    ASSERT_TRUE(clipboardGetFiles(onClipboard));
    EXPECT_EQ(onClipboard, QStringList{path("tree/Alpha")});

    QTest::mouseClick(view->tree()->viewport(), Qt::LeftButton, {}, centre(path("tree/Beta")));
    EXPECT_EQ(view->path(), path("tree/Beta"));
    EXPECT_TRUE(view->paste().toStringList() == QStringList{path("tree/Alpha")});
    EXPECT_TRUE(QFileInfo(path("tree/Beta/Alpha/One")).isDir());
    EXPECT_TRUE(QFileInfo(path("tree/Alpha")).isDir());
    EXPECT_NE(view->nodeByKey(path("tree/Beta/Alpha")), nullptr);

    // Into its own subfolder: refused, nothing made.
    view->setPath(path("tree/Alpha/One"));
    view->paste();
    EXPECT_FALSE(QFileInfo(path("tree/Alpha/One/Alpha")).exists());

    // Cut then paste moves; the old node goes with the next refresh.
    selectKey(path("tree/Alpha"));
    EXPECT_TRUE(view->cut().toBool());
    view->setPath(path("tree/Beta/Alpha"));
    view->setPath(path("docs"));
    view->paste();
    EXPECT_TRUE(QFileInfo(path("docs/Alpha")).isDir());
    EXPECT_FALSE(QFileInfo(path("tree/Alpha")).exists());
    EXPECT_EQ(view->nodeByKey(path("tree/Alpha")), nullptr);

    // Into a root name: nothing.
    selectKey(path("tree/Beta"));
    view->copy();
    view->setPath("My Computer");
    EXPECT_EQ(view->paste().toString(), "");
}

// ---- interaction ------------------------------------------------------------------

// Guards against menus on the wrong nodes and a BeforePopup that cannot cancel.
TEST_F(FolderViewTest, ContextMenus)
{
    showAt("My Computer");
    auto *onFolder = view->findChild<QMenu *>("popOnFolder");
    auto *onDrive = view->findChild<QMenu *>("popOnDrive");
    EXPECT_FALSE(view->findChild<QAction *>("popOnFolder_0")->isEnabled());

    QTest::mouseClick(view->tree()->viewport(), Qt::RightButton, {}, QPoint(280, 390));
    EXPECT_TRUE(eventsLike("BeforePopup").isEmpty());

    QTest::mouseClick(view->tree()->viewport(), Qt::RightButton, {}, centre("My Computer"));
    EXPECT_EQ(eventsLike("BeforePopup"), QStringList{"BeforePopup My Computer"});
    EXPECT_FALSE(onFolder->isVisible());
    EXPECT_FALSE(onDrive->isVisible());

    QTest::mouseClick(view->tree()->viewport(), Qt::RightButton, {}, centre(path("vol")));
    EXPECT_TRUE(onDrive->isVisible());
    onDrive->hide();
    view->findChild<QAction *>("popOnDrive_0")->trigger();
    EXPECT_TRUE(QFileInfo(path("vol/New Folder")).isDir());
    QApplication::processEvents();
    if (auto *editor = openEditor())
        QTest::keyClick(editor, Qt::Key_Escape);

    events.clear();
    cancelPopup = true;
    QTest::mouseClick(view->tree()->viewport(), Qt::RightButton, {}, centre(path("vol/Music")));
    EXPECT_FALSE(onFolder->isVisible());
    EXPECT_TRUE(view->nodeByKey(path("vol/Music"))->isSelected());
    EXPECT_EQ(eventsLike("NodeClick"), QStringList{"NodeClick Music"});
    cancelPopup = false;

    QTest::mouseClick(view->tree()->viewport(), Qt::RightButton, {}, centre(path("vol/Music")));
    EXPECT_TRUE(onFolder->isVisible());
    onFolder->hide();
    desktop.answer(gui::Answer::Yes);
    view->findChild<QAction *>("popOnFolder_4")->trigger();
    EXPECT_FALSE(QFileInfo(path("vol/Music")).exists());
}

// Guards against repeated moves reported, and drags that start too soon or in manual mode.
TEST_F(FolderViewTest, MouseMovesSelectAndStartDrags)
{
    showAt(path("tree"));
    QStringList dragged;
    view->setDragRunner([&](QMimeData *data, Qt::DropActions) {
        dragged = fileListFrom(data);
        return Qt::IgnoreAction;
    });
    auto *vp = view->tree()->viewport();
    const QPoint alpha = centre(path("tree/Alpha"));
    const QPoint beta = centre(path("tree/Beta"));
    auto move = [&](const QPoint &at) {
        QMouseEvent e(QEvent::MouseMove, at, vp->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(vp, &e);
    };
    QTest::mousePress(vp, Qt::LeftButton, {}, alpha);
    events.clear();
    move(beta);
    move(beta); // same place: nothing
    EXPECT_EQ(eventsLike("MouseMove").size(), 1);
    EXPECT_EQ(view->path(), path("tree/Beta"));
    move(beta + QPoint(1, 0));
    EXPECT_TRUE(dragged.isEmpty());
    move(beta + QPoint(2, 0)); // the third move over a node
    EXPECT_EQ(dragged, QStringList{path("tree/Beta")});
    QTest::mouseRelease(vp, Qt::LeftButton, {}, beta);

    dragged.clear();
    view->setOleDragMode(0);
    QTest::mousePress(vp, Qt::LeftButton, {}, alpha);
    for (int i = 3; i < 8; ++i)
        move(alpha + QPoint(i, 0));
    EXPECT_TRUE(dragged.isEmpty());
    QTest::mouseRelease(vp, Qt::LeftButton, {}, alpha);
}

// ---- drag and drop ----------------------------------------------------------------

// Guards against a moved folder left in the tree, a virtual root offered as a file, manual events missing.
TEST_F(FolderViewTest, DragSource)
{
    showAt(path("tree"));
    selectKey(path("tree/Alpha"));
    view->setDragRunner([&](QMimeData *data, Qt::DropActions allowed) {
        EXPECT_EQ(allowed, Qt::CopyAction | Qt::MoveAction);
        shellfs::moveFiles(fileListFrom(data), path("docs"));
        return Qt::MoveAction;
    });
    view->oleDrag();
    EXPECT_EQ(view->nodeByKey(path("tree/Alpha")), nullptr);
    EXPECT_TRUE(QFileInfo(path("docs/Alpha")).isDir());

    QStringList offered{"x"};
    view->setDragRunner([&](QMimeData *data, Qt::DropActions) {
        offered = fileListFrom(data);
        return Qt::IgnoreAction;
    });
    showAt("My Computer");
    selectKey("My Computer");
    view->oleDrag();
    EXPECT_TRUE(offered.isEmpty());

    QStringList manual;
    view->setOleDragMode(0);
    QObject::connect(view.get(), &FolderView::oleStartDrag, [&](QMimeData *, qint32 &) { manual << "OLEStartDrag"; });
    QObject::connect(view.get(), &FolderView::oleSetData, [&](QMimeData *, qint16 &) { manual << "OLESetData"; });
    QObject::connect(view.get(), &FolderView::oleCompleteDrag, [&](qint32 &e) { manual << QString("OLECompleteDrag %1").arg(e); });
    view->oleDrag();
    EXPECT_EQ(manual, (QStringList{"OLEStartDrag", "OLESetData", "OLECompleteDrag 0"}));
}

// Guards against a drop into the tree whose copy or move failed telling the user nothing and still reporting
// the copy or move to its source.
TEST_F(FolderViewTest, AFailedDropSaysWhyAndReportsNothingDone)
{
    showAt(path("tree"));
    selectKey(path("tree"));
    auto *vp = view->tree()->viewport();
    const QPoint beta = centre(path("tree/Beta"));
    const auto drop = [&](const QString &file, Qt::KeyboardModifiers mods) {
        QMimeData data;
        fillFileListData(&data, {file});
        QDragEnterEvent enter(beta, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, mods);
        QApplication::sendEvent(vp, &enter);
        QDropEvent dropEvent(QPointF(beta), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, mods);
        QApplication::sendEvent(vp, &dropEvent);
        return dropEvent.isAccepted() ? dropEvent.dropAction() : Qt::IgnoreAction;
    };
    EXPECT_EQ(drop(path("outside/gone"), {}), Qt::IgnoreAction);
    ASSERT_EQ(desktop.messages().size(), 1);
    EXPECT_EQ(desktop.messages().last().text, QStringLiteral("Error moving files: Cannot find '%1'.").arg(path("outside/gone")));
    EXPECT_EQ(drop(path("outside/gone"), Qt::ControlModifier), Qt::IgnoreAction);
    ASSERT_EQ(desktop.messages().size(), 2);
    EXPECT_TRUE(desktop.messages().last().text.startsWith("Error copying files: Cannot find"));

    mkdir("outside/Kept");
    EXPECT_EQ(drop(path("outside/Kept"), Qt::ControlModifier), Qt::CopyAction);
    EXPECT_TRUE(QFileInfo(path("tree/Beta/Kept")).isDir());
    EXPECT_EQ(desktop.messages().size(), 2);
}

// Guards against drops that miss the target, hover that never expands, and a selection not restored.
TEST_F(FolderViewTest, DropTargetHoverAndRestore)
{
    showAt(path("tree"));
    mkdir("outside/Package");
    selectKey(path("tree"));
    auto *vp = view->tree()->viewport();
    QMimeData data;
    fillFileListData(&data, {path("outside/Package")});
    const QPoint alpha = centre(path("tree/Alpha"));

    QDragEnterEvent enter(alpha, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(vp, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(view->nodeByKey(path("tree/Alpha"))->isSelected());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    EXPECT_FALSE(view->nodeByKey(path("tree/Alpha"))->isExpanded());
    auto rest = [&](int reports) {
        for (int i = 0; i < reports; ++i) {
            QDragMoveEvent move(alpha, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::ControlModifier);
            QApplication::sendEvent(vp, &move);
        }
    };
    rest(FolderView::HoverExpandCount - 1);
    EXPECT_FALSE(view->nodeByKey(path("tree/Alpha"))->isExpanded());
    rest(1);
    EXPECT_TRUE(view->nodeByKey(path("tree/Alpha"))->isExpanded());
    EXPECT_NE(view->nodeByKey(path("tree/Alpha/One")), nullptr);

    // Leaving restores the selection held at entry.
    QDragLeaveEvent leave;
    QApplication::sendEvent(vp, &leave);
    EXPECT_TRUE(view->nodeByKey(path("tree"))->isSelected());
    EXPECT_EQ(view->path(), path("tree"));

    // The timer reports a resting drag too.
    const QPoint beta = centre(path("tree/Beta"));
    QDragEnterEvent again(beta, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(vp, &again);
    auto *timer = view->findChild<QTimer *>("HoverTimer");
    ASSERT_TRUE(timer->isActive());
    for (int i = 0; i < FolderView::HoverExpandCount; ++i)
        QMetaObject::invokeMethod(timer, "timeout");
    EXPECT_TRUE(view->nodeByKey(path("tree/Beta"))->isExpanded());

    // Ctrl copies into the node under the pointer; it lists the new folder at once.
    QDropEvent drop(QPointF(beta), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(vp, &drop);
    EXPECT_FALSE(timer->isActive());
    EXPECT_TRUE(QFileInfo(path("tree/Beta/Package")).isDir());
    EXPECT_TRUE(QFileInfo(path("outside/Package")).isDir());
    EXPECT_NE(view->nodeByKey(path("tree/Beta/Package")), nullptr);
    EXPECT_TRUE(view->nodeByKey(path("tree"))->isSelected());

    // A folder dropped on its own child is refused.
    QMimeData own;
    fillFileListData(&own, {path("tree/Alpha")});
    const QPoint one = centre(path("tree/Alpha/One"));
    QDragEnterEvent onChild(one, Qt::CopyAction | Qt::MoveAction, &own, Qt::LeftButton, {});
    QApplication::sendEvent(vp, &onChild);
    QDragMoveEvent overChild(one, Qt::CopyAction | Qt::MoveAction, &own, Qt::LeftButton, {});
    QApplication::sendEvent(vp, &overChild);
    EXPECT_FALSE(overChild.isAccepted());
    QDragLeaveEvent away;
    QApplication::sendEvent(vp, &away);

    // Manual drop mode raises the events and copies nothing; mode 0 refuses.
    view->setOleDropMode(1);
    QStringList manual;
    QObject::connect(view.get(), &FolderView::oleDragDrop, [&](const QMimeData *, qint32 &, qint16 &, qint16 &, float &, float &) { manual << "OLEDragDrop"; });
    mkdir("outside/Second");
    QMimeData second;
    fillFileListData(&second, {path("outside/Second")});
    QDragEnterEvent manualEnter(beta, Qt::CopyAction, &second, Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(vp, &manualEnter);
    QDropEvent manualDrop(QPointF(beta), Qt::CopyAction, &second, Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(vp, &manualDrop);
    EXPECT_EQ(manual, QStringList{"OLEDragDrop"});
    EXPECT_FALSE(QFileInfo(path("tree/Beta/Second")).exists());
    view->setOleDropMode(0);
    QDragMoveEvent refused(beta, Qt::CopyAction, &second, Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(vp, &refused);
    EXPECT_FALSE(refused.isAccepted());
}

// Guards against GoUp of the file list climbing above a root that only shares a prefix.
TEST_F(FolderViewTest, FileViewGoUpComparesWholeComponents)
{
    mkdir("dat");
    mkdir("data/sub");
    FileView list;
    list.show();
    list.setLimitToRoot(true);
    list.setPathRoot(path("dat"));
    list.setPath(path("data/sub"));
    list.goUp();
    EXPECT_EQ(list.path(), path("data/sub"));
    list.setPathRoot(path("data"));
    list.setPath(path("data/sub"));
    list.goUp();
    EXPECT_EQ(list.path(), path("data"));
    list.goUp();
    EXPECT_EQ(list.path(), path("data"));
}

// Guards against the control's event filter running on its tree while the tree is being destroyed.
TEST_F(FolderViewTest, DestroyedWithTheFocusOnItsTree)
{
    showAt(path("tree"));
    view->activateWindow();
    view->tree()->setFocus();
    int keysAfterTeardown = 0;
    QObject::connect(view.get(), &FolderView::keyDown, [&](qint16 &, qint16 &) { ++keysAfterTeardown; });
    // A child of the tree goes while the tree is half destroyed: an event sent
    // to the tree then must not reach the control.
    QTreeWidget *tree = view->tree();
    auto *probe = new QObject(tree);
    QObject::connect(probe, &QObject::destroyed, [tree] {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(tree, &key);
    });
    view.reset();
    EXPECT_EQ(keysAfterTeardown, 0);
}

} // namespace
} // namespace hv::controls::shell::test
