#pragma once

#include "platform/odbc/dialect.h"

#include <QStringList>

namespace hv::odbc {
class OdbcConnection;
}

namespace hv::db {

// The database's tables, views and seed rows, for either engine.
class Schema
{
public:
    static QString sqlText();
    // The statements to run on an engine, in order.
    static QStringList statements(odbc::Engine engine);
    // Names of every table and view, in creation order.
    static QStringList objectNames();

    static bool exists(odbc::OdbcConnection &connection);
    // Creates everything in one transaction. Throws SchemaError when the
    // database already holds the tables, OdbcError when a statement fails.
    static void create(odbc::OdbcConnection &connection);
};

class SchemaError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace hv::db
