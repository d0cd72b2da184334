#include "controls/shell/tests/fileviewfixture.h"

#include "controls/lookup/propertybag.h"
#include "platform/shellfs/fileentry.h"
#include "platform/values/error.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeView>

using namespace hv::controls::shell;
using namespace hv::controls::shell::test;
using hv::controls::PropertyBag;

// Guards against a new instance with the wrong defaults, or one that stores values nobody set.
TEST_F(FileViewTest, NewInstanceDefaultsAndPersistence)
{
    EXPECT_TRUE(view->limitToRoot());
    EXPECT_TRUE(view->showFolders());
    EXPECT_TRUE(view->allowLabelEdit());
    EXPECT_EQ(view->oleDragMode(), 1);
    EXPECT_EQ(view->oleDropMode(), 2);
    EXPECT_EQ(view->view(), 3);
    EXPECT_FALSE(view->findChild<QTimer *>("RefreshTimer")->isActive());
    PropertyBag fresh;
    view->writeProperties(fresh);
    // Only the design-time images are counted.
    EXPECT_EQ(fresh.written(), QStringList{"ImageCount"});

    QSignalSpy changed(view.get(), &hv::controls::Control::propertyChanged);
    view->setPath(path("docs"));
    view->setFilter("*.txt");
    view->setView(1);
    view->setRefreshInterval(5000);
    view->setAllowHiddenFiles(true);
    EXPECT_EQ(changed.size(), 5);
    EXPECT_EQ(changed[0][0].toString(), "Path");
    // Setting the path alone lists nothing.
    EXPECT_EQ(view->itemCount(), 0);
    EXPECT_TRUE(events.isEmpty());
    PropertyBag bag;
    view->writeProperties(bag);
    EXPECT_EQ(bag.written(), (QStringList{"Path", "View", "ImageCount", "RefreshInterval", "Filter", "AllowHiddenFiles"}));

    FileView loaded;
    loaded.readProperties(bag);
    EXPECT_EQ(loaded.path(), path("docs"));
    EXPECT_EQ(loaded.filter(), "*.txt");
    EXPECT_EQ(loaded.view(), 1);
    EXPECT_EQ(loaded.refreshInterval(), 5000);
    EXPECT_TRUE(loaded.findChild<QTimer *>("RefreshTimer")->isActive());
    EXPECT_EQ(loaded.itemCount(), 0); // loading fills nothing
}

// Guards against read-only and run-time-only members that store a value instead of refusing it.
TEST_F(FileViewTest, RefusedSetsRaiseTheStandardErrors)
{
    auto number = [](const std::function<void()> &f) {
        try {
            f();
        } catch (const hv::RaisedError &e) {
            return e.number();
        }
        return 0;
    };
    const std::function<void()> readOnlySets[] = {
        [&] { view->setItemCount(1); }, [&] { view->setImageCount(1); }, [&] { view->setTotalSize(1); },
        [&] { view->setItemPath("x"); }, [&] { view->setItemSize(1); }, [&] { view->setItemType("x"); }};
    for (const auto &set : readOnlySets)
        EXPECT_EQ(number(set), 382);
    view->setDesignMode(true);
    for (const auto &set : readOnlySets)
        EXPECT_EQ(number(set), 387);
    EXPECT_EQ(number([&] { view->setItemIndex(1); }), 387);
    EXPECT_EQ(number([&] { view->setImageSmall(true); }), 387);
    EXPECT_EQ(number([&] { view->setFilter("*"); }), 0);
}

