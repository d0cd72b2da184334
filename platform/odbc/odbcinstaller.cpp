/*
 * Wraps the unixODBC installer calls that add, remove and read data sources in odbc.ini and driver
 * entries in odbcinst.ini. Writes first pass validateName and validateValues, and only then does
 * configure hand a zero-separated attribute list to SQLConfigDataSource. Any installer failure
 * becomes an InstallerError that carries the installer's queued messages. Reads go through
 * profileString after the config mode is set to both scopes, so a name is found in the user or the
 * system file. missingDatabaseFile combines a parsed connection string with those reads to find a
 * SQLite database file that is not there yet.
 */
#include "platform/odbc/odbcinstaller.h"

#include "platform/odbc/inirules.h"
#include "platform/odbc/connectionstring.h"

#include <QFileInfo>

#include <odbcinst.h>

namespace hv::odbc {

namespace {

// Joins up to eight queued installer records with "; " and stops at the first record number that
// does not return SQL_SUCCESS. With no records it uses a fixed sentence, so an InstallerError
// never carries empty text.
QString installerMessage()
{
    QString text;
    for (WORD record = 1; record <= 8; ++record) {
        DWORD code = 0;
        char message[SQL_MAX_MESSAGE_LENGTH] = {};
        WORD length = 0;
        if (SQLInstallerError(record, &code, message, sizeof message, &length) != SQL_SUCCESS)
            break;
        if (!text.isEmpty())
            text += QStringLiteral("; ");
        text += QString::fromUtf8(message);
    }
    return text.isEmpty() ? QStringLiteral("The ODBC installer refused the request") : text;
}

// Builds the list SQLConfigDataSource reads: each "key=value" ends in a zero byte, and one more
// zero ends the list. DSN always comes first, from name, and any DSN key in attributes is skipped,
// so the list names one source only. Example: "Sales" with {{"Database","/d.db"}} gives
// "DSN=Sales\0Database=/d.db\0\0".
QByteArray attributeList(const QString &name, const OdbcInstaller::Attributes &attributes)
{
    QByteArray list = "DSN=" + name.toUtf8();
    list.append('\0');
    for (const auto &a : attributes) {
        if (a.first.compare(QStringLiteral("DSN"), Qt::CaseInsensitive) == 0)
            continue;
        list += a.first.toUtf8() + '=' + a.second.toUtf8();
        list.append('\0');
    }
    list.append('\0');
    return list;
}

// Reads one key into a 4096-byte buffer with an empty default; n is the count of bytes returned,
// so a missing key and an empty value both come back as an empty QString.
QString profileString(const QString &section, const QString &key, const char *file)
{
    char buffer[4096] = {};
    const QByteArray s = section.toUtf8();
    const QByteArray k = key.toUtf8();
    const int n = SQLGetPrivateProfileString(s.constData(), k.constData(), "", buffer, sizeof buffer, file);
    return n > 0 ? QString::fromUtf8(buffer, n) : QString();
}

void validateName(const QString &name)
{
    // A blank or whitespace-only name is refused before the name rules are applied to its UTF-8
    // bytes.
    if (name.trimmed().isEmpty())
        throw InstallerError("A data source needs a name");
    const QByteArray utf8 = name.toUtf8();
    if (!ini::isHoldableName(std::string_view(utf8.constData(), size_t(utf8.size()))))
        throw InstallerError(
            QStringLiteral("The ODBC files cannot hold \"%1\" as a data source name").arg(name).toStdString());
}

// Refused here rather than stored changed (trimmed, cut) by the driver manager.
void validateValues(const OdbcInstaller::Attributes &attributes)
{
    // The first pair whose value fails is named by its key in the error; none of the pairs is
    // written.
    for (const auto &[key, value] : attributes) {
        const QByteArray k = key.toUtf8();
        const QByteArray v = value.toUtf8();
        if (!ini::isHoldableValue(std::string_view(k.constData(), size_t(k.size())),
                                  std::string_view(v.constData(), size_t(v.size()))))
            throw InstallerError(QStringLiteral("The ODBC files cannot hold the value of %1").arg(key).toStdString());
    }
}

} // namespace

void OdbcInstaller::configure(unsigned short request, const QString &driver, const QByteArray &attributes)
{
    const QByteArray d = driver.toUtf8();
    // There is no parent window. The driver name lets the driver manager find the driver's set-up
    // routine, which receives the prepared attribute list.
    if (!SQLConfigDataSource(nullptr, request, d.constData(), attributes.constData()))
        throw InstallerError(installerMessage().toStdString());
}

void OdbcInstaller::addDataSource(const QString &driver, const QString &name, const Attributes &attributes,
                                  Scope scope)
{
    // Validation comes before attributeList and configure, so a refused name or value never
    // reaches the driver manager.
    validateName(name);
    validateValues(attributes);
    configure(scope == Scope::System ? ODBC_ADD_SYS_DSN : ODBC_ADD_DSN, driver, attributeList(name, attributes));
}

void OdbcInstaller::removeDataSource(const QString &driver, const QString &name, Scope scope)
{
    validateName(name);
    // Removal needs only the DSN entry, so the list carries no other attributes.
    configure(scope == Scope::System ? ODBC_REMOVE_SYS_DSN : ODBC_REMOVE_DSN, driver, attributeList(name, {}));
}

bool OdbcInstaller::dataSourceExists(const QString &name)
{
    // A section counts as a data source only when it has a Driver key.
    return !dataSourceAttribute(name, QStringLiteral("Driver")).isEmpty();
}

QString OdbcInstaller::dataSourceAttribute(const QString &name, const QString &key)
{
    // Both scopes are set before every read, so the lookup does not depend on the mode an earlier
    // installer call left behind.
    SQLSetConfigMode(ODBC_BOTH_DSN);
    return profileString(name, key, "odbc.ini");
}

bool OdbcInstaller::isSqliteSource(const QString &name)
{
    // Any Driver value containing "sqlite" in any case matches, for example "SQLite3"; an empty
    // name never does.
    return !name.isEmpty()
           && dataSourceAttribute(name, QStringLiteral("Driver")).contains(QStringLiteral("sqlite"), Qt::CaseInsensitive);
}

QString OdbcInstaller::missingDatabaseFile(const QString &connectionString)
{
    const ConnectionString given = ConnectionString::parse(connectionString);
    const QString dsn = given.value(QStringLiteral("DSN"));
    // A Driver keyword means the driver is named directly, and that case is left alone. So is a
    // DSN not served by SQLite, including a missing DSN, because isSqliteSource("") is false.
    if (!given.value(QStringLiteral("Driver")).isEmpty() || !isSqliteSource(dsn))
        return {};
    // A Database given in the connection string overrides the one stored with the data source.
    QString file = given.value(QStringLiteral("Database"));
    if (file.isEmpty())
        file = dataSourceAttribute(dsn, QStringLiteral("Database"));
    // A name that starts with ':' is not a path on disk.
    if (file.isEmpty() || file.startsWith(u':'))
        return {};
    return QFileInfo::exists(file) ? QString() : file;
}

QString OdbcInstaller::dataSourceSettings(const QString &name)
{
    SQLSetConfigMode(ODBC_BOTH_DSN);
    char keys[8192] = {};
    const QByteArray section = name.toUtf8();
    // A null key asks for the names of all keys in the section, returned as one run of
    // zero-terminated names; n bounds the scan.
    const int n = SQLGetPrivateProfileString(section.constData(), nullptr, "", keys, sizeof keys, "odbc.ini");
    QString out;
    // The keys come as one list of zero-terminated names.
    for (int at = 0; at < n && keys[at];) {
        const QString key = QString::fromUtf8(keys + at);
        at += int(qstrlen(keys + at)) + 1;
        // Each key is read again on its own, so keys "Driver\0Database\0" produce two "key=value"
        // lines.
        out += key + u'=' + profileString(name, key, "odbc.ini") + u'\n';
    }
    return out;
}

QStringList OdbcInstaller::dataSourceFiles()
{
    // ODBCINI names the user file itself, while ODBCSYSINI names the folder holding odbc.ini. With
    // ODBCSYSINI unset the system file is /etc/odbc.ini.
    const QString user = qEnvironmentVariableIsSet("ODBCINI")
                             ? qEnvironmentVariable("ODBCINI")
                             : qEnvironmentVariable("HOME") + QStringLiteral("/.odbc.ini");
    const QString systemFolder = qEnvironmentVariableIsSet("ODBCSYSINI") ? qEnvironmentVariable("ODBCSYSINI")
                                                                         : QStringLiteral("/etc");
    return {user, systemFolder + QStringLiteral("/odbc.ini")};
}

QString OdbcInstaller::driverAttribute(const QString &driver, const QString &key)
{
    return profileString(driver, key, "odbcinst.ini");
}

void OdbcInstaller::setDriverAttribute(const QString &driver, const QString &key, const QString &value)
{
    // A driver counts as installed only when its odbcinst.ini section has a Driver key.
    if (driverAttribute(driver, QStringLiteral("Driver")).isEmpty())
        throw InstallerError(QStringLiteral("The ODBC driver \"%1\" is not installed").arg(driver).toStdString());
    validateValues({{key, value}});
    const QByteArray d = driver.toUtf8();
    const QByteArray k = key.toUtf8();
    const QByteArray v = value.toUtf8();
    // The key is written straight into odbcinst.ini without going through the driver's set-up
    // routine.
    if (!SQLWritePrivateProfileString(d.constData(), k.constData(), v.constData(), "odbcinst.ini"))
        throw InstallerError(installerMessage().toStdString());
}

} // namespace hv::odbc
