/*
 * Records a machine's set-up outside the package: a logon entry in the "Database" section of the
 * settings store, and a shell script that registers the component libraries again. SetupLogonEntry
 * works only through SettingsStore, in slots 01 to 20, keeping its newest entry in slot 01.
 * registerScript builds the script text from libraries() and shellQuoted(), and WriteRegisterBatch
 * writes that text to disk. Each public step appends its outcome to the caller's report list and
 * returns false on failure.
 */
#include "tools/configure/setupentries.h"

#include "platform/settings/settingsstore.h"

#include <QDir>
#include <QSaveFile>

namespace hv::configure {

namespace {
// The slots run from 01 to 20.
constexpr int SlotCount = 20;
const QString Section = QStringLiteral("Database");

QString key(const char *name, int n)
{
    // Zero-padded to two digits: key("Description", 7) gives "Description07", and key("Server",
    // 20) gives "Server20".
    return QLatin1String(name) + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}
} // namespace

bool SetupEntries::SetupLogonEntry(const QString &server, const QString &name, const QString &description,
                                   QStringList &report, const QString &application)
{
    // A match is by description alone, trimmed and case-sensitive. Server and name are not
    // compared, and nothing is written.
    for (int n = 1; n <= SlotCount; ++n) {
        if (SettingsStore::getSetting(application, Section, key("Description", n), QString()).trimmed() == description) {
            report << QStringLiteral("Checked database entry for the logon screen called '%1'.").arg(description);
            return true;
        }
    }
    for (int n = 1; n <= SlotCount; ++n) {
        // A slot counts as free when its trimmed description is blank, even if a name or server is
        // still stored there; those get overwritten.
        if (!SettingsStore::getSetting(application, Section, key("Description", n), QString()).trimmed().isEmpty())
            continue;
        bool ok = true;
        if (n > 1) {
            // When n is 1, slot 01 was free and nothing moves. Otherwise the old 01 is copied into
            // the first free slot: with 01 and 03 used, it lands in 02.
            for (const char *field : {"Description", "Name", "Server"})
                ok = SettingsStore::saveSetting(application, Section, key(field, n),
                                                SettingsStore::getSetting(application, Section, key(field, 1), QString()))
                     && ok;
        }
        // Each save is called before "&& ok", so a failed write does not short-circuit the
        // remaining writes.
        ok = SettingsStore::saveSetting(application, Section, key("Description", 1), description) && ok;
        ok = SettingsStore::saveSetting(application, Section, key("Name", 1), name) && ok;
        ok = SettingsStore::saveSetting(application, Section, key("Server", 1), server) && ok;
        ok = SettingsStore::saveSetting(application, QStringLiteral("Logon"), QStringLiteral("LastLogonAs"),
                                        QStringLiteral("Administrator"))
             && ok;
        if (!ok) {
            // A store that cannot be written is a failed step, not a configured entry.
            report << QStringLiteral("ERROR: could not write the database entry for the logon screen called '%1'.")
                          .arg(description);
            return false;
        }
        report << QStringLiteral("Configure database entry for the logon screen called '%1'.").arg(description);
        return true;
    }
    // Reached only when all twenty slots have a description; nothing has been written.
    report << QStringLiteral("Too many database entries already to Configure a new one for the logon screen called '%1'.")
                  .arg(description);
    return false;
}

QStringList SetupEntries::libraries()
{
    // The script writes one line per library in this order.
    return {QStringLiteral("libHVlogonDBbusiness.so"), QStringLiteral("libHVlogonDBdata.so"),
            QStringLiteral("libHVCorvenaBusiness.so"), QStringLiteral("libHVCorvenaData.so"),
            QStringLiteral("libHVcontrols4.so"), QStringLiteral("libHVutility.so")};
}

QString SetupEntries::shellQuoted(const QString &text)
{
    QString quoted = text;
    // Inside single quotes the shell treats everything literally, so each quote closes the string,
    // adds an escaped quote and reopens it: it's becomes 'it'\''s'.
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString SetupEntries::registerScript(const QString &registerProgram, const QString &libraryFolder,
                                     const QString &registryFile)
{
    QString text;
    // An empty registry file leaves out the --registry option, so the registering program uses its
    // own default.
    const QString registry = registryFile.isEmpty() ? QString()
                                                    : QStringLiteral(" --registry ") + shellQuoted(registryFile);
    for (const QString &library : libraries())
        text += shellQuoted(registerProgram) + QStringLiteral(" -s") + registry + QLatin1Char(' ')
                + shellQuoted(QDir(libraryFolder).filePath(library)) + QLatin1Char('\n');
    return text;
}

bool SetupEntries::WriteRegisterBatch(const QString &folder, const QString &registerProgram,
                                      const QString &libraryFolder, QStringList &report, const QString &registryFile)
{
    const QString path = QDir(folder).filePath(QStringLiteral("RegisterDLLs.sh"));
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves no partial script.
    QSaveFile file(path);
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (ok) {
        file.write(registerScript(registerProgram, libraryFolder, registryFile).toUtf8());
        ok = file.commit();
    }
    if (ok)
        QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    if (!ok) {
        report << QStringLiteral("ERROR: could not write the batch file to restore registry settings");
        // Both outcomes add two lines: the message, then the script's path.
        report << path;
        return false;
    }
    report << QStringLiteral("Created batch file to restore registry settings if needed");
    report << path;
    return true;
}

} // namespace hv::configure
