#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace hv::odbc {

class InstallerError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Data sources and drivers as the ODBC installer keeps them (odbc.ini, odbcinst.ini).
class OdbcInstaller
{
public:
    enum class Scope { User, System };
    using Attributes = QList<QPair<QString, QString>>;

    // Adds or reconfigures a data source through the driver's set-up routine.
    // A name or value the ODBC files cannot hold as given (inirules.h) is
    // refused with InstallerError before the driver manager is called.
    static void addDataSource(const QString &driver, const QString &name, const Attributes &attributes,
                              Scope scope = Scope::User);
    static void removeDataSource(const QString &driver, const QString &name, Scope scope = Scope::User);

    // Looks in user and system data sources.
    static bool dataSourceExists(const QString &name);
    static QString dataSourceAttribute(const QString &name, const QString &key);
    // The database file of the SQLite data source that a connection string names, when that file does not
    // exist (the driver would make an empty one in its place); empty otherwise: another engine, a driver
    // named directly (the set-up's own way to make a database), a file that exists.
    static QString missingDatabaseFile(const QString &connectionString);
    // Whether a data source is served by the SQLite driver.
    static bool isSqliteSource(const QString &name);
    // Every key and value of a data source, one "key=value" a line; empty when none.
    static QString dataSourceSettings(const QString &name);
    // The user and system odbc.ini files that unixODBC reads.
    static QStringList dataSourceFiles();
    static QString driverAttribute(const QString &driver, const QString &key);
    // Sets a key of a registered driver (odbcinst.ini); the driver must exist,
    // and a value the file cannot hold as given is refused as for data sources.
    static void setDriverAttribute(const QString &driver, const QString &key, const QString &value);

private:
    static void configure(unsigned short request, const QString &driver, const QByteArray &attributes);
};

} // namespace hv::odbc
