#pragma once

#include "odbc/dialect.h"

#include <QString>
#include <QStringList>

#include <sql.h>

namespace hv::odbc {

// One open ODBC connection, made from a connection string.
class OdbcConnection
{
public:
    // Throws OdbcError when the driver refuses the connection.
    explicit OdbcConnection(const QString &connectionString);
    ~OdbcConnection();
    OdbcConnection(const OdbcConnection &) = delete;
    OdbcConnection &operator=(const OdbcConnection &) = delete;

    SQLHDBC handle() const { return m_dbc; }
    const Dialect &dialect() const { return m_dialect; }
    QString dbmsName() const;

    // Runs a statement that takes no parameters (schema steps, fixed statements).
    void execute(const QString &sql);

    void setAutoCommit(bool on);
    void commit();
    void rollback();

    // Names of the tables (and views) the catalogue lists, in its order.
    QStringList tableNames(bool withViews = true) const;
    // The primary key columns of a table, in key order; empty when it has none.
    QStringList primaryKey(const QString &table) const;

private:
    SQLHDBC m_dbc = SQL_NULL_HDBC;
    Dialect m_dialect;
    bool m_autoCommit = true;
};

// Rolls back unless committed: every all-or-nothing step runs inside one.
class Transaction
{
public:
    explicit Transaction(OdbcConnection &connection);
    ~Transaction();
    void commit();

private:
    OdbcConnection &m_connection;
    bool m_done = false;
};

} // namespace hv::odbc
