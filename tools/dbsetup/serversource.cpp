/*
 * Registers a PostgreSQL system data source through OdbcInstaller from a ServerSource's host,
 * port, database and SSL mode. problem validates those fields and returns the first complaint, or
 * an empty string. apply repeats that check and compares the attributes it would write with those
 * of an existing source of the same name. It writes only when a value differs. Because the
 * installer needs the system odbc.ini to exist, apply first creates an empty one when its path is
 * known but the file is missing.
 */
#include "tools/dbsetup/serversource.h"

#include "platform/odbc/odbcinstaller.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <stdexcept>

namespace hv::dbsetup {

using odbc::OdbcInstaller;

namespace {

OdbcInstaller::Attributes attributesOf(const ServerSource &s)
{
    // Description is derived from the host. The cursor settings are part of the wanted set, so
    // apply's comparison counts a source without them as changed.
    return {{QStringLiteral("Description"), QStringLiteral("Corvena on %1").arg(s.host)},
            {QStringLiteral("Servername"), s.host},
            {QStringLiteral("Port"), s.port},
            {QStringLiteral("Database"), s.database},
            {QStringLiteral("SSLmode"), s.sslMode},
            // The driver fetches through a cursor, a thousand rows at a time,
            // instead of holding a whole list in its memory.
            {QStringLiteral("UseDeclareFetch"), QStringLiteral("1")},
            {QStringLiteral("Fetch"), QStringLiteral("1000")}};
}

// Host names and database names as PostgreSQL takes them; nothing that the
// ini file or a connection string would read as a separator.
bool plainValue(const QString &value)
{
    // Rejects empty, all-space and padded values: " db1" fails even though it trims to a valid
    // name.
    if (value.trimmed().isEmpty() || value != value.trimmed())
        return false;
    for (const QChar c : value)
        if (c.unicode() < 32 || QStringLiteral("[]{};=\\\"'").contains(c))
            return false;
    return true;
}

} // namespace

QString ServerSource::problem() const
{
    static const QStringList modes = {QStringLiteral("prefer"), QStringLiteral("require"),
                                      QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
    if (!plainValue(host))
        return QStringLiteral("The server needs a host name or address (--host).");
    if (!plainValue(database))
        return QStringLiteral("The server needs the name of its Corvena database (--database).");
    bool number = false;
    // toInt fails on "" and on "54x". "0" and "70000" parse, but fall outside 1 to 65535.
    const int p = port.toInt(&number);
    if (!number || p < 1 || p > 65535)
        return QStringLiteral("The port \"%1\" is not a port number.").arg(port);
    // The comparison is exact and case-sensitive, so "Require" is refused.
    if (!modes.contains(sslMode))
        return QStringLiteral("The SSL mode \"%1\" is not one of %2: a connection to another machine "
                              "uses TLS whenever the server offers it.")
            .arg(sslMode, modes.join(QStringLiteral(", ")));
    return {};
}

ServerSource::Outcome ServerSource::apply() const
{
    // apply throws rather than returning an outcome, so it never writes a source that problem
    // rejects.
    const QString refusal = problem();
    if (!refusal.isEmpty())
        throw std::runtime_error(refusal.toStdString());
    const auto wanted = attributesOf(*this);
    const bool exists = OdbcInstaller::dataSourceExists(name);
    if (exists) {
        const QString driver = OdbcInstaller::dataSourceAttribute(name, QStringLiteral("Driver"));
        const QString registered = OdbcInstaller::driverAttribute(driverName(), QStringLiteral("Driver"));
        // An existing source is reused only when its Driver is the driver name itself or the
        // library path registered for that driver. Any other driver throws before anything is
        // written.
        if (driver != driverName() && driver != registered)
            throw std::runtime_error(QStringLiteral("The data source \"%1\" exists already for the driver \"%2\"; "
                                                    "nothing was changed. Choose another name.")
                                         .arg(name, driver)
                                         .toStdString());
        bool same = true;
        // same stays true only when every wanted attribute reads back equal; in that case nothing
        // is written.
        for (const auto &[key, value] : wanted)
            same = same && OdbcInstaller::dataSourceAttribute(name, key) == value;
        if (same)
            return Outcome::AlreadyPresent;
    }
    // The installer writes a system data source only into an odbc.ini that exists.
    const QString systemIni = OdbcInstaller::dataSourceFiles().value(1);
    if (!systemIni.isEmpty() && !QFileInfo::exists(systemIni)) {
        QFile file(systemIni);
        // Opening write-only creates the empty file; it is closed when file leaves scope.
        if (!file.open(QIODevice::WriteOnly))
            throw std::runtime_error(QStringLiteral("The file %1 cannot be made: %2 (a system data source is "
                                                    "written by root, for example with sudo).")
                                         .arg(systemIni, file.errorString())
                                         .toStdString());
    }
    try {
        // The same call writes a new source and rewrites a changed one. An InstallerError is
        // thrown again as std::runtime_error with a hint about root rights.
        OdbcInstaller::addDataSource(driverName(), name, wanted, OdbcInstaller::Scope::System);
    } catch (const odbc::InstallerError &e) {
        throw std::runtime_error(QStringLiteral("The system data source \"%1\" could not be written: %2 (a system "
                                                "data source is written by root, for example with sudo).")
                                     .arg(name, QString::fromUtf8(e.what()))
                                     .toStdString());
    }
    return exists ? Outcome::Changed : Outcome::Added;
}

} // namespace hv::dbsetup
