#include "controls/shell/fileviewlogic.h"
#include "controls/shell/tests/shellfixture.h"

#include <QFile>

#include <gtest/gtest.h>

namespace hv::controls::shell::test {
namespace {

using Logic = FileViewLogic;

class FileViewLogicTest : public ShellTest
{
protected:
    // The names a listing of `folder` adds, each marked "/" when it is added as a folder.
    QStringList order(const QString &folder) const
    {
        const QList<shellfs::FileEntry> entries = shellfs::folderEntries(path(folder));
        QStringList out;
        for (const Logic::Listed &l : logic.listingOrder(entries))
            out << l.entry->name + (l.asFolder ? "/" : "");
        return out;
    }

    Logic logic;
};

// Guards against a listing that mixes folders into the files, lists an entry
// twice, follows or drops a link to a folder, or ignores the filter and the
// folders setting.
TEST_F(FileViewLogicTest, ListingOrderFoldersFilesThenFolderLinks)
{
    write("list/b.txt");
    write("list/a.doc");
    mkdir("list/Sub");
    mkdir("list/Other");
    ASSERT_TRUE(QFile::link(path("list/Sub"), path("list/ToSub")));
    ASSERT_TRUE(QFile::link(path("list/b.txt"), path("list/ToFile")));

    QStringList all = order("list");
    ASSERT_EQ(all.size(), 6);
    // Within a pass the file system's order stands: compare the passes as sets.
    const auto sorted = [](QStringList l) {
        l.sort();
        return l;
    };
    EXPECT_EQ(sorted(all.mid(0, 2)), (QStringList{"Other/", "Sub/"}));
    EXPECT_EQ(sorted(all.mid(2, 3)), (QStringList{"ToFile", "a.doc", "b.txt"}));
    EXPECT_EQ(all.mid(5), QStringList{"ToSub"}); // shown as a file item, never entered

    logic.settings.filter = "*.TXT";
    EXPECT_EQ(order("list"), QStringList{"b.txt"});
    logic.settings.filter = "?ub";
    EXPECT_EQ(order("list"), QStringList{"Sub/"});

    logic.settings.filter.clear();
    logic.settings.showFolders = false;
    EXPECT_EQ(sorted(order("list")), (QStringList{"ToFile", "a.doc", "b.txt"}));
}

// Guards against an Up that leaves the root it is limited to (also by a
// shared prefix), climbs above My Documents, or loses the way back from a
// My Folders entry.
TEST_F(FileViewLogicTest, UpStopsAtTheRoot)
{
    const QString docs = path("docs");
    struct Case
    {
        QString root;
        bool limit;
        QString from;
        std::optional<QString> to;
    };
    const Case cases[] = {
        {"/data", true, "/data/a/b", QString("/data/a")},
        {"/data", true, "/data/a", QString("/data")},
        {"/data", true, "/data", std::nullopt},
        {"/dat", true, "/data/a", std::nullopt}, // "/data" is not inside "/dat"
        {"/dat", false, "/data/a", QString("/data")},
        {"/data", false, "/data", QString("/")},
        {"My Computer", true, "/mnt/x", QString("/mnt")},
        {"my computer", true, "My Computer", QString("my computer")}, // a virtual root goes to the root
        {"My Documents", true, docs, std::nullopt},
        {"My Documents", true, docs + "/Letters", docs},
        {"My Folders", true, "/projects/one", QString("My Folders")}, // the entry goes back to the list
        {"My Folders", true, "/projects/one/deeper", QString("/projects/one")},
    };
    for (const Case &c : cases) {
        logic.settings.pathRoot = c.root;
        logic.settings.limitToRoot = c.limit;
        EXPECT_EQ(logic.upTarget(c.from, "/projects/one", docs), c.to)
            << qPrintable(c.root) << " from " << qPrintable(c.from);
    }
    // Real paths compare exactly: a My Folders entry in another case is a plain folder.
    logic.settings.pathRoot = "My Folders";
    EXPECT_EQ(logic.upTarget("/Projects/One", "/projects/one", docs), QString("/Projects"));
}

// Guards against hidden or system entries let in against the settings, or kept out with them.
TEST_F(FileViewLogicTest, AttributesLetInAsTheSettingsSay)
{
    using namespace shellfs::attr;
    struct Case
    {
        bool hidden, system;
        int attributes;
        bool allowed;
    };
    const Case cases[] = {
        {false, false, 0, true},           {false, false, ReadOnly | Directory, true},
        {false, false, Hidden, false},     {true, false, Hidden, true},
        {false, false, System, false},     {false, true, System, true},
        {true, false, Hidden | System, false}, {true, true, Hidden | System, true},
    };
    for (const Case &c : cases) {
        logic.settings.allowHidden = c.hidden;
        logic.settings.allowSystem = c.system;
        EXPECT_EQ(logic.attributesAllowed(c.attributes), c.allowed) << c.hidden << c.system << c.attributes;
    }
}

// Guards against a change check that takes a link to a folder for a folder,
// a dangling link for a gone file, or a drive's root for a gone item.
TEST_F(FileViewLogicTest, WhatAListedPathIsNow)
{
    write("now/file");
    mkdir("now/folder");
    ASSERT_TRUE(QFile::link(path("now/folder"), path("now/to-folder")));
    ASSERT_TRUE(QFile::link(path("now/missing"), path("now/dangling")));
    EXPECT_EQ(Logic::nowAt(path("now/file")), Logic::Now::File);
    EXPECT_EQ(Logic::nowAt(path("now/folder")), Logic::Now::Folder);
    EXPECT_EQ(Logic::nowAt(path("now/to-folder")), Logic::Now::File);
    EXPECT_EQ(Logic::nowAt(path("now/dangling")), Logic::Now::File);
    EXPECT_EQ(Logic::nowAt(path("now/missing")), Logic::Now::Gone);
    EXPECT_EQ(Logic::nowAt(path("vol")), Logic::Now::Folder);
    EXPECT_EQ(Logic::nowAt(path("usb")), Logic::Now::Drive); // a volume without its folder
}

} // namespace
} // namespace hv::controls::shell::test
