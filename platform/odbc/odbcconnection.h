#pragma once

#include "platform/odbc/dialect.h"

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
    // What the driver is handed for connectionString: its items that have a
    // value, and the settings every connection of the program adds.
    static QString driverConnectionString(const QString &connectionString);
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
    bool inTransaction() const { return m_inTransaction || !m_autoCommit; }

    // Notes a failed call: a lost connection is never used again.
    void noteError(const class OdbcError &error);
    // False once the connection was lost, as far as this side knows.
    bool alive() const;
    static bool isConnectionLost(const QString &sqlState);

    // Names what the catalogue says about this database for the catalogue
    // cache; empty keeps nothing.
    const QString &catalogueKey() const { return m_catalogueKey; }
    void setCatalogueKey(const QString &key) { m_catalogueKey = key; }

    // Names of the tables (and views) the catalogue lists, in its order.
    QStringList tableNames(bool withViews = true) const;
    // The primary key columns of a table, in key order; empty when it has none.
    QStringList primaryKey(const QString &table) const;

private:
    friend class Transaction;
    void check(SQLRETURN rc, const QString &step);

    SQLHDBC m_dbc = SQL_NULL_HDBC;
    Dialect m_dialect;
    bool m_autoCommit = true;
    bool m_inTransaction = false;
    bool m_lost = false;
    QString m_catalogueKey;
};

// Rolls back unless committed: every all-or-nothing step runs inside one.
// It cannot be copied: two owners would end one transaction twice.
class Transaction
{
public:
    explicit Transaction(OdbcConnection &connection);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    OdbcConnection &m_connection;
    bool m_done = false;
};

} // namespace hv::odbc
