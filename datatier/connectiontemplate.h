#pragma once

#include <QString>

namespace hv {

// The connection string of the data components: the default
// "server=S;uid=U;pwd=P;dsn=D" form, or a template whose "<DSN>" and
// "<Username>" placeholders (any letter case) take the data source and user
// given at Init.
//
// A value from outside that holds ; { or } is refused, and with it the whole
// connection: the SQLite driver ignores brace quoting, so such a value could
// add items of its own (a logon name naming another database file). The one
// exception is a password for a data source whose driver honours the quoting
// (the PostgreSQL driver): there it is brace-quoted and used as typed.
class ConnectionTemplate
{
public:
    // Both return the empty text when a value is refused, with the reason in *refusal.
    static QString defaultForm(const QString &server, const QString &uid, const QString &pwd, const QString &dsn,
                               QString *refusal = nullptr);
    static QString fromTemplate(const QString &templateText, const QString &dsn, const QString &username,
                                QString *refusal = nullptr);
    // Whether the driver (named, or else that of the data source) reads braced values whole.
    static bool honoursBraces(const QString &dsn, const QString &driver = {});
    // Whether a value can stand in a connection string as it is.
    static bool isPlain(const QString &value);
};

} // namespace hv
