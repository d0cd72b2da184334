/*
 * Creates system ODBC data sources from attribute lists. A requested driver name is looked up
 * case-insensitively in a fixed mapping table that substitutes another driver name and renames
 * keywords; an unmapped driver passes through unchanged. The typed helpers build a NUL-separated
 * "key=value" list with attributeList and hand it to createDSN, which splits it back, checks each
 * key and value, takes out the DSN name and calls the installer at system scope. Installer and
 * conversion failures end as false.
 */
#include "utility/datasources/datasources.h"

#include "platform/odbc/odbcinstaller.h"
#include "platform/values/conversion.h"
#include "platform/values/error.h"

#include <QFileInfo>

namespace hv::utility::dsn {

namespace {

const DriverMapping *mappingFor(const QString &driver)
{
    // The first entry whose requested name matches, ignoring case, wins; nullptr leaves driver and
    // keywords as given.
    for (const DriverMapping &m : driverMappings())
        if (m.requested.compare(driver, Qt::CaseInsensitive) == 0)
            return &m;
    return nullptr;
}

QString keywordFor(const DriverMapping *mapping, const QString &key)
{
    // With the AccessDriver entry "dbq" becomes "Database"; a key with no rename, or no mapping at
    // all, keeps the caller's spelling.
    if (mapping)
        for (const auto &k : mapping->keywords)
            if (k.first.compare(key, Qt::CaseInsensitive) == 0)
                return k.second;
    return key;
}

bool isKeyword(const QString &key)
{
    if (key.isEmpty())
        return false;
    // Only letters, digits and underscore, so "Server Name" is refused for its space.
    for (QChar c : key)
        if (!(c.isLetterOrNumber() || c == u'_'))
            return false;
    return true;
}

// Adds the description item when the caller gave one.
bool appendDescription(QList<QPair<QString, QString>> &items, const Variant &description)
{
    if (description.isMissing())
        return true;
    // Anything raised during conversion reaches the callers' RaisedError handlers.
    const QString text = cstr(description);
    // An unusable description fails the whole data source rather than being dropped.
    if (!isSafeValue(text))
        return false;
    items.append({QStringLiteral("Description"), text});
    return true;
}

} // namespace

const QList<DriverMapping> &driverMappings()
{
    // Built once; the first member is the requested name, the second the driver actually
    // installed, then the keyword renames.
    static const QList<DriverMapping> mappings = {
        {QString::fromLatin1(AccessDriver),
         QStringLiteral("SQLite3"),
         {{QStringLiteral("DBQ"), QStringLiteral("Database")}}},
        {QString::fromLatin1(SqlServerDriver),
         QStringLiteral("PostgreSQL Unicode"),
         {{QStringLiteral("Server"), QStringLiteral("Servername")},
          {QStringLiteral("Database"), QStringLiteral("Database")}}},
    };
    return mappings;
}

QString attributeList(const QList<QPair<QString, QString>> &items)
{
    QString list;
    for (const auto &item : items)
        list += item.first + u'=' + item.second + QChar(0);
    return list;
}

bool isSafeValue(const QString &value)
{
    for (QChar c : value)
        if (c.unicode() < 32 || c.unicode() == 127 || c == u';' || c == u'{' || c == u'}' || c == u'=')
            return false;
    return true;
}

bool dataSourceExists(const QString &name)
{
    // An empty section name reads as "any section" in the ini files.
    return !name.trimmed().isEmpty() && odbc::OdbcInstaller::dataSourceExists(name);
}

bool createDSN(const QString &driver, const QString &attributes)
{
    const DriverMapping *mapping = mappingFor(driver);
    QString name;
    odbc::OdbcInstaller::Attributes items;
    // Empty parts are skipped, so the trailing NUL from attributeList adds no item.
    for (const QString &item : attributes.split(QChar(0), Qt::SkipEmptyParts)) {
        const qsizetype eq = item.indexOf(u'=');
        // -1 (no '=') and 0 (empty key) both fail; the value is everything after the first '=', so
        // "A=b=c" gives "b=c", which isSafeValue then refuses.
        if (eq <= 0)
            return false;
        const QString key = item.left(eq).trimmed();
        const QString value = item.mid(eq + 1);
        if (!isKeyword(key) || !isSafeValue(value))
            return false;
        if (key.compare(QStringLiteral("DSN"), Qt::CaseInsensitive) == 0)
            name = value;
        else
            items.append({keywordFor(mapping, key), value});
    }
    // No DSN item, or a blank one, fails before the installer is called.
    if (name.trimmed().isEmpty())
        return false;
    try {
        odbc::OdbcInstaller::addDataSource(mapping ? mapping->driver : driver, name, items,
                                           odbc::OdbcInstaller::Scope::System);
        return true;
    } catch (const odbc::InstallerError &) {
        return false;
    }
}

bool createSQLServerDSN(const QString &name, const QString &serverName, const QString &database,
                        const Variant &description)
{
    try {
        QList<QPair<QString, QString>> items = {{QStringLiteral("DSN"), name},
                                                {QStringLiteral("Server"), serverName},
                                                {QStringLiteral("Database"), database}};
        if (!appendDescription(items, description))
            return false;
        // Server and database are checked inside createDSN; through the mapping "Server" is
        // installed as "Servername".
        return createDSN(QString::fromLatin1(SqlServerDriver), attributeList(items));
    } catch (const RaisedError &) {
        // Cleared so a failed conversion does not leave an error pending after false is returned.
        clearError();
        return false;
    }
}

bool createAccessDSN(const QString &name, const QString &databasePath, const Variant &description)
{
    // The database must already exist as a regular file before any attribute is built.
    if (!QFileInfo(databasePath).isFile())
        return false;
    try {
        QList<QPair<QString, QString>> items = {{QStringLiteral("DSN"), name}, {QStringLiteral("DBQ"), databasePath}};
        if (!appendDescription(items, description))
            return false;
        return createDSN(QString::fromLatin1(AccessDriver), attributeList(items));
    } catch (const RaisedError &) {
        clearError();
        return false;
    }
}

} // namespace hv::utility::dsn
