#pragma once

#include <QString>

namespace hv::db {

// The embedded default: the data source "HVCorvena" with its SQLite database
// in the user's data folder, made once and never overwritten.
class DefaultDatabase
{
public:
    enum class Outcome {
        Created,          // data source and database made now
        DatabaseCreated,  // the data source was there, its database file was not
        SourceRegistered, // the database file was there, the data source was not
        AlreadyPresent    // both were there: nothing was touched
    };
    struct Result
    {
        Outcome outcome;
        QString path;
        QString message;
    };

    static QString dataSourceName();
    static QString driverName();
    static QString defaultPath();

    // Throws std::runtime_error (or a subclass) when a step fails.
    static Result ensure();
    // Creates a new SQLite database file with the schema at path; fails if it exists.
    static void createDatabaseFile(const QString &path);
};

} // namespace hv::db
