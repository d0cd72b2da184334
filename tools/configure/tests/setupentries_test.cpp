/*
 * Tests SetupEntries against a settings store in a fresh sandbox folder for each SetUp call. The
 * entry helper fills all three fields of one slot, and stored reads one field back. Together they
 * check where a new logon entry lands, how descriptions are matched, and that a full list is left
 * alone. They also check that the registration script parses, survives awkward paths, registers
 * the components, and is reported as failed when it cannot be written.
 */
#include "tools/configure/setupentries.h"
#include "buildpaths.h"

#include "platform/component/componentregistry.h"
#include "platform/settings/settingsstore.h"
#include "testsupport/sandbox.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace hv::test {
namespace {

using configure::SetupEntries;

class SetupEntriesTest : public testing::Test
{
protected:
    // Calling this again inside a test points the store at a new empty folder, which gives each
    // case a clean start.
    void SetUp() override { qputenv("XDG_CONFIG_HOME", Sandbox::newFolder("config").toUtf8()); }
    // The name is derived from the trimmed description and the server from the slot number. That
    // lets a moved entry be recognised: old slot 1 gives "Name of Old 1" and "host01".
    static void entry(int n, const QString &description)
    {
        const QString nn = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        SettingsStore::saveSetting("Halvenor", "Database", "Description" + nn, description);
        SettingsStore::saveSetting("Halvenor", "Database", "Name" + nn, "Name of " + description.trimmed());
        SettingsStore::saveSetting("Halvenor", "Database", "Server" + nn, "host" + nn);
    }
    static QString stored(const char *key, int n)
    {
        // Yields the empty string when the key is absent.
        return SettingsStore::getSetting("Halvenor", "Database",
                                         QLatin1String(key) + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')), "");
    }
};

// Guards against an entry written into the wrong slot, an old entry lost, or a duplicate made.
TEST_F(SetupEntriesTest, LogonEntryPlacement)
{
    // No slots used means slot 01 is free and nothing moves. With 01 and 02 used, the first free
    // slot is 03. With 01 and 03 used, the gap at 02 is filled first.
    const struct
    {
        QList<int> used; // slots in use before
        int movedTo;     // where the old entry 01 goes, 0 none
    } cases[] = {{{}, 0}, {{1, 2}, 3}, {{1, 3}, 2}};
    for (const auto &c : cases) {
        // Resets the store so that the previous case's entries do not carry over.
        SetUp();
        for (int n : c.used)
            entry(n, QStringLiteral("Old %1").arg(n));
        QStringList report;
        ASSERT_TRUE(SetupEntries::SetupLogonEntry("box", "HVcorvena", "HVcorvena on box", report));
        EXPECT_EQ(report, QStringList{"Configure database entry for the logon screen called 'HVcorvena on box'."});
        EXPECT_EQ(stored("Description", 1), u"HVcorvena on box");
        EXPECT_EQ(stored("Name", 1), u"HVcorvena");
        EXPECT_EQ(stored("Server", 1), u"box");
        EXPECT_EQ(SettingsStore::getSetting("Halvenor", "Logon", "LastLogonAs", ""), u"Administrator");
        if (c.movedTo) {
            EXPECT_EQ(stored("Description", c.movedTo), u"Old 1");
            EXPECT_EQ(stored("Name", c.movedTo), u"Name of Old 1");
            EXPECT_EQ(stored("Server", c.movedTo), u"host01");
        }
        // A second apply finds the entry and changes nothing.
        report.clear();
        // The server and name differ but the description matches, so the entry is only checked and
        // slot 01 keeps "box".
        ASSERT_TRUE(SetupEntries::SetupLogonEntry("other", "X", "HVcorvena on box", report));
        EXPECT_EQ(report, QStringList{"Checked database entry for the logon screen called 'HVcorvena on box'."});
        EXPECT_EQ(stored("Server", 1), u"box");
    }
}

// Guards against blanks around a stored description making a second entry, and case being ignored.
TEST_F(SetupEntriesTest, DescriptionsCompareTrimmedAndByCase)
{
    entry(1, QStringLiteral("  HVcorvena on box  "));
    QStringList report;
    // The stored description has blanks around it, but it equals the new one once trimmed.
    ASSERT_TRUE(SetupEntries::SetupLogonEntry("box", "HVcorvena", "HVcorvena on box", report));
    EXPECT_TRUE(report.first().startsWith(u"Checked database entry"));
    report.clear();
    // Only the case differs, so this is a new entry.
    ASSERT_TRUE(SetupEntries::SetupLogonEntry("box", "HVcorvena", "HVCORVENA on box", report));
    EXPECT_TRUE(report.first().startsWith(u"Configure database entry"));
    // The old 01 moved to 02 with its blanks intact, because copying does not trim.
    EXPECT_EQ(stored("Description", 2), u"  HVcorvena on box  ");
}

// Guards against a full list being overwritten.
TEST_F(SetupEntriesTest, TwentyEntriesRefuse)
{
    for (int n = 1; n <= 20; ++n)
        entry(n, QStringLiteral("Entry %1").arg(n));
    QStringList report;
    EXPECT_FALSE(SetupEntries::SetupLogonEntry("box", "HVcorvena", "HVcorvena on box", report));
    EXPECT_EQ(report, QStringList{"Too many database entries already to Configure a new one for the logon screen "
                                  "called 'HVcorvena on box'."});
    // The refusal shifts nothing: every slot keeps its own description.
    for (int n = 1; n <= 20; ++n)
        EXPECT_EQ(stored("Description", n), QStringLiteral("Entry %1").arg(n));
}

// Guards against a script the shell cannot read, a path with blanks or quotes breaking it, or one
// that does not restore the registrations.
TEST_F(SetupEntriesTest, RegisterScriptRestoresRegistrations)
{
    // An apostrophe in the folder name puts shellQuoted to work on the registry path and the
    // script path.
    const QString folder = Sandbox::newFolder("it's a folder");
    const QString registry = folder + QStringLiteral("/hvcomponents.ini");
    QStringList report;
    ASSERT_TRUE(SetupEntries::WriteRegisterBatch(folder, QString::fromUtf8(hv::build::registerProgram()),
                                                 QString::fromUtf8(hv::build::libraryFolder()), report, registry));
    const QString script = folder + QStringLiteral("/RegisterDLLs.sh");
    EXPECT_EQ(report, (QStringList{"Created batch file to restore registry settings if needed", script}));
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // SkipEmptyParts drops the empty piece after the final newline, leaving one line per library.
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 6);
    // Index 4 is the fifth library in libraries(), the control library.
    EXPECT_TRUE(lines[4].contains(u"libHVcontrols4.so"));
    // The -n option only parses the script, so a quoting error fails here before anything runs.
    EXPECT_EQ(QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-n"), script}), 0);

    // The registry starts empty, so any registration found afterwards came from running the
    // script.
    EXPECT_TRUE(ComponentRegistry::readRegistry(registry).isEmpty());
    // -e: every line must succeed, the control library's too.
    EXPECT_EQ(QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-e"), script}), 0);
    QStringList progIds;
    // Program ids are lowered before comparing, so their case in the registry does not matter.
    for (const auto &r : ComponentRegistry::readRegistry(registry))
        progIds << r.progId.toLower();
    for (const char *id : {"hvlogondbbusiness.businessrules", "hvcorvenabusiness.businessrules",
                           "hvcorvenadata.datarules", "hvutility.mycomputer", "hvcontrols4.datalist"})
        EXPECT_TRUE(progIds.contains(QLatin1String(id))) << id;
}

// Guards against a failed write being reported as a created script.
TEST_F(SetupEntriesTest, UnwritableFolderIsReported)
{
    QStringList report;
    // The folder does not exist, so the open fails. No registry file is given, so the script would
    // have had no --registry option.
    EXPECT_FALSE(SetupEntries::WriteRegisterBatch(QStringLiteral("/nonexistent/folder"), "HVregister", "/lib", report));
    // Even the failure adds two lines: the error, then the path.
    ASSERT_EQ(report.size(), 2);
    EXPECT_TRUE(report.first().startsWith(u"ERROR: could not write the batch file"));
}

} // namespace
} // namespace hv::test