// Guards against wrong columns, folders after files, or events out of order when a folder is listed.
TEST_F(FileViewTest, ListsAFolderWithItsColumnsAndEventsInOrder)
{
    write("tree/b.txt", 1025);
    write("tree/a.log", 10);
    mkdir("tree/Sub");
    write("tree/Sub/inner.txt");
    QAbstractItemModelTester tester(const_cast<FileListModel *>(&view->model()));
    showAt(path("tree"));
    EXPECT_EQ(events.first(), "ChangedFolder");
    EXPECT_EQ(events[1], "BeforePaint");
    EXPECT_EQ(events[2], "BeforeAddItem Sub");
    EXPECT_EQ(events[3], "AfterAddItem 1");
    EXPECT_EQ(events.last(), "AfterPaint");
    EXPECT_EQ(events.size(), 9);
    ASSERT_EQ(view->itemCount(), 3);
    EXPECT_EQ(names().first(), "Sub");
    EXPECT_EQ(view->itemIndex(), 1);

    const FileItem &b = view->model().item(indexOf("b.txt"));
    EXPECT_EQ(b.text[FileItem::Size], "2 KB");
    EXPECT_EQ(b.text[FileItem::Folder], path("tree"));
    EXPECT_EQ(b.text[FileItem::SortedSize], "000000001025");
    EXPECT_EQ(b.text[FileItem::RealName], "b.txt");
    EXPECT_EQ(b.text[FileItem::SortName], "b.txt");
    EXPECT_EQ(b.smallIcon, "txt");
    EXPECT_FALSE(b.text[FileItem::Type].isEmpty());
    EXPECT_EQ(b.text[FileItem::SortedModified].size(), 19);
    const FileItem &sub = view->model().item(1);
    EXPECT_EQ(sub.text[FileItem::Size], ""); // no folder details
    EXPECT_EQ(sub.text[FileItem::SortedSize], "000000000001");
    EXPECT_EQ(sub.text[FileItem::SortName], " Sub");
    EXPECT_EQ(sub.text[FileItem::Type], "File Folder");
    EXPECT_EQ(view->totalSize().toLongLong(), 1036);
    EXPECT_EQ(view->model().data(view->model().index(0, FileItem::Name), Qt::TextAlignmentRole).toInt() & Qt::AlignRight, 0);
    EXPECT_NE(view->model().data(view->model().index(1, FileItem::Size), Qt::TextAlignmentRole).toInt() & Qt::AlignRight, 0);
    EXPECT_EQ(view->itemFullPath(indexOf("b.txt")), path("tree/b.txt"));
}

// Guards against hidden and system rules that show what they should hide, or raise events they should not.
TEST_F(FileViewTest, HiddenFilterAndFolderRules)
{
    write("tree/.secret");
    mkdir("tree/.cache");
    write("tree/note.txt");
    mkdir("tree/Docs");
    write("tree/listed.log");
    {
        QFile list(path("tree/.hidden"));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write("listed.log\n");
    }
    showAt(path("tree"));
    EXPECT_EQ(names(), (QStringList{"Docs", "note.txt"}));
    EXPECT_FALSE(events.contains("BeforeAddItem .secret"));
    EXPECT_TRUE(events.contains("BeforeAddItem .cache")); // asked, then left out
    EXPECT_FALSE(eventsLike({"AfterAddItem 3"}).size());

    view->setAllowHiddenFiles(true);
    view->paintList();
    EXPECT_EQ(view->itemCount(), 6);
    EXPECT_TRUE(view->model().item(indexOf(".secret")).ghosted);
    EXPECT_TRUE(view->model().item(indexOf("listed.log")).ghosted);

    view->setFilter("*.TXT");
    view->paintList();
    EXPECT_EQ(names(), QStringList{"note.txt"}); // the filter hides folders too
    view->setFilter("");
    view->setShowFolders(false); // paints
    EXPECT_FALSE(names().contains("Docs"));
}

