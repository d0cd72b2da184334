/*
 * Builds the components' ODBC connection string. It is either the default server/uid/pwd/dsn form
 * or a template whose <DSN> and <Username> marks are filled in. Any value holding ; { or } is
 * refused: the result is empty text, and refuse writes a reason naming the value. A password is
 * the one exception. It passes when honoursBraces finds "psqlodbc" in the driver's library name,
 * and it is then brace-quoted.
 */
#include "datatier/connectiontemplate.h"

#include "platform/odbc/connectionstring.h"
#include "platform/odbc/odbcinstaller.h"

#include <QRegularExpression>

namespace hv {

using odbc::ConnectionString;

namespace {

bool refuse(QString *refusal, const QString &what)
{
    // Returns false only so it can stand left of a comma operator; callers return the empty
    // QString that follows it.
    if (refusal)
        *refusal = QStringLiteral("The %1 holds ; { or }, which a connection string cannot carry safely").arg(what);
    return false;
}

} // namespace

bool ConnectionTemplate::honoursBraces(const QString &dsn, const QString &driver)
{
    using odbc::OdbcInstaller;
    // A driver given by name is used first, then the data source's Driver attribute. With neither,
    // braces count as not honoured.
    const QString name = driver.isEmpty() ? OdbcInstaller::dataSourceAttribute(dsn, QStringLiteral("Driver")) : driver;
    if (name.isEmpty())
        return false;
    QString library = OdbcInstaller::driverAttribute(name, QStringLiteral("Driver"));
    if (library.isEmpty())
        library = name; // a driver named by its file
    return library.contains(QStringLiteral("psqlodbc"), Qt::CaseInsensitive);
}

bool ConnectionTemplate::isPlain(const QString &value)
{
    return !value.contains(u';') && !value.contains(u'{') && !value.contains(u'}');
}

QString ConnectionTemplate::defaultForm(const QString &server, const QString &uid, const QString &pwd,
                                        const QString &dsn, QString *refusal)
{
    if (!isPlain(server))
        return refuse(refusal, QStringLiteral("server name")), QString();
    if (!isPlain(uid))
        return refuse(refusal, QStringLiteral("database user name")), QString();
    if (!isPlain(dsn))
        return refuse(refusal, QStringLiteral("data source name")), QString();
    // The password is checked last, and it alone consults the driver. For example, "a;b" is
    // accepted only for a psqlodbc driver, and quoteValue then braces it.
    if (!isPlain(pwd) && !honoursBraces(dsn))
        return refuse(refusal, QStringLiteral("password")), QString();
    return QStringLiteral("server=") + server + QStringLiteral(";uid=") + uid + QStringLiteral(";pwd=")
           + ConnectionString::quoteValue(pwd) + QStringLiteral(";dsn=") + dsn;
}

QString ConnectionTemplate::fromTemplate(const QString &templateText, const QString &dsn, const QString &username,
                                         QString *refusal)
{
    static const QRegularExpression dsnMark(QStringLiteral("<DSN>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression userMark(QStringLiteral("<Username>"),
                                             QRegularExpression::CaseInsensitiveOption);
    if (!isPlain(dsn))
        return refuse(refusal, QStringLiteral("data source name")), QString();
    if (!isPlain(username))
        return refuse(refusal, QStringLiteral("user name")), QString();
    // A braced item of the template itself would be read in two ways by the
    // two drivers; only the password may be quoted so.
    QString out = templateText;
    // Every mark is replaced, in any letter case. The finished text, including anything the
    // template itself brought, is then parsed and checked item by item.
    out.replace(dsnMark, dsn);
    out.replace(userMark, username);
    // A braced item would be read in two ways by the two drivers; only a
    // password, and only for a driver that honours the quoting, may be braced.
    const ConnectionString parsed = ConnectionString::parse(out);
    // DSN and Driver are read from the substituted text, so a template that names its own driver
    // is judged by that driver.
    for (const auto &item : parsed.items())
        if (!isPlain(item.second)
            && !(ConnectionString::isPasswordKey(item.first)
                 && honoursBraces(parsed.value(QStringLiteral("DSN")).trimmed(),
                                  parsed.value(QStringLiteral("Driver")).trimmed())))
            return refuse(refusal, QStringLiteral("connection template item %1").arg(item.first.trimmed())), QString();
    return out;
}

} // namespace hv
