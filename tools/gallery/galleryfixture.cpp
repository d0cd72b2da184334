/*
 * Builds a throwaway installation for the gallery in one temporary folder. Calls go in order: the
 * constructor makes the folder, installEnvironment writes the ODBC driver and data-source files
 * and points the ODBC and XDG variables at its subfolders, then createDatabase makes the database
 * file and swaps its starter code-list rows for fixed ones. Failures become text in m_error, not
 * exceptions.
 */
#include "tools/gallery/galleryfixture.h"
#include "buildpaths.h"

#include "db/defaultdatabase.h"
#include "platform/odbc/odbcconnection.h"
#include "platform/settings/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <exception>

namespace hv::tools {

namespace {

// True only if the file opens, truncated, and every byte is written; empty content counts as
// written.
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

// A few rows of each code list and two projects, written as fixed statements;
// they take the place of the starter rows a new database comes with.
const char *const kRows[] = {
    "DELETE FROM \"ListProgrammes\"",
    "DELETE FROM \"ListGroups\"",
    "DELETE FROM \"ListUnits\"",
    "INSERT INTO \"ListProgrammes\" (\"ProgrammeID\", \"Name\", \"Active\") VALUES (1, 'Customer service', 1), "
    "(2, 'Infrastructure', 1)",
    "INSERT INTO \"ListGroups\" (\"GroupID\", \"Name\", \"Active\") VALUES (1, 'Project office', 1), (2, 'IT', 1)",
    "INSERT INTO \"ListUnits\" (\"UnitID\", \"Name\", \"Active\") VALUES (1, 'Head office', 1), (2, 'North', 1)",
};

} // namespace

GalleryFixture::GalleryFixture() : m_dir(QDir::tempPath() + QStringLiteral("/hvgallery-XXXXXX"))
{
    m_valid = m_dir.isValid();
    if (!m_valid)
        m_error = QStringLiteral("The temporary folder cannot be made.");
}

void GalleryFixture::installEnvironment()
{
    const QDir root(m_dir.path());
    for (const char *sub : {"odbc", "config", "data", "cache", "runtime", "sysconf"})
        root.mkpath(QString::fromLatin1(sub));
    // XDG_RUNTIME_DIR must belong to the user with mode 0700, so group and others get no access
    // here.
    QFile::setPermissions(root.filePath(QStringLiteral("runtime")), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                        | QFileDevice::ExeOwner);
    const QString odbc = root.filePath(QStringLiteral("odbc"));
    writeFile(odbc + QStringLiteral("/odbcinst.ini"),
              QStringLiteral("[SQLite3]\nDescription=SQLite3 ODBC Driver\nDriver=%1\nSetup=%2\n")
                  .arg(QStringLiteral(HV_SQLITE_ODBC_DRIVER), QString::fromUtf8(hv::build::odbcSetupLibrary()))
                  .toUtf8());
    // An empty system data-source file, so the only data source unixODBC lists is the one in the
    // user file.
    writeFile(odbc + QStringLiteral("/odbc.ini"), {});
    // The data source is written before the first ODBC call reads the files.
    writeFile(odbc + QStringLiteral("/user.odbc.ini"),
              QStringLiteral("[%1]\nDriver=SQLite3\nDatabase=%2\nTimeout=30000\n")
                  .arg(dataSource(), databasePath())
                  .toUtf8());
    // unixODBC finds odbcinst.ini and odbc.ini in the ODBCSYSINI folder and the user data sources
    // in the ODBCINI file.
    qputenv("ODBCSYSINI", odbc.toUtf8());
    qputenv("ODBCINI", (odbc + QStringLiteral("/user.odbc.ini")).toUtf8());
    // Redirects the settings, data, cache and runtime paths into the folder, so the settings
    // createDatabase saves land there.
    qputenv("XDG_CONFIG_HOME", root.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", root.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CACHE_HOME", root.filePath(QStringLiteral("cache")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", root.filePath(QStringLiteral("runtime")).toUtf8());
    // The component-host registry that the configuration program's pages read and write.
    qputenv("HV_SYSCONF_DIR", root.filePath(QStringLiteral("sysconf")).toUtf8());
}

// Any std::exception becomes m_error and false; a database file made before the failure stays.
bool GalleryFixture::createDatabase()
{
    try {
        // The gallery logs nobody on: a cheap hash will do.
        SettingsStore::saveSetting(QStringLiteral("HVLogonDB"), QStringLiteral("Security"),
                                   QStringLiteral("PasswordHashOperations"), QStringLiteral("1"));
        SettingsStore::saveSetting(QStringLiteral("HVLogonDB"), QStringLiteral("Security"),
                                   QStringLiteral("PasswordHashMemory"), QStringLiteral("8192"));
        // Id128 gives the new UUID as 32 hex digits without braces or dashes.
        db::DefaultDatabase::createDatabaseFile(databasePath(), QUuid::createUuid().toString(QUuid::Id128));
        odbc::OdbcConnection connection(QStringLiteral("DSN=") + dataSource());
        // Statements run in array order: the DELETEs clear the starter rows first, so the INSERTs'
        // fixed IDs 1 and 2 cannot clash with them.
        for (const char *row : kRows)
            connection.execute(QString::fromLatin1(row));
        return true;
    } catch (const std::exception &e) {
        m_error = QString::fromUtf8(e.what());
        return false;
    }
}

} // namespace hv::tools