// Guards against the pattern language drifting: ? * # [list] [!list], case ignored, no list separators.
TEST(FileViewFilter, PatternLanguage)
{
    const struct
    {
        const char *name, *pattern;
        bool match;
    } cases[] = {{"a.txt", "*.txt", true},   {"A.TXT", "*.txt", true},  {"a.txt", "", true},
                 {"ab.txt", "?.txt", false}, {"a.txt", "?.txt", true},  {"f1.log", "f#.log", true},
                 {"fx.log", "f#.log", false}, {"b.c", "[a-c].c", true}, {"d.c", "[a-c].c", false},
                 {"d.c", "[!a-c].c", true},  {"a.txt", "*.txt;*.log", false}, {"a+b(1).txt", "a+b(1).txt", true}};
    for (const auto &c : cases)
        EXPECT_EQ(FileView::matchesFilter(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
}

// Guards against an empty or missing folder left without its message, or a cancelled paint that clears.
TEST_F(FileViewTest, MessagesAndCancelledPaints)
{
    mkdir("empty");
    showAt(path("empty"));
    EXPECT_EQ(view->messageText(), "There are no items to show in this folder.");
    EXPECT_EQ(view->itemIndex(), 0);
    view->setPath(path("gone"));
    view->paintList();
    EXPECT_EQ(view->messageText(), "Folder '" + path("gone") + "' does not exist.");

    write("tree/a.txt");
    view->setPath(path("tree"));
    view->paintList();
    EXPECT_EQ(view->messageText(), "");
    QObject::connect(view.get(), &FileView::changedFolder, [](bool &cancel) { cancel = true; });
    events.clear();
    view->setPath(path("empty"));
    view->paintList();
    EXPECT_EQ(events, QStringList{"ChangedFolder"});
    EXPECT_EQ(names(), QStringList{"a.txt"});
}

// Guards against sorting by the shown text (sizes as text, folders mixed in) or a header that lies.
TEST_F(FileViewTest, SortsByHeaderBothWays)
{
    write("tree/b.txt", 9 * 1024);
    write("tree/a.txt", 10 * 1024);
    mkdir("tree/Zed");
    showAt(path("tree"));
    auto *tree = view->findChild<QTreeView *>("ListFilesDetails");
    auto clickHeader = [&](int section) {
        QHeaderView *h = tree->header();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(section) + 5, 5));
    };
    clickHeader(0);
    EXPECT_EQ(names(), (QStringList{"Zed", "a.txt", "b.txt"}));
    EXPECT_EQ(view->model().headerIcon(0), "SortDown");
    clickHeader(0);
    EXPECT_EQ(names(), (QStringList{"b.txt", "a.txt", "Zed"}));
    EXPECT_EQ(view->model().headerIcon(0), "SortUp");
    clickHeader(1);
    EXPECT_EQ(names(), (QStringList{"Zed", "b.txt", "a.txt"})); // 1 file, 9 KB, 10 KB
    EXPECT_EQ(view->model().headerIcon(0), "");
    EXPECT_EQ(view->model().headerIcon(1), "SortDown");

    // Sizes past twelve digits still sort as numbers.
    FileListModel model(&view->images16(), &view->images32());
    FileItem big, small;
    big.text[FileItem::SortedSize] = "2000000000000";
    small.text[FileItem::SortedSize] = "000000000009";
    model.add(big);
    model.add(small);
    model.sortBy(FileItem::SortedSize, false);
    EXPECT_EQ(model.item(1).text[FileItem::SortedSize], "000000000009");
}

// Guards against navigation that leaves its root, or virtual roots that list the wrong things.
TEST_F(FileViewTest, NavigationAndVirtualRoots)
{
    write("docs/letter.txt");
    mkdir("data/Sub/Deep");
    mkdir("database/X");
    showAt("my documents");
    EXPECT_EQ(view->path(), path("docs"));
    EXPECT_EQ(names(), QStringList{"letter.txt"});
    view->goUp();
    EXPECT_EQ(view->path(), path("docs"));

    view->setPathRoot(path("data"));
    view->setPath(path("data/Sub"));
    view->goUp();
    EXPECT_EQ(view->path(), path("data"));
    view->goUp();
    EXPECT_EQ(view->path(), path("data"));
    view->setPath(path("database/X"));
    view->goUp(); // whole components: database is not inside data
    EXPECT_EQ(view->path(), path("database/X"));
    view->setLimitToRoot(false);
    view->setPath(path("data"));
    view->goUp();
    EXPECT_EQ(view->path(), root);

    const qint64 before = view->totalSize().toLongLong();
    view->setPathRoot("My Computer");
    EXPECT_EQ(names(), (QStringList{"Data (" + path("vol") + ")", "(" + path("usb") + ")"}));
    EXPECT_EQ(view->model().item(1).text[FileItem::RealName], path("vol"));
    EXPECT_EQ(view->model().item(1).smallIcon, "Local Disk");
    EXPECT_EQ(view->totalSize().toLongLong(), before);
    view->setPath({});
    view->goUp(); // empty path, empty entry: My Folders
    EXPECT_EQ(view->path(), "My Folders");
}

