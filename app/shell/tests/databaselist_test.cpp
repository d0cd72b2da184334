#include "app/shell/logon/databaselist.h"

#include "platform/settings/settingsstore.h"
#include "testsupport/sandbox.h"

#include <gtest/gtest.h>

using namespace hv;
using hv::shell::DatabaseList;

namespace {

class DatabaseListTest : public testing::Test
{
protected:
    void SetUp() override { qputenv("XDG_CONFIG_HOME", test::Sandbox::newFolder("config").toUtf8()); }

    static void store(int number, const QString &description, const QString &name, const QString &server = {})
    {
        const QString nn = DatabaseList::keyNumber(number);
        SettingsStore::saveSetting("Halvenor", "Database", "Description" + nn, description);
        SettingsStore::saveSetting("Halvenor", "Database", "Name" + nn, name);
        SettingsStore::saveSetting("Halvenor", "Database", "Server" + nn, server);
    }
    // The stored entries 01..20 as "NN:description/name/server" joined by commas.
    static QString stored()
    {
        QStringList out;
        for (int n = 1; n <= DatabaseList::SlotCount; ++n)
            for (const char *key : {"Description", "Name", "Server"})
                if (SettingsStore::value("Halvenor", "Database", key + DatabaseList::keyNumber(n))) {
                    const DatabaseList list([](const QString &) { return false; });
                    const auto e = list.storedEntry(n);
                    out << QStringLiteral("%1:%2/%3/%4").arg(DatabaseList::keyNumber(n), e.Description, e.Name, e.Server);
                    break;
                }
        return out.join(u',');
    }
    static bool noSource(const QString &) { return false; }
};

} // namespace

// Guards against gaps surviving a save and against the chosen entry not
// becoming 01, the entry preselected at the next start.
TEST_F(DatabaseListTest, SaveStoresDenseWithTheChosenEntryFirst)
{
    store(1, "Alpha", "A");
    store(3, "Beta", "B", "srv");
    store(7, "Gamma", "C");
    DatabaseList list(&noSource);
    list.LoadDatabaseList();
    ASSERT_EQ(list.items().size(), 3);
    EXPECT_EQ(list.currentItem(), 0);
    EXPECT_EQ(list.fields.Description, "Alpha");
    list.SaveDatabaseList();
    EXPECT_EQ(stored(), "01:Alpha/A/,02:Beta/B/srv,03:Gamma/C/");

    list.LoadDatabaseList();
    list.select(2);
    EXPECT_EQ(list.fields.Name, "C");
    list.SaveDatabaseList();
    EXPECT_EQ(stored(), "01:Gamma/C/,02:Alpha/A/,03:Beta/B/srv");
    EXPECT_EQ(list.panelText(), "Database: Gamma");
    EXPECT_FALSE(list.noEntry);
}

// Guards against an empty list that leaves a newcomer without a way in: the
// page opens in adding mode, and an added entry is stored.
TEST_F(DatabaseListTest, AnEmptyListOpensInAddingMode)
{
    DatabaseList list(&noSource);
    list.LoadCurrentEntry();
    EXPECT_TRUE(list.noEntry);
    list.LoadDatabaseList();
    EXPECT_TRUE(list.adding);
    EXPECT_TRUE(list.setupNeeded);
    EXPECT_FALSE(list.listEnabled);
    EXPECT_FALSE(list.saveEnabled);
    EXPECT_FALSE(list.removeEnabled);
    EXPECT_EQ(list.focusField, 0);

    list.fields = {"Office", "HVOffice", "projects.example.org"};
    EXPECT_EQ(list.UpdateList(), DatabaseList::Update::Done);
    EXPECT_TRUE(list.saveEnabled);
    EXPECT_TRUE(list.listEnabled);
    list.SaveDatabaseList();
    EXPECT_EQ(stored(), "01:Office/HVOffice/projects.example.org");
}

// Guards against the list rules of the page: an added entry takes the
// highest free slot but the first entry stays selected, unconfirmed edits are
// lost, a 21st entry is refused, removing the last entry disables saving.
TEST_F(DatabaseListTest, EditingAddingAndRemovingFollowTheSlotRules)
{
    store(1, "Alpha", "A");
    DatabaseList list(&noSource);
    list.LoadDatabaseList();
    list.AddEntry();
    list.fields = {"Beta", "B", ""};
    ASSERT_EQ(list.UpdateList(), DatabaseList::Update::Done);
    EXPECT_EQ(list.items().last().slot, 20);
    EXPECT_EQ(list.currentItem(), 0);

    list.select(0);
    list.fields.Description = "Alpha changed";
    list.fieldTyped();
    EXPECT_FALSE(list.listEnabled);
    list.CancelUpdate();
    EXPECT_EQ(list.fields.Description, "Alpha");
    EXPECT_TRUE(list.listEnabled);

    for (int n = 2; n <= 19; ++n) {
        list.AddEntry();
        list.fields = {QStringLiteral("E%1").arg(n), "X", ""};
        ASSERT_EQ(list.UpdateList(), DatabaseList::Update::Done) << n;
    }
    list.AddEntry();
    list.fields = {"One too many", "X", ""};
    EXPECT_EQ(list.UpdateList(), DatabaseList::Update::NoFreeSlot);
    EXPECT_TRUE(list.adding);

    DatabaseList single(&noSource);
    store(1, "Only", "O");
    for (int n = 2; n <= 20; ++n)
        SettingsStore::deleteSetting("Halvenor", "Database", "Description" + DatabaseList::keyNumber(n));
    single.LoadDatabaseList();
    single.RemoveEntry();
    EXPECT_TRUE(single.items().isEmpty());
    EXPECT_FALSE(single.saveEnabled);
    EXPECT_FALSE(single.removeEnabled);
}

// Guards against a data source name that would add items to the connection
// string: refused with a reason, the list unchanged.
TEST_F(DatabaseListTest, RefusesUnsafeDataSourceNames)
{
    DatabaseList list(&noSource);
    list.LoadDatabaseList();
    for (const char *name : {"HV;uid=sa", "HV{x}", "HV}", "a=b"}) {
        list.AddEntry();
        list.fields = {"Bad", QString::fromLatin1(name), ""};
        EXPECT_EQ(list.UpdateList(), DatabaseList::Update::Refused) << name;
        EXPECT_TRUE(list.refusal.contains("may not hold")) << name;
        EXPECT_TRUE(list.items().isEmpty());
    }
}

// Guards against a newcomer meeting an empty list although set-up registered
// the default data source: it becomes entry 01 on this machine.
TEST_F(DatabaseListTest, TheDefaultDataSourceBecomesTheFirstEntry)
{
    QStringList asked;
    DatabaseList list([&](const QString &name) {
        asked << name;
        return true;
    });
    list.LoadCurrentEntry();
    EXPECT_EQ(asked, QStringList{"HVCorvena"});
    EXPECT_FALSE(list.noEntry);
    EXPECT_EQ(list.selectedEntry().Name, "HVCorvena");
    EXPECT_TRUE(list.selectedEntry().Server.isEmpty());
    EXPECT_EQ(stored(), "01:Corvena on this computer/HVCorvena/");

    // An existing list is left alone.
    store(1, "Mine", "M");
    DatabaseList again([](const QString &) { return true; });
    again.LoadCurrentEntry();
    EXPECT_EQ(again.selectedEntry().Description, "Mine");
}
