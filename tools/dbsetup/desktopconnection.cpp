/*
 * Keeps a desktop's database login and its logon-window entry in the settings store. The
 * credentials go to the Database section of each application that applications() lists, with the
 * password only in ProtectedValue form. The logon list lives under a separate application as keys
 * numbered 01 to 20. stored reads back only from the first listed application. Every write goes
 * through save, which turns a failed write into std::runtime_error naming the settings file.
 */
#include "tools/dbsetup/desktopconnection.h"

#include "platform/settings/protectedvalue.h"
#include "platform/settings/settingsstore.h"

#include <stdexcept>

namespace hv::dbsetup {

namespace {

const QString kDatabase = QStringLiteral("Database");
// The logon window's list: application "Halvenor", entries 01 to 20.
const QString kLogonApplication = QStringLiteral("Halvenor");
constexpr int kEntries = 20;

// Gives two digits, zero-padded: 3 becomes "03" and 20 stays "20", matching the entry keys'
// suffixes.
QString number(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString entryValue(const QString &key, int n)
{
    return SettingsStore::getSetting(kLogonApplication, kDatabase, key + number(n));
}

void save(const QString &application, const QString &section, const QString &key, const QString &value)
{
    if (!SettingsStore::saveSetting(application, section, key, value))
        throw std::runtime_error(QStringLiteral("The settings file %1 cannot be written.")
                                     .arg(SettingsStore::fileOf(application))
                                     .toStdString());
}

} // namespace

QStringList DesktopConnection::applications()
{
    return {QStringLiteral("HVCorvena"), QStringLiteral("HVLogonDB")};
}

DesktopConnection::Credentials DesktopConnection::stored()
{
    // Only the first application is read; store writes the same values to each application.
    const QString application = applications().constFirst();
    Credentials c;
    c.uid = SettingsStore::getSetting(application, kDatabase, QStringLiteral("UID"));
    c.pwd = ProtectedValue::unprotect(SettingsStore::getSetting(application, kDatabase, QStringLiteral("PWD")));
    return c;
}

bool DesktopConnection::store(const Credentials &credentials)
{
    bool changed = false;
    for (const QString &application : applications()) {
        // Each application is compared and rewritten on its own, so one that already matches is
        // left alone. changed reports whether any write happened at all.
        if (SettingsStore::getSetting(application, kDatabase, QStringLiteral("UID")) != credentials.uid) {
            save(application, kDatabase, QStringLiteral("UID"), credentials.uid);
            changed = true;
        }
        const QString storedPwd = SettingsStore::getSetting(application, kDatabase, QStringLiteral("PWD"));
        bool same = false;
        try {
            // The stored text is opened and compared with the plain password; it is not compared
            // with a fresh protect() result. A value that is not in protected form counts as
            // different and is replaced.
            same = ProtectedValue::isProtected(storedPwd) && ProtectedValue::unprotect(storedPwd) == credentials.pwd;
        } catch (const std::exception &) {
            same = false; // another key's value: replaced by ours
        }
        if (!same) {
            save(application, kDatabase, QStringLiteral("PWD"), ProtectedValue::protect(credentials.pwd));
            changed = true;
        }
    }
    return changed;
}

QString DesktopConnection::addLogonEntry(const QString &description, const QString &dataSource, bool *ok)
{
    *ok = true;
    // A stored description equal to the given one after trimming means the entry is there already.
    // It is left unchanged, and *ok stays true.
    for (int n = 1; n <= kEntries; ++n)
        if (entryValue(QStringLiteral("Description"), n).trimmed() == description)
            return QStringLiteral("Checked database entry for the logon screen called '%1'.").arg(description);
    int free = 0;
    // The loop stops at the first blank description. With slots 01 and 04 blank, free is 1.
    for (int n = 1; n <= kEntries && free == 0; ++n)
        if (entryValue(QStringLiteral("Description"), n).trimmed().isEmpty())
            free = n;
    if (free == 0) {
        *ok = false;
        return QStringLiteral("Too many database entries already to Configure a new one for the logon screen called "
                              "'%1'.")
            .arg(description);
    }
    // The new entry goes first, where the logon window starts; the old first one moves to the free slot.
    if (free > 1)
        for (const QString &key : {QStringLiteral("Description"), QStringLiteral("Name"), QStringLiteral("Server")})
            save(kLogonApplication, kDatabase, key + number(free), entryValue(key, 1));
    // With free == 1, slot 01 was blank and is simply overwritten. With, for example, free == 5,
    // slot 01's Description, Name and Server were first copied to slot 05.
    save(kLogonApplication, kDatabase, QStringLiteral("Description01"), description);
    save(kLogonApplication, kDatabase, QStringLiteral("Name01"), dataSource);
    // The tiers run in the desktop's own process: the server is this machine.
    save(kLogonApplication, kDatabase, QStringLiteral("Server01"), QString());
    return QStringLiteral("Configure database entry for the logon screen called '%1'.").arg(description);
}

} // namespace hv::dbsetup