// Guards against My Folders asked every time, unavailable entries dropped, or going up that loses the way back.
TEST_F(FileViewTest, MyFoldersAskedOnceAndGoingUpReturns)
{
    write("proj/Plan/a.txt");
    myFolders = {path("proj"), path("missing")};
    showAt("My Folders");
    EXPECT_EQ(events.count("NeedMyFolders"), 1);
    EXPECT_EQ(names(), (QStringList{"proj", path("missing") + " (Unavailable)"}));
    EXPECT_EQ(view->model().item(2).smallIcon, "FolderUnavailable");
    view->paintList();
    EXPECT_EQ(events.count("NeedMyFolders"), 1);

    view->setItemIndex(1);
    view->setItemSelected(true);
    view->openItems();
    EXPECT_EQ(view->path(), path("proj"));
    EXPECT_EQ(names(), QStringList{"Plan"});
    view->goUp();
    EXPECT_EQ(view->path(), "My Folders");
    view->refresh(); // asks again
    EXPECT_EQ(events.count("NeedMyFolders"), 2);
}

// Guards against a dangling link or a link loop listed twice, and a name that is not UTF-8 left out.
TEST_F(FileViewTest, HostileEntriesAreListedOnceEach)
{
    write("tree/plain.txt");
    mkdir("tree/Sub");
    ASSERT_TRUE(QFile::link(path("tree/nowhere"), path("tree/dangling")));
    ASSERT_TRUE(QFile::link(path("tree/loop-b"), path("tree/loop-a")));
    ASSERT_TRUE(QFile::link(path("tree/loop-a"), path("tree/loop-b")));
    ASSERT_TRUE(QFile::link(path("tree/Sub"), path("tree/SubLink")));
    // A name in Latin-1, not valid UTF-8.
    const QByteArray latin1 = QFile::encodeName(path("tree/")) + "caf\xe9.txt";
    {
        QFile f;
        ASSERT_TRUE(f.open(::fopen(latin1.constData(), "w"), QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
    }
    view->setAllowSystemFiles(true); // links that lead nowhere are shown as system entries
    showAt(path("tree"));
    QStringList listed = names();
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"Sub", "SubLink", "caf\uFFFD.txt", "dangling", "loop-a", "loop-b", "plain.txt"}));
    // Folders first, then files, then links to folders.
    EXPECT_EQ(names().first(), "Sub");
    EXPECT_EQ(names().last(), "SubLink");
    ::unlink(latin1.constData());
}

// Guards against a long listing that the views lay out again at every turn, an added item the host cannot address at
// once, or a sorted list whose late items miss their places.
TEST_F(FileViewTest, ALongListingReachesTheViewsInAFewSteps)
{
    const int files = 1500;
    for (int i = 0; i < files; ++i)
        write(QStringLiteral("long/f%1.txt").arg(i, 4, 10, QLatin1Char('0')), 1 + (i * 37) % 500);
    QString adding;
    int misaddressed = 0;
    QObject::connect(view.get(), &FileView::beforeAddItem, [&](bool &, QString &f) { adding = QFileInfo(f).fileName(); });
    QObject::connect(view.get(), &FileView::afterAddItem, [&](qint32 &i) {
        if (view->model().item(i).text[FileItem::Name] != adding)
            ++misaddressed;
    });
    QSignalSpy inserted(&view->model(), &QAbstractItemModel::rowsInserted);
    QAbstractItemModelTester tester(const_cast<FileListModel *>(&view->model()));
    showAt(path("long"));
    EXPECT_EQ(view->itemCount(), files);
    EXPECT_EQ(view->currentView()->model()->rowCount(), files);
    EXPECT_EQ(misaddressed, 0);
    EXPECT_LE(inserted.size(), 4); // steps that double
    QStringList listed = names();
    listed.sort();
    EXPECT_EQ(listed.first(), "f0000.txt");
    EXPECT_EQ(listed.last(), "f1499.txt");
    EXPECT_EQ(listed.removeDuplicates(), 0);

    // Sorted by size, a new listing puts every item in its place.
    emit view->findChild<QTreeView *>("ListFilesDetails")->header()->sectionClicked(1);
    inserted.clear();
    view->paintList();
    ASSERT_EQ(view->itemCount(), files);
    EXPECT_LE(inserted.size(), 4);
    int outOfOrder = 0;
    for (int i = 2; i <= files; ++i)
        if (view->model().item(i - 1).text[FileItem::SortedSize] > view->model().item(i).text[FileItem::SortedSize])
            ++outOfOrder;
    EXPECT_EQ(outOfOrder, 0);
    EXPECT_EQ(misaddressed, 0);
}
