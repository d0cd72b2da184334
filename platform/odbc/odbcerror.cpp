/*
 * Turns failed ODBC calls into exceptions. check lets success and SQL_NO_DATA pass and otherwise
 * throws with the records that collect reads from the handle, each message scrubbed of password
 * values. The exception text joins the step with each "[state] message", and isConflict tells
 * serialisation, deadlock and busy failures apart from the rest.
 */
#include "platform/odbc/odbcerror.h"

#include "platform/odbc/connectionstring.h"

#include <QRegularExpression>

#include <sqlext.h>

namespace hv::odbc {

namespace {

// Drivers echo connection strings in some messages; keep passwords out of them.
QString scrub(const QString &message)
{
    // Group 1 keeps the "pwd=" or "password=" part and the value after it is dropped, either
    // braced with '}}' inside or a plain run up to ';', a quote or a blank: "UID=x;PWD=abc;"
    // becomes "UID=x;PWD=;".
    static const QRegularExpression pwd(QStringLiteral(R"((\b(?:pwd|password)\s*=)(\{(?:[^}]|\}\})*\}|[^;'"\s]*))"),
                                        QRegularExpression::CaseInsensitiveOption);
    QString out = message;
    out.replace(pwd, QStringLiteral("\\1"));
    return out;
}

QString joinMessages(const QString &step, const QList<Diagnostic> &diagnostics)
{
    QString text;
    for (const auto &d : diagnostics) {
        if (!text.isEmpty())
            text += QStringLiteral("; ");
        text += u'[' + d.state + QStringLiteral("] ") + d.message;
    }
    if (text.isEmpty())
        text = QStringLiteral("ODBC call failed without a diagnostic");
    // With no diagnostics the fallback sentence stands in, and a non-empty step leads as "step:
    // text".
    return step.isEmpty() ? text : step + QStringLiteral(": ") + text;
}

} // namespace

OdbcError::OdbcError(QString step, QList<Diagnostic> diagnostics)
    : std::runtime_error(joinMessages(step, diagnostics).toStdString())
    , m_step(std::move(step))
    , m_diagnostics(std::move(diagnostics))
{
}

QString OdbcError::state() const
{
    return m_diagnostics.isEmpty() ? QString() : m_diagnostics.first().state;
}

bool OdbcError::isConflict() const
{
    for (const Diagnostic &d : m_diagnostics) {
        // 40001 is a serialisation failure and 40P01 a PostgreSQL deadlock, both failures that
        // running the transaction again can get past.
        if (d.state == u"40001" || d.state == u"40P01")
            return true;
        // SQLITE_BUSY and SQLITE_LOCKED, which the driver reports under a general state.
        if (d.state == u"HY000" && (d.nativeError == 5 || d.nativeError == 6))
            return true;
    }
    return false;
}

QString OdbcError::description() const
{
    return joinMessages(QString(), m_diagnostics);
}

QList<Diagnostic> OdbcError::collect(SQLSMALLINT handleType, SQLHANDLE handle)
{
    QList<Diagnostic> out;
    // A null handle yields an empty list, so the message falls back to the no-diagnostic text.
    if (!handle)
        return out;
    // Records are numbered from 1, and the loop stops at the first call that does not succeed,
    // SQL_NO_DATA included.
    for (SQLSMALLINT record = 1;; ++record) {
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLCHAR message[1024] = {};
        SQLSMALLINT length = 0;
        const SQLRETURN rc = SQLGetDiagRec(handleType, handle, record, state, &native, message,
                                           sizeof message, &length);
        if (!SQL_SUCCEEDED(rc))
            break;
        out.append({QString::fromLatin1(reinterpret_cast<const char *>(state)), native,
                    scrub(QString::fromUtf8(reinterpret_cast<const char *>(message)).trimmed())});
    }
    return out;
}

void OdbcError::check(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle, const QString &step)
{
    // SQL_NO_DATA, such as a fetch past the last row, is not treated as a failure.
    if (SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA)
        return;
    throw OdbcError(step, collect(handleType, handle));
}

} // namespace hv::odbc
