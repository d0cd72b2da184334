#pragma once

#include <QString>

namespace hv {

// The connection string of the data components: the default
// "server=S;uid=U;pwd=P;dsn=D" form, or a template whose "<DSN>" and
// "<Username>" placeholders (any letter case) take the data source and user
// given at Init. Every value put in is brace-quoted when it holds ; { or },
// so it cannot add items of its own.
class ConnectionTemplate
{
public:
    static QString defaultForm(const QString &server, const QString &uid, const QString &pwd, const QString &dsn);
    static QString fromTemplate(const QString &templateText, const QString &dsn, const QString &username);
};

} // namespace hv
