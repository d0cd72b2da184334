/*
 * Runs the diagnostic as a series of checks, builds one text report from them, and can mail that
 * report. RunDiagnostic resets the run's state and writes a header. It then calls CheckLogonTier
 * and CheckProjectTier, and closes with the elapsed time and a PASS or FAIL verdict taken from
 * m_allPassed, which any failing check clears. Every line goes through AddText, which also hands
 * the whole report to the view and lets the window process events, so a second start has to be
 * refused while m_running is set. Each tier's business object is created by registered name on the
 * chosen server, used for version and table reads through checkTable and ShowTable, and released
 * when its check ends.
 */
#include "tools/diagnostic/diagnosticlogic.h"

#include "LogonDB/business/interface/logonbusiness.h"
#include "business/interface/projectbusiness.h"
#include "platform/component/componentregistry.h"
#include "platform/gui/desktop.h"
#include "platform/mail/smtpmailer.h"
#include "platform/recordset/recordset.h"
#include "platform/settings/settingsstore.h"
#include "platform/values/error.h"
#include "tools/reporttext.h"

#include "hvversion.h"

#include <QLocale>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

namespace hv::diagnostic {

namespace {

// Registered names passed to createObject and to the registration lookup in noteUnregistered; the
// two data names are only looked up, except DataProgId, which CheckProjectTier also creates when
// the business object cannot be made.
constexpr const char *LogonProgId = "HVlogonDBBusiness.BusinessRules";
constexpr const char *ProjectProgId = "HVCorvenaBusiness.BusinessRules";
constexpr const char *DataProgId = "HVCorvenaData.DataRules";
constexpr const char *LogonDataProgId = "HVlogonDBdata.DataRules";

// Date in the system locale's long form, used for the start and finish lines.
QString longDate(const QDateTime &t)
{
    return QLocale::system().toString(t.date(), QLocale::LongFormat);
}

QString longTime(const QDateTime &t)
{
    const QLocale locale = QLocale::system();
    return locale.toString(t, locale.timeFormat(QLocale::LongFormat));
}

// The report shows its clock readings to the second; the elapsed time is
// reckoned from what it shows.
QDateTime toTheSecond(const QDateTime &t)
{
    // For example, 12:00:03.900 becomes 12:00:03 and 12:00:07.100 becomes 12:00:07, so the run
    // reports 4 seconds, shown as 4.00, which agrees with the two times printed.
    return t.addMSecs(-t.time().msec());
}

// Case-insensitive substring test, so "Password", "PasswordHash" and "oldpassword" all match;
// ShowTable hides every column that matches.
bool isPasswordColumn(const QString &name)
{
    return name.contains(QLatin1String("password"), Qt::CaseInsensitive);
}

// Callers test the result for null before using it and treat null like a recordset that is not
// open.
std::shared_ptr<Recordset> recordsetOf(const Variant &v)
{
    return v.objectAs<Recordset>();
}

} // namespace

// Without a view nothing happens, so the logic also runs with no window attached.
void DiagnosticLogic::yield()
{
    if (m_view)
        m_view->yield();
}

// Appends with the current m_indent, then gives the view the whole report rather than the new part
// and lets it process events, so each line appears as soon as it is written.
void DiagnosticLogic::AddText(const QString &text, int newLines)
{
    tools::appendReportText(m_report, text, newLines, m_indent);
    if (m_view) {
        m_view->reportChanged(m_report);
        m_view->yield();
    }
}

void DiagnosticLogic::errorLine()
{
    // Reads the pending error, so callers use it right after a failed step and before the next
    // clearError.
    const ErrorInfo &e = currentError();
    AddText(QStringLiteral("Error %1: %2").arg(e.number).arg(e.description));
}

bool DiagnosticLogic::RunDiagnostic(const QString &dsn, const QString &server)
{
    // The window stays live during a run: a second start waits for the first.
    if (m_running)
        return false;
    // The verdict, report, indent and administrator-password flag are reset only after both guards
    // pass, so a refused start leaves the previous report in place for PostResults.
    m_allPassed = true;
    m_dsn = dsn.trimmed();
    if (m_dsn.isEmpty()) {
        gui::Message m;
        m.text = QStringLiteral("Input a data source name (DSN)");
        m.title = QString::fromLatin1(SettingsApp);
        gui::Desktop::current().ask(nullptr, m);
        return false;
    }
    m_running = true;
    // Shows the busy pointer until busy leaves scope at the end of the function.
    gui::BusyPointer busy;
    m_server = server.trimmed();
    m_report.clear();
    m_adminHasPassword = false;
    m_indent = 0;
    const QDateTime StartTime = toTheSecond(gui::Desktop::current().now());
    AddText(QStringLiteral("Diagnostic started %1, %2").arg(longDate(StartTime), longTime(StartTime)), 0);
    AddText(QStringLiteral("Diagnostic version %1.%2.%3").arg(HV_VERSION_MAJOR).arg(HV_VERSION_MINOR).arg(HV_VERSION_PATCH));
    AddText(QStringLiteral("Server = '%1'    DSN = '%2'").arg(m_server, m_dsn));

    // The logon tier releases its object before the project tier starts, and neither returns early
    // into a skipped tier, so the report always covers both.
    CheckLogonTier();
    CheckProjectTier();

    m_indent = 0;
    const QDateTime EndTime = toTheSecond(gui::Desktop::current().now());
    const qint64 seconds = StartTime.secsTo(EndTime);
    AddText(QStringLiteral("Diagnostic finished %1, %2  (Elapsed time %3 seconds)")
                .arg(longDate(EndTime), longTime(EndTime), QString::number(double(seconds), 'f', 2)),
            2);
    AddText(m_allPassed ? QStringLiteral("Result: PASS (all tests have passed)")
                      : QStringLiteral("Result: FAIL (some tests have failed)"),
            2);
    // PostResults refuses to send while this is set, so a report that is still being written is
    // never mailed.
    m_running = false;
    return true;
}

void DiagnosticLogic::CheckLogonTier()
{
    clearError();
    yield();
    m_indent = 0;
    AddText(QStringLiteral("Checking the logon object ..."), 4);
    m_indent = 4;
    m_logon.reset();
    // A created object that is not a LogonBusiness is turned into a CannotCreateObject error, so
    // one failure path covers both a failed creation and a wrong type.
    const bool created = tryStep([&] {
        auto object = createObject(QString::fromLatin1(LogonProgId), m_server);
        m_logon = std::dynamic_pointer_cast<logon::LogonBusiness>(object);
        if (!m_logon)
            raiseError(errnum::CannotCreateObject);
    });
    if (!created) {
        AddText(QStringLiteral("Failed to create logon object HVlogonDBBusiness.BusinessRules."));
        errorLine();
        m_allPassed = false;
        m_logon.reset();
        return;
    }
    AddText(QStringLiteral("Successfully created logon object HVlogonDBBusiness.BusinessRules."));
    // Checked only after creation worked, since what it looks for is a tier that still loads here
    // while its registration is gone.
    noteUnregistered({LogonProgId, LogonDataProgId});
    QString version;
    if (!tryStep([&] { version = m_logon->Version(); })) {
        AddText(QStringLiteral("Failed to read version information."));
        m_allPassed = false;
    } else {
        AddText(QStringLiteral("LogonDB business object version: ") + version);
        QString dataVersion;
        // The data tier's version is optional: a failure leaves the text empty and does not change
        // the verdict.
        tryStep([&] { dataVersion = m_logon->Version(Variant(true)); });
        AddText(QStringLiteral("LogonDB data object version: ") + dataVersion);
    }
    // CheckUsersTable must run before CheckLogon, because it sets m_adminHasPassword, which
    // decides whether the logon attempt is made.
    CheckEventsTable();
    CheckOptionsTable();
    CheckUsersTable();
    CheckLogon();
    m_logon.reset();
}

// Common shape of the table checks: the heading at indent 4, then member() is called inside
// tryStep and its result is taken as a Recordset. There are three outcomes: the call failed, an
// open recordset is shown through ShowTable, or there is no recordset or a closed one. The first
// and last fail the run.
template<class Member>
void DiagnosticLogic::checkTable(const QString &heading, int breaks, Member member, const QString &success,
                                 const QString &failure, const QString &table, bool showRecords)
{
    clearError();
    m_indent = 4;
    AddText(heading, breaks);
    m_table.reset();
    m_indent = 8;
    yield();
    const bool ok = tryStep([&] { m_table = recordsetOf(member()); });
    if (!ok) {
        AddText(failure);
        errorLine();
        m_allPassed = false;
    } else if (m_table && m_table->isOpen()) {
        AddText(success);
        ShowTable(table, showRecords);
    } else {
        AddText(QStringLiteral("Recordset returned was not open - cannot access data."));
        // Why, when the data tier said: a database file that is not there, a server that refused.
        if (currentError().number != 0)
            errorLine();
        m_allPassed = false;
    }
    // Released after every check so the next check never sees the previous table.
    m_table.reset();
    AddText(QString());
}

void DiagnosticLogic::CheckEventsTable()
{
    checkTable(QStringLiteral("Checking the events table ..."), 1,
               [&] { return m_logon->GetEvents(m_dsn, QString()); },
               QStringLiteral("Successfully accessed logon object events."),
               QStringLiteral("Failed to access logon table events."), QStringLiteral("Events"), true);
}

void DiagnosticLogic::CheckOptionsTable()
{
    checkTable(QStringLiteral("Checking the options table ..."), 1,
               [&] { return m_logon->GetTable(m_dsn, QStringLiteral("Options")); },
               QStringLiteral("Successfully accessed database options."),
               QStringLiteral("Failed to access database options."), QStringLiteral("Options"), true);
}

void DiagnosticLogic::CheckUsersTable()
{
    checkTable(QStringLiteral("Checking the users by LogonObject.GetUserRecordsLike(DBused, 'Administrator') ..."), 1,
               [&] {
                   // m_table is set here, ahead of checkTable's own assignment, because
                   // noteAdministratorPassword reads m_table and checkTable assigns it only after
                   // this lambda returns.
                   Variant v = m_logon->GetUserRecordsLike(m_dsn, QStringLiteral("Administrator"));
                   m_table = recordsetOf(v);
                   noteAdministratorPassword();
                   return v;
               },
               QStringLiteral("Successfully accessed users table."), QStringLiteral("Failed to access users table."),
               QStringLiteral("Users"), true);
}

// Whether the Users row just read shows a password for the administrator, so
// that the logon test does not count a failed attempt against the account.
void DiagnosticLogic::noteAdministratorPassword()
{
    // A missing, closed or empty table, or one without Name and Password columns, leaves the flag
    // false as RunDiagnostic set it.
    if (!m_table || !m_table->isOpen() || m_table->recordCount() == 0)
        return;
    const int name = m_table->indexOf(QStringLiteral("Name"));
    const int password = m_table->indexOf(QStringLiteral("Password"));
    if (name < 0 || password < 0)
        return;
    // Positions are 1-based, from 1 to recordCount inclusive. Any matching row sets the flag and
    // nothing clears it during a run. A null value, an empty Variant and empty text all count as
    // no password.
    for (qint32 r = 1; r <= m_table->recordCount(); ++r) {
        m_table->setAbsolutePosition(r);
        const Variant n = m_table->value(name);
        const Variant p = m_table->value(password);
        if (!n.isNull() && n.toString().compare(QLatin1String("Administrator"), Qt::CaseInsensitive) == 0 && !p.isNull()
            && !p.isEmpty() && !p.toString().isEmpty())
            m_adminHasPassword = true;
    }
}

// A tier this program loaded in an earlier run is still made after its
// registration is lost, though no other program can make it: say so, and a
// data tier whose loss the business object does not raise too.
void DiagnosticLogic::noteUnregistered(std::initializer_list<const char *> progIds)
{
    for (const char *progId : progIds) {
        // Each missing name adds its own line and fails the run; registered names add nothing.
        if (ComponentRegistry::registration(QString::fromLatin1(progId)))
            continue;
        AddText(QStringLiteral("%1 is not registered: other programs cannot create it "
                               "(RegisterDLLs.sh restores the registrations).")
                    .arg(QString::fromLatin1(progId)));
        m_allPassed = false;
    }
}

void DiagnosticLogic::CheckProjectsTable()
{
    // The cast does not yield null here, because CheckProjectTier calls this only after its
    // creation step rejected objects that are not a ProjectBusiness.
    auto *project = dynamic_cast<business::ProjectBusiness *>(m_project.get());
    // showRecords is false, so the report gives the field names and the record count but no rows.
    checkTable(QStringLiteral("Checking the projects table ..."), 2,
               [&] { return project->GetProjectSummaryRS(m_dsn, QString()); },
               QStringLiteral("Successfully accessed projects table."),
               QStringLiteral("Failed to access projects table."), QStringLiteral("Projects"), false);
}

void DiagnosticLogic::CheckLogon()
{
    clearError();
    yield();
    m_indent = 0;
    const QString user = QStringLiteral("Administrator");
    AddText(QStringLiteral("Attempting to logon as %1 with no password ...").arg(user));
    m_indent = 4;
    // Depends on CheckUsersTable having run earlier in CheckLogonTier.
    if (m_adminHasPassword) {
        AddText(QStringLiteral("Skipped: the user %1 has a password, so the attempt would count as a failed logon.")
                    .arg(user));
        AddText(QString());
        return;
    }
    Variant r;
    std::shared_ptr<Recordset> userRow;
    // No password is passed. Whatever the call returns or raises is only reported: this check
    // never changes the PASS/FAIL verdict.
    if (!tryStep([&] { r = m_logon->ValidLogon(m_dsn, user, QString(), userRow); })) {
        const ErrorInfo &e = currentError();
        AddText(QStringLiteral("Error %1 from LogonObject.ValidLogon").arg(e.number));
        AddText(e.description);
    } else {
        qint32 n = 0;
        // A conversion that fails leaves n at 0, which is then reported as a failed logon.
        tryStep([&] { n = r.toLong(); });
        AddText(QStringLiteral("Logon returned %1: ").arg(n));
        QString meaning;
        switch (n) {
        case 0: meaning = QStringLiteral("Failed to logon"); break;
        case -1: meaning = QStringLiteral("Successful logon"); break;
        case -2: meaning = QStringLiteral("Successful logon but password expired"); break;
        case -3: meaning = QStringLiteral("password change fail due to invalid password"); break;
        case -4: meaning = QStringLiteral("password change fail due to previous use of password"); break;
        // Any other code is read as a count of earlier failures; for example, 3 gives "Successful
        // logon but failed on 3 previous attempts".
        default: meaning = QStringLiteral("Successful logon but failed on %1 previous attempts").arg(n);
        }
        AddText(meaning, 0);
    }
    AddText(QString());
}

// When the business object cannot be made, the data object is tried alone: if it can be made, the
// fault is more likely in the business tier than below it.
void DiagnosticLogic::CheckProjectTier()
{
    m_indent = 0;
    AddText(QStringLiteral("Checking the Corvena business object ..."), 4);
    clearError();
    m_indent = 4;
    yield();
    m_project.reset();
    const bool created = tryStep([&] {
        m_project = createObject(QString::fromLatin1(ProjectProgId), m_server);
        if (!dynamic_cast<business::ProjectBusiness *>(m_project.get()))
            raiseError(errnum::CannotCreateObject);
    });
    if (!created) {
        m_project.reset();
        AddText(QStringLiteral("Failed to create object HVCorvenaBusiness.BusinessRules"));
        errorLine();
        m_allPassed = false;
        // Cleared so the data object's attempt starts with no error and its error line reports
        // only its own failure.
        clearError();
        m_data.reset();
        if (!tryStep([&] { m_data = createObject(QString::fromLatin1(DataProgId), m_server); })) {
            AddText(QStringLiteral("Failed to create object HVCorvenaData.DataRules"));
            errorLine();
        } else {
            AddText(QStringLiteral("Successfully created object HVCorvenaData.DataRules"));
            AddText(QStringLiteral("... so likely to be a problem in HVCorvenaBusiness.BusinessRules"));
            noteUnregistered({DataProgId});
        }
    } else {
        AddText(QStringLiteral("Successfully created object HVCorvenaBusiness.BusinessRules"));
        noteUnregistered({ProjectProgId, DataProgId});
        // static_cast is enough because the creation step already rejected any other type.
        auto *project = static_cast<business::ProjectBusiness *>(m_project.get());
        QString version;
        if (!tryStep([&] { version = project->Version(); })) {
            AddText(QStringLiteral("Failed to read version information."));
            m_allPassed = false;
        } else {
            AddText(QStringLiteral("Corvena business object version: ") + version);
            QString dataVersion;
            tryStep([&] { dataVersion = project->Version(Variant(true)); });
            AddText(QStringLiteral("Corvena data object version: ") + dataVersion);
            // The projects table is read only when the version call worked.
            CheckProjectsTable();
        }
    }
    AddText(QString());
    m_project.reset();
}

// Shows m_table, which the caller must have set. It raises m_indent by 4 and leaves it raised, so
// callers set the indent again before their next line.
void DiagnosticLogic::ShowTable(const QString &tableName, bool showRecords)
{
    AddText(QStringLiteral("Contents of table '%1'").arg(tableName));
    m_indent += 4;
    if (!m_table || !m_table->isOpen()) {
        AddText(QStringLiteral("Recordset state is not open."));
        AddText(QString());
        return;
    }
    AddText(QStringLiteral("Fields: "));
    const int fields = m_table->fieldCount();
    // Field names are added with no line break of their own, so they run on after "Fields: ",
    // separated by commas with none after the last.
    for (int f = 0; f < fields; ++f)
        AddText(QStringLiteral("'%1'%2").arg(m_table->fieldName(f), f + 1 < fields ? QStringLiteral(", ") : QString()),
                0);
    clearError();
    const qint32 count = m_table->recordCount();
    if (count == 0) {
        AddText(QStringLiteral("There are no records in the %1 table.").arg(tableName));
    } else {
        AddText(QStringLiteral("There are %1 records in the %2 table.").arg(count).arg(tableName));
        if (!showRecords) {
            AddText(QStringLiteral("<not showing the records>"));
        } else {
            for (qint32 r = 1; r <= count; ++r) {
                AddText(QStringLiteral("Record %1: ").arg(r));
                // A failed move or read leaves that field's text empty and the listing goes on
                // with the next field and record.
                tryStep([&] { m_table->setAbsolutePosition(r); });
                for (int f = 0; f < fields; ++f) {
                    QString text;
                    tryStep([&] {
                        const Variant v = m_table->value(f);
                        // Password columns (hashes included) never leave the database in a report or mail.
                        if (isPasswordColumn(m_table->fieldName(f)))
                            text = QStringLiteral("<hidden>");
                        else if (v.isNull())
                            text = QStringLiteral("<NULL>");
                        else if (v.isEmpty())
                            text = QStringLiteral("<EMPTY>");
                        else
                            text = QLatin1Char('\'') + v.toString() + QLatin1Char('\'');
                    });
                    AddText(text + (f + 1 < fields ? QStringLiteral(", ") : QString()), 0);
                }
            }
        }
    }
    AddText(QString());
}

// For example, ("Branch", "u", "h") gives "Diagnostic results from Branch", ("  ", "u", "h") gives
// "Diagnostic results from u on h", and ("", "", "h") gives "Diagnostic results from h". The
// organisation is tested trimmed but used as passed.
QString DiagnosticLogic::mailSubject(const QString &organisation, const QString &user, const QString &computer)
{
    const QString from = QStringLiteral("Diagnostic results from ");
    if (!organisation.trimmed().isEmpty())
        return from + organisation;
    if (user.isEmpty())
        return from + computer;
    return from + user + QStringLiteral(" on ") + computer;
}

QString DiagnosticLogic::supportAddress()
{
    // Falls back to a fixed default address when none is stored.
    return SettingsStore::getSetting(QString::fromLatin1(SettingsApp), QStringLiteral("Support"),
                                     QStringLiteral("Address"), QStringLiteral("support@halvenor.example"));
}

void DiagnosticLogic::setSupportAddress(const QString &address)
{
    SettingsStore::saveSetting(QString::fromLatin1(SettingsApp), QStringLiteral("Support"), QStringLiteral("Address"),
                               address);
}

bool DiagnosticLogic::mailSetUp()
{
    // Decided by MailSettings::isComplete on the settings stored under SettingsApp.
    return mail::MailSettings::read(QString::fromLatin1(SettingsApp)).isComplete();
}

QString DiagnosticLogic::organisationName()
{
    return SettingsStore::getSetting(QString::fromLatin1(SettingsApp), QStringLiteral("Support"),
                                     QStringLiteral("Organisation"), QString());
}

bool DiagnosticLogic::PostResults()
{
    if (m_running || m_report.isEmpty())
        return false;
    // No mail server yet: the person sets it up here rather than being told it is missing.
    if (!mailSetUp() && m_view && !m_view->editMailSettings())
        return false;
    const QString to = supportAddress();
    // Read after the possible settings dialog, so an edit made just now is used.
    mail::MailSettings settings = mail::MailSettings::read(QString::fromLatin1(SettingsApp));
    // Only an account with a user name needs a password. It is asked for once per DiagnosticLogic
    // and reused for later sends until a send fails.
    if (!settings.user.isEmpty() && !m_mailPasswordKnown && m_view) {
        const std::optional<QString> password = m_view->askMailPassword(settings.user);
        if (!password)
            return false;
        m_mailPassword = *password;
        m_mailPasswordKnown = true;
    }
    if (m_mailPasswordKnown)
        settings.password = m_mailPassword;
    mail::MailMessage message;
    message.to = QStringList{to};
    // The effective user's account name; when no entry is found the user is empty and the subject
    // names only the computer.
    const passwd *account = getpwuid(geteuid());
    message.subject = mailSubject(organisationName(), account ? QString::fromLocal8Bit(account->pw_name) : QString(),
                                  QSysInfo::machineHostName());
    message.body = m_report;
    const mail::MailResult result = mail::SmtpMailer::send(settings, message);
    gui::Message m;
    m.title = QString::fromLatin1(SettingsApp);
    if (!result.ok()) {
        // A refused password is asked again next time.
        m_mailPasswordKnown = false;
        m_mailPassword.clear();
        m.icon = gui::Icon::Critical;
        m.text = QStringLiteral("Error %1 while sending mail.\n%2").arg(result.error).arg(result.text);
        gui::Desktop::current().ask(nullptr, m);
        return false;
    }
    m.icon = gui::Icon::Information;
    m.text = QStringLiteral("Diagnostic results sent to '%1'").arg(to);
    gui::Desktop::current().ask(nullptr, m);
    return true;
}

} // namespace hv::diagnostic
