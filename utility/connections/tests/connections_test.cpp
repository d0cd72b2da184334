/*
 * Tests the connections file format and the manager together. Each test takes its own product name
 * from product(), so each works on a separate file in the user's data folder. Files are prepared
 * with writeFile or serialize and checked with readFile and parse. ScriptView replaces the modal
 * dialog: ShowDialog calls its runModal, which runs the test's script of dialog steps against the
 * live manager and then returns. Cases that could hang or exhaust memory run inside test::inChild,
 * and their result is compared as an optional string.
 */
#include "utility/connections/connectionsfile.h"
#include "utility/connections/connectionsmanager.h"

#include "platform/gui/desktop.h"
#include "platform/values/dates.h"
#include "platform/values/variantarray.h"
#include "platform/values/conversion.h"
#include "testsupport/inchild.h"
#include "utility/computer/computerinfo.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

using namespace hv;
using namespace hv::utility;

namespace {

QByteArray hex(const char *text)
{
    // Spaces are stripped so byte strings can be written in readable groups.
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// The example file: N = 1, LastConnection 1, LastUsername "ab", date 0, slot 1 = A, D, S.
const QByteArray kExample = hex("02 00 00 00 01 00 00 00 01 00 00 00 02 00 61 62 00 00 00 00 00 00 00 00 00 00 00 00"
                                " 00 00 00 00 00 00 01 00 41 01 00 44 01 00 53");

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file reads as empty bytes, so a missing save fails the comparison
    // instead of crashing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // On a failed open, ASSERT returns from this helper only; the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A product of the test's own, so tests never share a file.
QString product(const char *name)
{
    // One counter is shared by all names, so each call gets the next number and no two calls give
    // the same product.
    static int counter = 0;
    return QStringLiteral("%1%2").arg(QString::fromUtf8(name)).arg(++counter);
}

// Runs a script in place of the modal dialog.
struct ScriptView : ConnectionsManagerView
{
    std::function<void()> script;
    bool closed = false;
    void runModal() override
    {
        // Reset on each run so that closed reflects only the latest ShowDialog.
        closed = false;
        // Without a script the modal run returns at once, as if the dialog were closed.
        if (script)
            script();
    }
    void closeModal() override { closed = true; }
    void refresh() override {}
};

ConnectionsData threeSlots()
{
    ConnectionsData data;
    // Slot 0 is empty, followed by three named slots, and slot 2 has no server. Tests trim or free
    // slots starting from this base.
    data.records = {ConnectionRecord{},
                  {QStringLiteral("One"), QStringLiteral("D1"), QStringLiteral("S1")},
                  {QStringLiteral("Two"), QStringLiteral("D2"), QString()},
                  {QStringLiteral("Main"), QStringLiteral("D3"), QStringLiteral("S3")}};
    return data;
}

} // namespace

// Guards against a layout that drifts from the file's fixed bytes, either way.
TEST(ConnectionsFile, ExampleReadsAndWritesByteForByte)
{
    ConnectionsData data;
    ASSERT_EQ(connectionsfile::parse(kExample, data), connectionsfile::ParseResult::Ok);
    EXPECT_EQ(data.ConnectionCount, 1);
    EXPECT_EQ(data.LastConnection, 1);
    EXPECT_EQ(data.LastUsername, QStringLiteral("ab"));
    EXPECT_EQ(data.LastConnectionDate, 0.0);
    ASSERT_EQ(data.records.size(), 2);
    EXPECT_EQ(data.records[0], ConnectionRecord{});
    EXPECT_EQ(data.records[1], (ConnectionRecord{QStringLiteral("A"), QStringLiteral("D"), QStringLiteral("S")}));
    // Serializing the parsed data must give the same bytes back.
    EXPECT_EQ(connectionsfile::serialize(data), kExample);

    // Through the manager and the file itself.
    ConnectionsManager manager;
    manager.ProductName = product("Example");
    manager.Init();
    writeFile(manager.filePath(), kExample);
    manager.ReadData();
    EXPECT_EQ(manager.data(), data);
    // The file is removed so that the comparison below proves SaveData wrote it anew.
    QFile::remove(manager.filePath());
    manager.SaveData();
    EXPECT_EQ(readFile(manager.filePath()), kExample);
    // None of the group or other read and write bits may be set.
    EXPECT_EQ(QFileInfo(manager.filePath()).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup
                                                             | QFile::WriteOther),
              QFile::Permissions());
    // Cp1252 texts keep their one byte per character.
    manager.data().LastUsername = QStringLiteral("Jos\u00e9\u20ac");
    manager.SaveData();
    ConnectionsData back;
    ASSERT_EQ(connectionsfile::parse(readFile(manager.filePath()), back), connectionsfile::ParseResult::Ok);
    EXPECT_EQ(back.LastUsername, QStringLiteral("Jos\u00e9\u20ac"));
}

