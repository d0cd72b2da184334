#pragma once

#include <QList>
#include <QString>

#include <stdexcept>

#include <sql.h>

namespace hv::odbc {

struct Diagnostic
{
    QString state;     // five-character SQLSTATE
    qint32 nativeError = 0;
    QString message;
};

// A failed ODBC call with the driver's messages. Passwords are never part of it.
class OdbcError : public std::runtime_error
{
public:
    OdbcError(QString step, QList<Diagnostic> diagnostics);

    const QString &step() const { return m_step; }
    const QList<Diagnostic> &diagnostics() const { return m_diagnostics; }
    QString state() const; // the first diagnostic's SQLSTATE, or empty
    QString description() const;
    // Whether the server refused the work because of another transaction (a
    // serialisation failure, a deadlock, a busy SQLite file): the same work
    // may succeed when tried again.
    bool isConflict() const;

    // Collects the diagnostic records of a handle.
    static QList<Diagnostic> collect(SQLSMALLINT handleType, SQLHANDLE handle);
    // Throws when rc is not a success code.
    static void check(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle, const QString &step);

private:
    QString m_step;
    QList<Diagnostic> m_diagnostics;
};

} // namespace hv::odbc
