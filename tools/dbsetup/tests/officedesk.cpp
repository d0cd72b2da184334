// One desktop of the office test: logs on to a data source as Corvena does
// and saves a project or lists the projects, through the logon and project
// business components, with the settings and ODBC files of its environment.
//   hvofficedesk save <dsn> <user> <project name>   (password on standard input)
//   hvofficedesk list <dsn> <user>                  (one project name a line)
//   hvofficedesk cursor <dsn> <role>                (password on standard input)
// "cursor" connects with the data source's own settings alone, the bare ODBC
// way, and says "cursor" when a query's rows come through a server cursor,
// "whole" when the driver read them all at once.
#include "app/session/session.h"
#include "business/interface/projectbusiness.h"
#include "LogonDB/business/interface/logonbusiness.h"
#include "platform/odbc/connectionstring.h"
#include "platform/recordset/recordset.h"
#include "platform/values/conversion.h"
#include "records/projectrecord.h"

#include <QCoreApplication>
#include <QTextStream>

#include <sql.h>
#include <sqlext.h>

#include <iostream>
#include <string>

using namespace hv;

namespace {

int cursorCheck(const QString &dsn, const QString &role, const QString &password, QTextStream &out,
                QTextStream &err)
{
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    odbc::ConnectionString given;
    given.add(QStringLiteral("DSN"), dsn);
    given.add(QStringLiteral("UID"), role);
    given.add(QStringLiteral("PWD"), password);
    const QByteArray cs = given.toString().toUtf8();
    if (!SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, (SQLCHAR *)cs.constData(), SQL_NTS, nullptr, 0, nullptr,
                                        SQL_DRIVER_NOPROMPT))) {
        err << "no connection" << Qt::endl;
        return 1;
    }
    // A query with more rows than one fetch, its first row taken and the rest
    // left; then, on the same connection, the server's list of open cursors.
    SQLHSTMT rows = SQL_NULL_HSTMT, cursors = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &rows);
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &cursors);
    SQLBIGINT open = -1;
    if (SQL_SUCCEEDED(SQLExecDirect(rows, (SQLCHAR *)"SELECT g FROM generate_series(1, 5000) AS g", SQL_NTS))
        && SQL_SUCCEEDED(SQLFetch(rows))
        && SQL_SUCCEEDED(SQLExecDirect(cursors, (SQLCHAR *)"SELECT count(*) FROM pg_cursors", SQL_NTS))
        && SQL_SUCCEEDED(SQLFetch(cursors)))
        SQLGetData(cursors, 1, SQL_C_SBIGINT, &open, 0, nullptr);
    SQLFreeHandle(SQL_HANDLE_STMT, cursors);
    SQLFreeHandle(SQL_HANDLE_STMT, rows);
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    if (open < 0) {
        err << "the query failed" << Qt::endl;
        return 1;
    }
    out << (open > 0 ? "cursor" : "whole") << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    const bool save = args.value(0) == QLatin1String("save") && args.size() == 4;
    const bool list = args.value(0) == QLatin1String("list") && args.size() == 3;
    const bool cursor = args.value(0) == QLatin1String("cursor") && args.size() == 3;
    if (!save && !list && !cursor) {
        err << "usage: hvofficedesk save <dsn> <user> <project> | list <dsn> <user> | cursor <dsn> <role>"
            << Qt::endl;
        return 2;
    }
    const QString dsn = args.at(1);
    const QString user = args.at(2);
    std::string line;
    std::getline(std::cin, line);
    const QString password = QString::fromStdString(line);
    if (cursor)
        return cursorCheck(dsn, user, password, out, err);

    session::Session session;
    auto made = session.createLogonObject(QString());
    if (made.failed()) {
        err << "logon object: " << made.errorText() << Qt::endl;
        return 1;
    }
    std::shared_ptr<Recordset> userRecord;
    const auto logon = session.validLogon(dsn, user, password, userRecord);
    session.releaseLogonObject();
    if (logon.failed() || clng(logon.value) != logon::LogonBusiness::LogonOK) {
        err << "logon refused: " << (logon.failed() ? logon.errorText() : cstr(logon.value)) << Qt::endl;
        return 1;
    }
    made = session.createBusinessObject(QString());
    if (made.failed() || session.init(dsn, user).failed()) {
        err << "business object: " << made.errorText() << Qt::endl;
        return 1;
    }
    if (save) {
        ProjectRecord project;
        project.Name = args.at(3);
        project.Manager = user;
        project.StatusID = 1;
        const auto id = session.call([&](business::ProjectBusiness &b) { return b.PutProject(dsn, project); });
        if (id.failed() || clng(id.value) <= 0) {
            err << "the project was not saved: " << id.errorText() << Qt::endl;
            return 1;
        }
        out << clng(id.value) << Qt::endl;
        return 0;
    }
    const auto rows = session.call(
        [&](business::ProjectBusiness &b) { return b.GetProjectSummaryRS(dsn, QString()).objectAs<Recordset>(); });
    if (rows.failed() || !rows.value) {
        err << "the project list could not be read: " << rows.errorText() << Qt::endl;
        return 1;
    }
    for (rows.value->moveFirst(); !rows.value->eof(); rows.value->moveNext())
        out << cstr(rows.value->value(QStringLiteral("Name"))) << Qt::endl;
    return 0;
}
