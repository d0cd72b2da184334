// Creates the Corvena database: the embedded default for this user, or the
// schema in an existing (for example PostgreSQL) data source; registers a
// desktop's data source for a shared server and joins a desktop to it.
#include "db/defaultdatabase.h"
#include "db/firstadministrator.h"
#include "db/schema.h"
#include "db/standardwizards.h"
#include "db/starterrows.h"
#include "platform/odbc/connectionstring.h"
#include "platform/odbc/odbcconnection.h"
#include "platform/odbc/odbcerror.h"
#include "platform/odbc/odbcinstaller.h"
#include "app/reports/standardreports.h"
#include "business/interface/projectbusiness.h"
#include "platform/component/componentregistry.h"
#include "platform/values/error.h"
#include "tools/dbsetup/databasecheck.h"
#include "tools/dbsetup/desktopconnection.h"
#include "tools/dbsetup/serversource.h"
#include "hvversion.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <iostream>
#include <optional>
#include <string>

namespace {

// The standard reports become system reports of the new database, written
// through the business object as every later report is. They name the
// definitions in the user's (or an install's) data folder, never the tree
// the set-up ran from.
void registerStandardReports(const QString &dsn, QTextStream &out, QTextStream &err)
{
    // installDefinitions signals failure by an empty path, with its reason in problem. The set-up
    // itself goes on, since this function reports only to err.
    QString problem;
    const QString definitions = hv::reports::StandardReports::installDefinitions(&problem);
    if (definitions.isEmpty()) {
        err << QStringLiteral("The standard reports could not be registered: %1").arg(problem) << Qt::endl;
        return;
    }
    hv::reports::StandardReports::Outcome outcome;
    bool made = false;
    int options = 0;
    // The block's failures are read back through hv::currentError below. made becomes true only
    // once registerSystemReports has returned, so an early return on a null business leaves it
    // false.
    hv::tryStep([&] {
        auto business = std::dynamic_pointer_cast<hv::business::ProjectBusiness>(
            hv::createObject(QString::fromLatin1(hv::business::ProjectBusiness::progId)));
        if (!business)
            return;
        // Init binds the business object to the data source under the first administrator's
        // account name before any report is written through it.
        business->Init(dsn, hv::db::FirstAdministrator::name());
        outcome = hv::reports::StandardReports::registerSystemReports(*business, dsn, definitions);
        made = true;
        // The menus list only what the options name; a new database names the standard reports.
        if (outcome.ok())
            options = hv::reports::StandardReports::fillReportOptions(*business, dsn);
    });
    // Three outcomes are possible. Either nothing was registered, or some reports failed and are
    // listed by name, or all succeeded. On success a count is printed only when at least one
    // report was added.
    if (!made) {
        err << QStringLiteral("The standard reports could not be registered: %1").arg(hv::currentError().description)
            << Qt::endl;
    } else if (!outcome.ok()) {
        err << QStringLiteral("These standard reports could not be registered: %1").arg(outcome.failed.join(QStringLiteral(", ")))
            << Qt::endl;
    } else if (outcome.added > 0) {
        out << QStringLiteral("%1 standard reports were registered.").arg(outcome.added) << Qt::endl;
    }
    // options stays 0 unless registration succeeded fully. The menu line therefore appears only
    // then, and only when fillReportOptions counted at least one report.
    if (options > 0)
        out << QStringLiteral("The Report menus list %1 standard reports.").arg(options) << Qt::endl;
}

// Exit status of a set-up that was refused because the database is set up already.
constexpr int kRefused = 3;

// One line of standard input, without its line end.
QString readLine()
{
    // At the end of input, getline leaves line empty, which yields an empty string.
    std::string line;
    std::getline(std::cin, line);
    // A trailing carriage return is dropped, so input with Windows line ends gives the same
    // password as input with plain line feeds.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromStdString(line);
}

// What the logon window shows for a data source: its server, or this computer.
QString entryDescription(const QString &dsn)
{
    // An empty Servername gives, for example, "MyDsn on this computer"; a host db1 gives "MyDsn on
    // db1".
    const QString host = hv::odbc::OdbcInstaller::dataSourceAttribute(dsn, QStringLiteral("Servername"));
    return QStringLiteral("%1 on %2").arg(dsn, host.isEmpty() ? QStringLiteral("this computer") : host);
}

// Stores this desktop's connection to dsn and its logon entry, with a line for each.
void rememberConnection(const QString &dsn, const hv::dbsetup::DesktopConnection::Credentials &credentials,
                        QTextStream &out)
{
    using hv::dbsetup::DesktopConnection;
    // store's result picks between the two messages. It throws when a settings file cannot be
    // written, and main reports that with exit status 1.
    if (DesktopConnection::store(credentials))
        out << QStringLiteral("This user's database login \"%1\" was stored, its password in protected form.")
                   .arg(credentials.uid)
            << Qt::endl;
    else
        out << QStringLiteral("This user's database login \"%1\" was stored already.").arg(credentials.uid) << Qt::endl;
    bool entryOk = true;
    out << DesktopConnection::addLogonEntry(entryDescription(dsn), dsn, &entryOk) << Qt::endl;
}

// Create is chosen when neither --check nor --join is given; main refuses the two together.
enum class DsnMode { Create, Check, Join };

int runOnDataSource(const QString &dsn, DsnMode mode, const std::optional<QString> &uid, bool passwordOnStdin,
                    bool adminOnStdin, QTextStream &out, QTextStream &err)
{
    using hv::dbsetup::DesktopConnection;
    // These characters separate or quote values in an ODBC connection string, and dsn is put into
    // one below. Exit status 2 marks a usage error throughout this function.
    for (const QChar c : {u';', u'{', u'}', u'='})
        if (dsn.contains(c)) {
            err << QStringLiteral("The data source name \"%1\" contains \"%2\", which a data source name "
                                  "may not hold.")
                       .arg(dsn, c)
                << Qt::endl;
            return 2;
        }
    // This and the next checks come before anything is read from standard input, so a refused
    // request consumes no passwords.
    if (!hv::odbc::OdbcInstaller::dataSourceExists(dsn)) {
        err << QStringLiteral("There is no data source \"%1\" on this machine; nothing was changed.").arg(dsn)
            << Qt::endl;
        return 2;
    }
    if (adminOnStdin && mode != DsnMode::Create) {
        err << QStringLiteral("Only a new database takes the administrator's password; --check and --join "
                              "never change the database.")
            << Qt::endl;
        return 2;
    }
    // Join stores the credentials it logs on with, so it needs them given explicitly. Check
    // without --uid uses the stored ones.
    if (mode == DsnMode::Join && !uid) {
        err << QStringLiteral("A desktop joins with the database user (--uid) and its password (--password-stdin).")
            << Qt::endl;
        return 2;
    }
    // Without --uid the check logs on as this desktop's components do.
    DesktopConnection::Credentials credentials;
    if (uid) {
        credentials.uid = *uid;
        // Without --password-stdin the password stays empty, and the logon uses uid with no
        // password.
        if (passwordOnStdin)
            credentials.pwd = readLine();
    } else {
        // stored() throws std::runtime_error when the protected password cannot be opened; main
        // prints that and exits with 1.
        credentials = DesktopConnection::stored();
    }
    std::optional<QString> admin;
    // The administrator's password is read after the database password. With both options, the
    // first input line is the database password and the second the administrator's.
    if (adminOnStdin)
        admin = readLine();
    // A password of only spaces counts as empty. It is refused here, before any connection is
    // opened.
    if (mode == DsnMode::Create && (!admin || admin->trimmed().isEmpty())) {
        err << QStringLiteral("A new database needs its first administrator: give a password that is not empty "
                              "with --admin-password-stdin.")
            << Qt::endl;
        return 2;
    }

    // server is added empty, while uid, pwd and dsn make the logon through the data source.
    hv::odbc::ConnectionString cs;
    cs.add(QStringLiteral("server"), QString());
    cs.add(QStringLiteral("uid"), credentials.uid);
    cs.add(QStringLiteral("pwd"), credentials.pwd);
    cs.add(QStringLiteral("dsn"), dsn);
    // A connection through the data source opens an existing database file only; a new embedded
    // database is made here, by the set-up, through its driver.
    const QString missingFile = hv::odbc::OdbcInstaller::missingDatabaseFile(cs.toString());
    // Only Create adds Driver and Database, so that the driver makes the missing file. Check and
    // Join connect through the data source alone.
    if (mode == DsnMode::Create && !missingFile.isEmpty()) {
        cs.add(QStringLiteral("Driver"), hv::odbc::OdbcInstaller::dataSourceAttribute(dsn, QStringLiteral("Driver")));
        cs.add(QStringLiteral("Database"), missingFile);
    }
    hv::odbc::OdbcConnection connection(cs.toString());
    out << QStringLiteral("Connected to the data source \"%1\" as \"%2\".").arg(dsn, credentials.uid) << Qt::endl;
    // The check runs in all three modes; Create uses only anyTable from it.
    const auto found = hv::dbsetup::DatabaseCheck::run(connection);

    switch (mode) {
    case DsnMode::Check:
        for (const QString &line : found.lines(dsn))
            out << line << Qt::endl;
        // Exit status is 0 only for a complete schema, and 1 for a partial or empty one.
        return found.complete() ? 0 : 1;
    case DsnMode::Join:
        for (const QString &line : found.lines(dsn))
            out << line << Qt::endl;
        // Join refuses any incomplete database with status 3. A desktop's settings are therefore
        // written only after the check has passed.
        if (!found.complete()) {
            err << QStringLiteral("A desktop joins only a database that is set up, and never creates or alters "
                                  "its tables; nothing was changed. Set it up first, from one desktop, with "
                                  "HVdbsetup --dsn %1 --uid <user> --password-stdin --admin-password-stdin.")
                       .arg(dsn)
                << Qt::endl;
            return kRefused;
        }
        rememberConnection(dsn, credentials, out);
        return 0;
    case DsnMode::Create:
        // Create is refused once any schema table exists, even when others are missing, so a
        // partial schema is never built on. Status 3 sets this refusal apart from usage errors
        // (2).
        if (found.anyTable) {
            err << QStringLiteral("The data source \"%1\" already holds the Corvena tables, so it was not set up "
                                  "again; nothing was changed. Check it with HVdbsetup --dsn %1 --check, or join "
                                  "it from a desktop with --join.")
                       .arg(dsn)
                << Qt::endl;
            return kRefused;
        }
        break;
    }

    // Schema, wizards and starter rows are written in that order before the administrator account.
    // *admin is certain to be set here, because Create without it returned earlier.
    hv::db::Schema::create(connection);
    hv::db::StandardWizards::write(connection);
    hv::db::StarterRows::write(connection);
    out << QStringLiteral("The Corvena tables were created in the data source \"%1\".").arg(dsn) << Qt::endl;
    hv::db::FirstAdministrator::create(connection, *admin);
    out << QStringLiteral("The account \"%1\" was created.").arg(hv::db::FirstAdministrator::name()) << Qt::endl;
    // Only credentials given with --uid are stored. Without --uid they were read from the settings
    // in the first place.
    if (uid)
        rememberConnection(dsn, credentials, out);
    // Report registration comes last and writes only to err when it fails, so a database that was
    // created still exits with 0.
    registerStandardReports(dsn, out, err);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("HVdbsetup"));
    QCoreApplication::setApplicationVersion(QStringLiteral(HV_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Sets up Corvena's databases: the embedded default, the data source "
                                                   "of a shared server, its tables and first administrator, and a "
                                                   "desktop's connection to it."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption defaultOption(QStringLiteral("default"),
        QStringLiteral("Set up the embedded default data source \"HVCorvena\" for this user (once)."));
    const QCommandLineOption dsnOption(QStringLiteral("dsn"),
        QStringLiteral("Set up the existing data source <name>: the schema, its first administrator and, with "
                       "--uid, this user's connection to it. A database that holds the Corvena tables already is "
                       "left alone (exit status 3)."),
        QStringLiteral("name"));
    const QCommandLineOption checkOption(QStringLiteral("check"),
        QStringLiteral("With --dsn: connect (as this user's components do, unless --uid is given) and check that "
                       "every table is there. Changes nothing."));
    const QCommandLineOption joinOption(QStringLiteral("join"),
        QStringLiteral("With --dsn and --uid: this desktop joins a database that is set up. Stores this user's "
                       "connection (the password protected) and the logon window's entry; never changes the "
                       "database."));
    const QCommandLineOption uidOption(QStringLiteral("uid"), QStringLiteral("Database user for --dsn."),
                                       QStringLiteral("user"));
    const QCommandLineOption passwordOption(QStringLiteral("password-stdin"),
        QStringLiteral("Read the database password for --dsn from the first line of standard input."));
    const QCommandLineOption adminOption(QStringLiteral("admin-password-stdin"),
        QStringLiteral("Read the password of the first administrator (\"Administrator\") from standard input, "
                       "after the database password when --password-stdin is given too. A new database needs it."));
    const QCommandLineOption serverOption(QStringLiteral("add-server"),
        QStringLiteral("Register the system data source <name> for a PostgreSQL server (--host, --port, "
                       "--database, --sslmode). It holds no user name or password."),
        QStringLiteral("name"));
    const QCommandLineOption hostOption(QStringLiteral("host"), QStringLiteral("The server's host name or address."),
                                        QStringLiteral("host"));
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("The server's port (5432)."),
                                        QStringLiteral("port"));
    const QCommandLineOption databaseOption(QStringLiteral("database"),
        QStringLiteral("The Corvena database on the server."), QStringLiteral("database"));
    const QCommandLineOption sslOption(QStringLiteral("sslmode"),
        QStringLiteral("prefer (TLS when the server offers it; the default), require, verify-ca or verify-full."),
        QStringLiteral("mode"));
    const QCommandLineOption missingOption(QStringLiteral("default-missing"),
        QStringLiteral("Exit with 0 when --default would make a new database (which needs the administrator's "
                       "password), else with 1."));
    const QCommandLineOption registerOption(QStringLiteral("register-drivers"),
        QStringLiteral("Register <library> as the set-up routine of the SQLite3 and PostgreSQL Unicode drivers."),
        QStringLiteral("library"));
    parser.addOptions({defaultOption, dsnOption, checkOption, joinOption, uidOption, passwordOption, adminOption,
                       serverOption, hostOption, portOption, databaseOption, sslOption, missingOption, registerOption});
    // process handles --help and --version, and stops the program on an unknown option, before any
    // request below runs.
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    // Any std::exception from the requests below prints its message and exits with 1. Examples are
    // a settings file that cannot be written or a data source refused by ServerSource::apply.
    try {
        // Requests are tested in a fixed order, and the first one set decides. --register-drivers
        // comes before every other request.
        if (parser.isSet(registerOption)) {
            // Both drivers get the same library as their Setup attribute, with one report line for
            // each.
            for (const QString &driver : {QStringLiteral("SQLite3"), QStringLiteral("PostgreSQL Unicode")}) {
                hv::odbc::OdbcInstaller::setDriverAttribute(driver, QStringLiteral("Setup"),
                                                            parser.value(registerOption));
                out << QStringLiteral("Registered the set-up routine of the driver \"%1\".").arg(driver) << Qt::endl;
            }
            return 0;
        }
        // Exit status 0 means ensure would make a new default database.
        if (parser.isSet(missingOption))
            return hv::db::DefaultDatabase::databaseMissing() ? 0 : 1;
        if (parser.isSet(defaultOption)) {
            std::optional<QString> admin;
            // The administrator's password is optional here, because an existing default database
            // needs none.
            if (parser.isSet(adminOption))
                admin = readLine();
            if (admin && admin->trimmed().isEmpty()) {
                err << QStringLiteral("The administrator's password may not be empty.") << Qt::endl;
                return 2;
            }
            // Checked up front, so a missing database without a password is refused before ensure
            // is called.
            if (!admin && hv::db::DefaultDatabase::databaseMissing()) {
                err << QStringLiteral("A new database needs its first administrator: give the password with "
                                      "--admin-password-stdin.")
                    << Qt::endl;
                return 2;
            }
            const auto result = hv::db::DefaultDatabase::ensure(admin);
            out << result.message << Qt::endl;
            // Standard reports are registered only for the Created and DatabaseCreated outcomes of
            // ensure.
            if (result.outcome == hv::db::DefaultDatabase::Outcome::Created
                || result.outcome == hv::db::DefaultDatabase::Outcome::DatabaseCreated)
                registerStandardReports(hv::db::DefaultDatabase::dataSourceName(), out, err);
            // The logon hint needs both one of those outcomes and a password given on this run.
            if (admin && (result.outcome == hv::db::DefaultDatabase::Outcome::Created
                          || result.outcome == hv::db::DefaultDatabase::Outcome::DatabaseCreated))
                out << QStringLiteral("Log on as \"%1\" with the password you chose.")
                           .arg(hv::db::FirstAdministrator::name())
                    << Qt::endl;
            return 0;
        }
        if (parser.isSet(serverOption)) {
            hv::dbsetup::ServerSource source;
            source.name = parser.value(serverOption);
            source.host = parser.value(hostOption);
            source.database = parser.value(databaseOption);
            // port and sslMode keep ServerSource's own defaults unless they are given.
            if (parser.isSet(portOption))
                source.port = parser.value(portOption);
            if (parser.isSet(sslOption))
                source.sslMode = parser.value(sslOption);
            // problem is checked here so that it is printed with status 2. apply repeats the check
            // and would throw instead.
            const QString problem = source.problem();
            if (!problem.isEmpty()) {
                err << problem << Qt::endl;
                return 2;
            }
            // All three outcomes exit with 0. apply throws on a name taken by another driver or on
            // a failed write, which the catch below reports with status 1.
            switch (source.apply()) {
            case hv::dbsetup::ServerSource::Outcome::Added:
                out << QStringLiteral("The system data source \"%1\" was added: database \"%2\" on %3, port %4, "
                                      "SSL mode %5.")
                           .arg(source.name, source.database, source.host, source.port, source.sslMode)
                    << Qt::endl;
                break;
            case hv::dbsetup::ServerSource::Outcome::Changed:
                out << QStringLiteral("The system data source \"%1\" was changed: database \"%2\" on %3, port %4, "
                                      "SSL mode %5.")
                           .arg(source.name, source.database, source.host, source.port, source.sslMode)
                    << Qt::endl;
                break;
            case hv::dbsetup::ServerSource::Outcome::AlreadyPresent:
                out << QStringLiteral("The system data source \"%1\" is set up already with these values; nothing "
                                      "was changed.")
                           .arg(source.name)
                    << Qt::endl;
                break;
            }
            return 0;
        }
        if (parser.isSet(dsnOption)) {
            if (parser.isSet(checkOption) && parser.isSet(joinOption)) {
                err << QStringLiteral("--check and --join are two different requests; give one.") << Qt::endl;
                return 2;
            }
            // Neither --check nor --join means Create.
            const DsnMode mode = parser.isSet(checkOption) ? DsnMode::Check
                                 : parser.isSet(joinOption) ? DsnMode::Join
                                                            : DsnMode::Create;
            std::optional<QString> uid;
            if (parser.isSet(uidOption))
                uid = parser.value(uidOption);
            return runOnDataSource(parser.value(dsnOption), mode, uid, parser.isSet(passwordOption),
                                   parser.isSet(adminOption), out, err);
        }
        // No request option was given. showHelp prints the help and ends the program with status
        // 2, so the return after the try block is not reached on this path.
        parser.showHelp(2);
    } catch (const std::exception &e) {
        err << QString::fromUtf8(e.what()) << Qt::endl;
        return 1;
    }
    return 0;
}
