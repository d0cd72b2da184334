// One desktop of the office test: logs on to a data source as Corvena does
// and saves a project or lists the projects, through the logon and project
// business components, with the settings and ODBC files of its environment.
//   hvofficedesk save <dsn> <user> <project name>   (password on standard input)
//   hvofficedesk list <dsn> <user>                  (one project name a line)
#include "app/session/session.h"
#include "business/interface/projectbusiness.h"
#include "LogonDB/business/interface/logonbusiness.h"
#include "platform/recordset/recordset.h"
#include "platform/values/conversion.h"
#include "records/projectrecord.h"

#include <QCoreApplication>
#include <QTextStream>

#include <iostream>
#include <string>

using namespace hv;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    const bool save = args.value(0) == QLatin1String("save") && args.size() == 4;
    const bool list = args.value(0) == QLatin1String("list") && args.size() == 3;
    if (!save && !list) {
        err << "usage: hvofficedesk save <dsn> <user> <project> | list <dsn> <user>" << Qt::endl;
        return 2;
    }
    const QString dsn = args.at(1);
    const QString user = args.at(2);
    std::string line;
    std::getline(std::cin, line);
    const QString password = QString::fromStdString(line);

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
