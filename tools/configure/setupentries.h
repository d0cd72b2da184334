#pragma once

#include <QString>
#include <QStringList>

namespace hv::configure {

// What an apply leaves on the machine besides the package and the data
// source: the logon screen's database entry and the registration script.
class SetupEntries
{
public:
    // The entry of the logon screen's database list ("Halvenor", section
    // "Database"): reports a present entry as checked; otherwise the new one
    // becomes entry 01 and the old 01 moves to the first free slot. False
    // when all twenty slots are in use. Each outcome adds one report line.
    static bool SetupLogonEntry(const QString &server, const QString &name, const QString &description,
                                QStringList &report, const QString &application = QStringLiteral("Halvenor"));

    // The six component libraries in the order the script registers them.
    static QStringList libraries();
    // The script's text: one "HVregister -s" line per library, paths quoted for the shell.
    static QString registerScript(const QString &registerProgram, const QString &libraryFolder,
                                  const QString &registryFile = {});
    // Writes RegisterDLLs.sh into folder through a temporary file. Adds the
    // report lines; false (with a line saying so) when it cannot be written.
    static bool WriteRegisterBatch(const QString &folder, const QString &registerProgram,
                                   const QString &libraryFolder, QStringList &report,
                                   const QString &registryFile = {});

    static QString shellQuoted(const QString &text);
};

} // namespace hv::configure
