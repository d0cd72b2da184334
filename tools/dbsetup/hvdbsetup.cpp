// Creates the Corvena database: the embedded default for this user, or the
// schema in an existing (for example PostgreSQL) data source.
#include "db/defaultdatabase.h"
#include "db/firstadministrator.h"
#include "db/schema.h"
#include "db/standardwizards.h"
#include "platform/odbc/connectionstring.h"
#include "platform/odbc/odbcconnection.h"
#include "platform/odbc/odbcerror.h"
#include "platform/odbc/odbcinstaller.h"
#include "app/reports/standardreports.h"
#include "business/interface/projectbusiness.h"
#include "platform/component/componentregistry.h"
#include "platform/values/error.h"
#include "hvversion.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <iostream>
#include <optional>
#include <string>

namespace {

// The standard reports become system reports of the new database, written
// through the business object as every later report is.
void registerStandardReports(const QString &dsn, QTextStream &out, QTextStream &err)
{
    hv::reports::StandardReports::Outcome outcome;
    bool made = false;
    hv::tryStep([&] {
        auto business = std::dynamic_pointer_cast<hv::business::ProjectBusiness>(
            hv::createObject(QString::fromLatin1(hv::business::ProjectBusiness::progId)));
        if (!business)
            return;
        business->Init(dsn, hv::db::FirstAdministrator::name());
        outcome = hv::reports::StandardReports::registerSystemReports(*business, dsn);
        made = true;
    });
    if (!made) {
        err << QStringLiteral("The standard reports could not be registered: %1").arg(hv::currentError().description)
            << Qt::endl;
    } else if (!outcome.ok()) {
        err << QStringLiteral("These standard reports could not be registered: %1").arg(outcome.failed.join(QStringLiteral(", ")))
            << Qt::endl;
    } else if (outcome.added > 0) {
        out << QStringLiteral("%1 standard reports were registered.").arg(outcome.added) << Qt::endl;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("HVdbsetup"));
    QCoreApplication::setApplicationVersion(QStringLiteral(HV_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Creates the Corvena database tables, views and seed rows."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption defaultOption(QStringLiteral("default"),
        QStringLiteral("Set up the embedded default data source \"HVCorvena\" for this user (once)."));
    const QCommandLineOption dsnOption(QStringLiteral("dsn"),
        QStringLiteral("Create the schema in the existing data source <name>."), QStringLiteral("name"));
    const QCommandLineOption uidOption(QStringLiteral("uid"), QStringLiteral("Database user for --dsn."),
                                       QStringLiteral("user"));
    const QCommandLineOption passwordOption(QStringLiteral("password-stdin"),
        QStringLiteral("Read the database password for --dsn from the first line of standard input."));
    const QCommandLineOption adminOption(QStringLiteral("admin-password-stdin"),
        QStringLiteral("Read the password of the first administrator (\"Administrator\") from standard input, "
                       "after the database password when --password-stdin is given too. A new database needs it."));
    const QCommandLineOption missingOption(QStringLiteral("default-missing"),
        QStringLiteral("Exit with 0 when --default would make a new database (which needs the administrator's "
                       "password), else with 1."));
    const QCommandLineOption registerOption(QStringLiteral("register-drivers"),
        QStringLiteral("Register <library> as the set-up routine of the SQLite3 and PostgreSQL Unicode drivers."),
        QStringLiteral("library"));
    parser.addOptions({defaultOption, dsnOption, uidOption, passwordOption, adminOption, missingOption, registerOption});
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    try {
        if (parser.isSet(registerOption)) {
            for (const QString &driver : {QStringLiteral("SQLite3"), QStringLiteral("PostgreSQL Unicode")}) {
                hv::odbc::OdbcInstaller::setDriverAttribute(driver, QStringLiteral("Setup"),
                                                            parser.value(registerOption));
                out << QStringLiteral("Registered the set-up routine of the driver \"%1\".").arg(driver) << Qt::endl;
            }
            return 0;
        }
        // One line of standard input, without its line end.
        auto readLine = [] {
            std::string line;
            std::getline(std::cin, line);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            return QString::fromStdString(line);
        };
        if (parser.isSet(missingOption))
            return hv::db::DefaultDatabase::databaseMissing() ? 0 : 1;
        if (parser.isSet(defaultOption)) {
            std::optional<QString> admin;
            if (parser.isSet(adminOption))
                admin = readLine();
            if (admin && admin->trimmed().isEmpty()) {
                err << QStringLiteral("The administrator's password may not be empty.") << Qt::endl;
                return 2;
            }
            if (!admin && hv::db::DefaultDatabase::databaseMissing()) {
                err << QStringLiteral("A new database needs its first administrator: give the password with "
                                      "--admin-password-stdin.")
                    << Qt::endl;
                return 2;
            }
            const auto result = hv::db::DefaultDatabase::ensure(admin);
            out << result.message << Qt::endl;
            if (result.outcome == hv::db::DefaultDatabase::Outcome::Created
                || result.outcome == hv::db::DefaultDatabase::Outcome::DatabaseCreated)
                registerStandardReports(hv::db::DefaultDatabase::dataSourceName(), out, err);
            if (admin && (result.outcome == hv::db::DefaultDatabase::Outcome::Created
                          || result.outcome == hv::db::DefaultDatabase::Outcome::DatabaseCreated))
                out << QStringLiteral("Log on as \"%1\" with the password you chose.")
                           .arg(hv::db::FirstAdministrator::name())
                    << Qt::endl;
            return 0;
        }
        if (parser.isSet(dsnOption)) {
            const QString dsn = parser.value(dsnOption);
            for (const QChar c : {u';', u'{', u'}', u'='})
                if (dsn.contains(c)) {
                    err << QStringLiteral("The data source name \"%1\" contains \"%2\", which a data source name "
                                          "may not hold.")
                               .arg(dsn, c)
                        << Qt::endl;
                    return 2;
                }
            QString password;
            if (parser.isSet(passwordOption))
                password = readLine();
            std::optional<QString> admin;
            if (parser.isSet(adminOption))
                admin = readLine();
            if (admin && admin->trimmed().isEmpty()) {
                err << QStringLiteral("The administrator's password may not be empty.") << Qt::endl;
                return 2;
            }
            hv::odbc::ConnectionString cs;
            cs.add(QStringLiteral("server"), QString());
            cs.add(QStringLiteral("uid"), parser.value(uidOption));
            cs.add(QStringLiteral("pwd"), password);
            cs.add(QStringLiteral("dsn"), parser.value(dsnOption));
            hv::odbc::OdbcConnection connection(cs.toString());
            hv::db::Schema::create(connection);
            hv::db::StandardWizards::write(connection);
            out << QStringLiteral("The Corvena tables were created in the data source \"%1\".")
                       .arg(parser.value(dsnOption))
                << Qt::endl;
            registerStandardReports(parser.value(dsnOption), out, err);
            if (admin) {
                hv::db::FirstAdministrator::create(connection, *admin);
                out << QStringLiteral("The account \"%1\" was created.").arg(hv::db::FirstAdministrator::name())
                    << Qt::endl;
            }
            return 0;
        }
        parser.showHelp(2);
    } catch (const std::exception &e) {
        err << QString::fromUtf8(e.what()) << Qt::endl;
        return 1;
    }
    return 0;
}