// Guards against ConnectionsCreate trimming, appending or saving differently from the layout.
TEST(ConnectionsFile, ConnectionsCreateWritesTheLayout)
{
    ConnectionsManager manager;
    const QString name = product("Sales");
    // Spaces around each part are trimmed, and the result is 1 because the only entry lands in
    // slot 1.
    EXPECT_EQ(manager.ConnectionsCreate(Variant(name), Variant(QStringLiteral("Main , MAINDSN , srv1"))), 1);
    EXPECT_EQ(readFile(connectionsfile::pathFor(name)),
              hex("02 00 00 00 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                  " 00 00 00 00 00 00 04 00 4d 61 69 6e 07 00 4d 41 49 4e 44 53 4e 04 00 73 72 76 31"));

    // Added after slot N; a text that starts with "," adds nothing.
    VariantArray two = VariantArray::fromList(
        {Variant(QStringLiteral("A,D1,S1")), Variant(QStringLiteral("B")), Variant(QStringLiteral(",X,Y"))});
    // Two elements become slots 2 and 3 and the third is refused, so the highest slot is 3.
    EXPECT_EQ(manager.ConnectionsCreate(Variant(name), Variant(two), Variant(QStringLiteral("ann"))), 3);
    ConnectionsData data;
    ASSERT_EQ(connectionsfile::parse(readFile(connectionsfile::pathFor(name)), data), connectionsfile::ParseResult::Ok);
    EXPECT_EQ(data.LastUsername, QStringLiteral("ann"));
    EXPECT_EQ(data.records[2], (ConnectionRecord{QStringLiteral("A"), QStringLiteral("D1"), QStringLiteral("S1")}));
    EXPECT_EQ(data.records[3], (ConnectionRecord{QStringLiteral("B"), QString(), QString()}));

    // Overwrite with an empty array leaves only slot 0.
    EXPECT_EQ(manager.ConnectionsCreate(Variant(name), Variant(VariantArray()), Variant::missing(), Variant(true)), 0);
    ASSERT_EQ(connectionsfile::parse(readFile(connectionsfile::pathFor(name)), data), connectionsfile::ParseResult::Ok);
    EXPECT_EQ(data.records.size(), 1);
}

// Guards against the last connection being taken past the list, or a chosen "none" read as a slot.
TEST(ConnectionsFile, LastConnectionAsTheRuleSays)
{
    struct Case
    {
        qint32 last;
        bool freeSlot2;
        qint32 slot;
        const char *conName;
    };
    // Traced with N = 2: last 5 is clamped to 2, "Two"; last 0 becomes 1, "One"; last -1 stays -1
    // with no name; last 2 with slot 2 freed returns 2 with an empty name; last 1 gives "One".
    const Case cases[] = {{5, false, 2, "Two"}, {0, false, 1, "One"}, {-1, false, -1, ""}, {2, true, 2, ""},
                          {1, false, 1, "One"}};
    for (const Case &c : cases) {
        ConnectionsData data = threeSlots();
        // Dropping slot 3 leaves N = 2 for every case.
        data.records.removeLast();
        if (c.freeSlot2)
            data.records[2] = {};
        data.LastConnection = c.last;
        data.LastUsername = QStringLiteral("bob");
        const QString name = product("Last");
        writeFile(connectionsfile::pathFor(name), connectionsfile::serialize(data));
        ConnectionsManager manager;
        Variant conName, dsn, server, user;
        EXPECT_EQ(manager.GetLastConnection(Variant(name), conName, dsn, server, user), c.slot) << c.last;
        EXPECT_EQ(conName.toString(), QString::fromUtf8(c.conName)) << c.last;
        // The remembered user is handed back in every case, whatever slot was chosen.
        EXPECT_EQ(user.toString(), QStringLiteral("bob"));
    }
    // No file: nothing chosen, and the user who runs the program.
    ConnectionsManager manager;
    // conName starts as "x" to show that it gets cleared.
    Variant conName(QStringLiteral("x")), dsn, server, user;
    EXPECT_EQ(manager.GetLastConnection(Variant(product("None")), conName, dsn, server, user), 0);
    EXPECT_EQ(conName.toString(), QString());
    EXPECT_EQ(user.toString(), computer::username());
}

// Guards against a damaged or hostile file yielding partial garbage or a huge allocation.
TEST(ConnectionsFile, DamagedFilesReadAsEmpty)
{
    QList<QByteArray> files;
    // Prefixes of the example file, from empty up to one byte short of the whole, each ending
    // inside some field.
    for (int length : {0, 3, 10, 13, 15, 20, 26, 30, 42})
        files.append(kExample.left(length));
    QByteArray twoBillion = kExample;
    twoBillion.replace(4, 4, hex("00 94 35 77")); // 2 000 000 000 records announced
    files.append(twoBillion);
    QByteArray negative = kExample;
    // A negative count fails the count check.
    negative.replace(4, 4, hex("ff ff ff ff"));
    files.append(negative);
    QByteArray longName = kExample;
    longName.replace(12, 2, hex("ff ff")); // a user name longer than the file
    files.append(longName);

    for (const QByteArray &bytes : files) {
        const QString name = product("Damaged");
        writeFile(connectionsfile::pathFor(name), bytes);
        ConnectionsManager manager;
        manager.ProductName = name;
        manager.Init();
        manager.data().Reserved = 7;
        manager.ReadData();
        // Every case leaves only slot 0, no last connection and no user name.
        EXPECT_EQ(manager.data().highestSlot(), 0) << bytes.toHex().constData();
        EXPECT_EQ(manager.data().LastConnection, 0);
        EXPECT_EQ(manager.data().LastUsername, QString());
        Variant conName, dsn, server, user;
        EXPECT_EQ(manager.GetLastConnection(Variant(name), conName, dsn, server, user), 0);
    }

    // Another version: an empty list; the next write is version 2.
    QByteArray version1 = kExample;
    // Only the version field changes, which makes the file another format version.
    version1[0] = 1;
    const QString name = product("Version");
    writeFile(connectionsfile::pathFor(name), version1);
    ConnectionsManager manager;
    EXPECT_EQ(manager.ConnectionsCreate(Variant(name), Variant(QStringLiteral("N,D,S"))), 1);
    // The rewritten file carries the current version, not the one that was read.
    EXPECT_EQ(readFile(connectionsfile::pathFor(name)).left(4), hex("02 00 00 00"));
}

// Guards against a connections file that is a FIFO hanging the logon, or a link to a device growing memory without end.
TEST(ConnectionsFile, OnlyARegularFileIsRead)
{
    const QString fifoProduct = product("Fifo");
    const QString fifo = connectionsfile::pathFor(fifoProduct);
    QDir().mkpath(QFileInfo(fifo).absolutePath());
    // A FIFO would block a plain open until some writer appeared.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zeroProduct = product("Zero");
    // Reading /dev/zero never ends, so a read without a limit would keep growing memory.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), connectionsfile::pathFor(zeroProduct)));
    const QString linkProduct = product("Linked");
    const QString target = connectionsfile::pathFor(product("Target"));
    writeFile(target, kExample);
    // A symlink to a regular file is still followed and read.
    ASSERT_TRUE(QFile::link(target, connectionsfile::pathFor(linkProduct)));

    const auto outcome = [](const QString &name) {
        return test::inChild([&] {
            ConnectionsManager manager;
            Variant conName, dsn, server, user;
            const qint32 slot = manager.GetLastConnection(Variant(name), conName, dsn, server, user);
            return QStringLiteral("%1 %2 %3").arg(slot).arg(manager.data().highestSlot()).arg(cstr(conName));
        });
    };
    // Both refused files read as an empty list: slot 0, highest slot 0, and an empty name.
    EXPECT_EQ(outcome(fifoProduct), std::optional<QString>(QStringLiteral("0 0 ")));
    EXPECT_EQ(outcome(zeroProduct), std::optional<QString>(QStringLiteral("0 0 ")));
    // The linked file reads normally: slot 1, highest slot 1, name "A".
    EXPECT_EQ(outcome(linkProduct), std::optional<QString>(QStringLiteral("1 1 A")));
    // The FIFO itself is left in place.
    EXPECT_TRUE(QFileInfo(fifo).exists());
}

// Guards against a connections file others can read: it names the user's databases and user name.
TEST(ConnectionsFile, IsWrittenForItsOwnerOnly)
{
    const QString name = product("Mode");
    const QString path = connectionsfile::pathFor(name);
    writeFile(path, kExample);
    // Group and others start with read rights, so the check below shows that saving narrows them.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                                | QFileDevice::ReadOther));
    ConnectionsManager manager;
    ASSERT_EQ(manager.ConnectionsCreate(Variant(name), Variant(QStringLiteral("B,D,S"))), 2);
    struct stat st
    {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // Only the owner's read and write bits remain.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Guards against the product name reaching outside the data folder.
TEST(ConnectionsFile, ProductNameIsOneFileNameComponent)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Separators, a bare parent reference and a control character must all stay inside the data
    // folder.
    for (const char *name : {"../../etc/x", "a/b", "..", "tab\there"}) {
        const QFileInfo info(connectionsfile::pathFor(QString::fromUtf8(name)));
        EXPECT_EQ(QDir::cleanPath(info.absolutePath()), QDir::cleanPath(folder)) << name;
        EXPECT_TRUE(info.fileName().endsWith(QStringLiteral("_Connections.dat")));
    }
}

// Guards against SaveLastConnection writing for a case-only difference, or without a loaded file.
TEST(ConnectionsManagerTest, SaveLastConnectionWritesOnlyARealChange)
{
    gui::ScriptedDesktop desktop;
    desktop.setNow(QDateTime(QDate(2026, 5, 4), QTime(10, 30)));
    // The scripted desktop fixes now(), so the stored date is known in advance.
    gui::Desktop::install(&desktop);

    ConnectionsManager fresh;
    // Without Init the path stays empty, so nothing is written anywhere.
    EXPECT_EQ(fresh.SaveLastConnection(Variant(QStringLiteral("ann"))), 0);
    EXPECT_TRUE(fresh.filePath().isEmpty());

    const QString name = product("User");
    ConnectionsManager manager;
    manager.ConnectionsCreate(Variant(name), Variant(QStringLiteral("A,D,S")), Variant(QStringLiteral("Ann")));
    const QByteArray before = readFile(manager.filePath());
    // A case-only change leaves the file byte-identical.
    manager.SaveLastConnection(Variant(QStringLiteral("ANN")));
    EXPECT_EQ(readFile(manager.filePath()), before);
    manager.SaveLastConnection(Variant(QStringLiteral("bob")));
    ConnectionsData data;
    ASSERT_EQ(connectionsfile::parse(readFile(manager.filePath()), data), connectionsfile::ParseResult::Ok);
    EXPECT_EQ(data.LastUsername, QStringLiteral("bob"));
    EXPECT_EQ(data.LastConnectionDate, Date::fromParts(2026, 5, 4, 10, 30).toDouble());
    // The scripted desktop is removed so that later tests do not see the fixed time.
    gui::Desktop::install(nullptr);
}

// Guards against the dialog choosing, renaming, removing or refilling records wrongly.
TEST(ConnectionsManagerTest, DialogStepsKeepListAndSlotsTogether)
{
    const QString name = product("Dialog");
    writeFile(connectionsfile::pathFor(name), connectionsfile::serialize(threeSlots()));
    ConnectionsManager manager;
    ScriptView view;
    manager.setView(&view);
    // The tester checks the list model's signals and consistency on every change and fails at
    // once.
    QAbstractItemModelTester tester(&manager.list(), QAbstractItemModelTester::FailureReportingMode::Fatal);

    // The entry of the name handed in is chosen (letter case ignored); OK hands back its slot.
    view.script = [&] {
        // "Main" is slot 3, and the handed-in "main" matches it when case is ignored.
        ASSERT_EQ(manager.selectedRow(), manager.list().rowOfKey(3));
        EXPECT_EQ(manager.boxes[0], QStringLiteral("Main"));
        EXPECT_TRUE(manager.editEnabled && manager.removeEnabled && !manager.updateEnabled);
        manager.command(ConnectionsManager::OK);
    };
    Variant conName(QStringLiteral("main")), dsn, server;
    EXPECT_EQ(manager.ShowDialog(Variant(name), conName, dsn, server), 3);
    // OK closed the view through closeModal.
    EXPECT_TRUE(view.closed);
    EXPECT_EQ(conName.toString(), QStringLiteral("Main"));
    EXPECT_EQ(dsn.toString(), QStringLiteral("D3"));
    ConnectionsData data;
    ASSERT_EQ(connectionsfile::parse(readFile(manager.filePath()), data), connectionsfile::ParseResult::Ok);
    EXPECT_EQ(data.LastConnection, 3);

    // A case-only rename, removing slot 1 (a hole) and slot N (the list shrinks), and a new entry in the hole.
    view.script = [&] {
        manager.command(ConnectionsManager::Edit);
        EXPECT_TRUE(manager.editMode && !manager.listEnabled && manager.updateEnabled);
        manager.setBoxText(0, QStringLiteral("MAIN"));
        manager.command(ConnectionsManager::UpdateList);
        // The renamed entry now sorts first.
        EXPECT_EQ(manager.list().texts(), (QStringList{QStringLiteral("MAIN"), QStringLiteral("One"),
                                                       QStringLiteral("Two")}));
        manager.selectRow(manager.list().rowOfKey(1));
        manager.command(ConnectionsManager::Remove);
        manager.selectRow(manager.list().rowOfKey(3));
        manager.command(ConnectionsManager::Remove);
        // Removing slot 3 shrinks the list, while slot 1 stays as a hole.
        EXPECT_EQ(manager.data().highestSlot(), 2);
        EXPECT_TRUE(manager.data().records[1].ConName.isEmpty());
        manager.command(ConnectionsManager::AddNew);
        manager.setBoxText(0, QStringLiteral("  New one "));
        manager.setBoxText(1, QStringLiteral(" ND "));
        // The new entry fills hole 1 with trimmed texts, so no slot is appended.
        manager.command(ConnectionsManager::UpdateList);
        EXPECT_EQ(manager.data().records[1], (ConnectionRecord{QStringLiteral("New one"), QStringLiteral("ND"), {}}));
        EXPECT_EQ(manager.EditIndex, 1);
        manager.command(ConnectionsManager::OK);
    };
    manager.ShowDialog(Variant(name), conName, dsn, server);
    EXPECT_EQ(conName.toString(), QStringLiteral("New one"));
    ASSERT_EQ(connectionsfile::parse(readFile(manager.filePath()), data), connectionsfile::ParseResult::Ok);
    // The saved header counts slots 0 to 2 after the shrink.
    EXPECT_EQ(data.ConnectionCount, 2);
    EXPECT_EQ(data.LastConnection, 1);

    // The close box: nothing saved, the connection handed in stays; a later
    // SaveLastConnection writes the list as the dialog left it.
    view.script = [&] {
        manager.command(ConnectionsManager::AddNew);
        manager.setBoxText(0, QStringLiteral("Unsaved"));
        manager.command(ConnectionsManager::UpdateList);
        // Leaves as the close box would, with the new entry only in memory.
        manager.closedWithCloseBox();
    };
    const QByteArray before = readFile(manager.filePath());
    conName = QStringLiteral("Two");
    manager.ShowDialog(Variant(name), conName, dsn, server);
    // The name handed in comes back unchanged, not the one added in the dialog.
    EXPECT_EQ(conName.toString(), QStringLiteral("Two"));
    // Nothing was written by the dialog itself.
    EXPECT_EQ(readFile(manager.filePath()), before);
    manager.SaveLastConnection(Variant(QStringLiteral("someone else")));
    ASSERT_EQ(connectionsfile::parse(readFile(manager.filePath()), data), connectionsfile::ParseResult::Ok);
    // The unsaved entry was appended as slot 3, since no hole existed, and reached the file
    // through SaveLastConnection.
    EXPECT_EQ(data.records.value(3).ConName, QStringLiteral("Unsaved"));
}
