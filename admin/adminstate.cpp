/*
 * Runs the administration window's start-up gate and the database work around it. The gate logs
 * on, checks the user's security level and creates the session's logon object. After that, the
 * other methods repair ID counters, write pending recordset changes and read whole tables. Errors
 * are trapped and become zero counts, empty text or default recordsets instead of escaping, and
 * the results are reported through gui::Desktop messages owned by m_parent.
 */
#include "admin/adminstate.h"

#include "app/session/result.h"
#include "platform/gui/desktop.h"
#include "app/session/session.h"
#include "platform/values/conversion.h"
#include "platform/values/error.h"
#include "platform/values/format.h"

namespace hv::admin {

AdminState::AdminState(session::Session &session) : m_session(session)
{
}

// The checks run in order: logon, then the user row, then the logon object. The first to fail
// picks the result: LogonEnded, NotCleared or NoLogonObject; otherwise the result is Running.
AdminState::Start AdminState::StartAdministration(const LogonCall &tryToLogon)
{
    Variant status(false);
    // Fail closed: an error in the logon, or a row or level that cannot be
    // read, is level 0 and meets the clearance message.
    bool failed = session::trapped([&] { status = tryToLogon(ThisUserRecord, ThisDatabase, ThisServer); }).failed();
    bool loggedOn = false;
    // Converting the status is trapped as well, so a status that cbool cannot convert counts as a
    // failure and leads to the clearance message, not to LogonEnded.
    if (!failed)
        failed = session::trapped([&] { loggedOn = !status.isEmpty() && !status.isNull() && cbool(status); }).failed();
    if (!failed && !loggedOn)
        return Start::LogonEnded;

    // Reset first so that every failure path below leaves level 0.
    ThisUserSecurity = 0;
    if (!failed && ThisUserRecord) {
        // Each field has its own trap, so a name that cannot be read still lets the level be read.
        session::trapped([&] { ThisUserName = cstr(ThisUserRecord->value(QStringLiteral("Name"))); });
        session::trapped([&] {
            const Variant level = ThisUserRecord->value(QStringLiteral("Security"));
            ThisUserSecurity = level.isNull() || level.isEmpty() ? 0 : clng(level);
        });
    }
    if (ThisUserSecurity != SecurityEditEverything) {
        gui::Desktop::message(QStringLiteral("You do not have security clearance to run ") + productName(),
                              gui::Buttons::Ok, gui::Icon::Critical, productName(), m_parent);
        return Start::NotCleared;
    }

    // The logon object is created only for a cleared user.
    const auto created = m_session.createLogonObject(ThisServer);
    if (!created.ok() || !m_session.hasLogonObject()) {
        gui::Desktop::message(QStringLiteral("Error %1 creating remote logon object:\r\n%2")
                                  .arg(created.error)
                                  .arg(created.description),
                              gui::Buttons::Ok, gui::Icon::None, productName(), m_parent);
        return Start::NoLogonObject;
    }
    return Start::Running;
}

// Eighteen tables, each paired with its ID column; correctCounters visits them in this order. The
// list is built once, on first use.
const QList<QPair<QString, QString>> &AdminState::counterTables()
{
    static const QList<QPair<QString, QString>> tables = {
        {QStringLiteral("Documents"), QStringLiteral("DocumentID")},
        {QStringLiteral("Events"), QStringLiteral("EventID")},
        {QStringLiteral("ListGroups"), QStringLiteral("GroupID")},
        {QStringLiteral("History"), QStringLiteral("HistoryID")},
        {QStringLiteral("Milestones"), QStringLiteral("MilestoneID")},
        {QStringLiteral("Minutes"), QStringLiteral("MinuteID")},
        {QStringLiteral("Options"), QStringLiteral("OptionID")},
        {QStringLiteral("PasswordHistory"), QStringLiteral("PasswordID")},
        {QStringLiteral("Projects"), QStringLiteral("ProjectID")},
        {QStringLiteral("ListUnits"), QStringLiteral("UnitID")},
        {QStringLiteral("Users"), QStringLiteral("UserID")},
        {QStringLiteral("ListPhases"), QStringLiteral("PhaseID")},
        {QStringLiteral("ListStatus"), QStringLiteral("StatusID")},
        {QStringLiteral("ListComplexity"), QStringLiteral("ComplexityID")},
        {QStringLiteral("ListDocumentStatus"), QStringLiteral("DocumentStatusID")},
        {QStringLiteral("ListDocumentTypes"), QStringLiteral("DocTypeID")},
        {QStringLiteral("ListMinuteType"), QStringLiteral("MinuteStatusID")},
        {QStringLiteral("ListProgrammes"), QStringLiteral("ProgrammeID")},
    };
    return tables;
}

// Case and surrounding spaces are ignored, so " users " matches.
bool AdminState::isLogonTable(const QString &table)
{
    for (const char *name : {"Users", "PasswordHistory", "Events", "Options", "UniqueID", "AdministerTables"})
        if (table.trimmed().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

qint32 AdminState::ValidateDatabaseIDs()
{
    const qint32 total = correctCounters(m_session, ThisDatabase);
    reportCorrected(total);
    return total;
}

// This is static and takes the session as a parameter, so the reader thread can pass its own. A
// failed or non-positive result adds nothing: results 3, failed, 0 and 2 give a total of 5.
qint32 AdminState::correctCounters(session::Session &session, const QString &database)
{
    qint32 total = 0;
    for (const auto &[table, key] : counterTables()) {
        const auto result = session.validateID(database, key, table);
        if (result.ok() && result.value > 0)
            total += result.value;
    }
    return total;
}

// At zero nothing is shown.
void AdminState::reportCorrected(qint32 total)
{
    if (total > 0)
        gui::Desktop::message(
            QStringLiteral("Corrected %1 records in the database, see events for details.").arg(total),
            gui::Buttons::Ok, gui::Icon::Information, productName(), m_parent);
}

// The filter is always set back to none, even when counting failed; a failed count returns 0.
qint32 pendingCount(Recordset &rs)
{
    qint32 count = 0;
    session::trapped([&] {
        rs.setFilter(adFilterPendingRecords);
        count = rs.recordCount();
    });
    session::trapped([&] { rs.setFilter(adFilterNone); });
    return count;
}

void AdminState::BatchUpdate(std::shared_ptr<Recordset> &rs, const QString &table)
{
    if (!rs)
        return;
    // The caller's recordset keeps its current row.
    qint32 position = 0;
    session::trapped([&] { position = rs->absolutePosition(); });
    // updateRS may replace the shared pointer, so the old row is restored only on the same object,
    // and only when a positive position was read.
    const std::shared_ptr<Recordset> before = rs;
    const auto restore = [&] {
        if (rs == before && position > 0)
            session::trapped([&] { rs->setAbsolutePosition(position); });
    };
    if (pendingCount(*rs) == 0) {
        restore();
        return;
    }
    const auto written = m_session.updateRS(ThisDatabase, rs, table);
    // The failure is the error number, or -1 when the call failed without one, or a negative value
    // the call returned.
    qint32 failure = 0;
    if (written.failed())
        failure = written.error ? written.error : -1;
    else if (written.value < 0)
        failure = written.value;
    if (failure != 0) {
        // The standard text of the number, and what the database said when it adds something.
        QString text = QStringLiteral("Batch update HVlogon.UpdateRS failed with error %1: \r\n").arg(failure)
                       + errorDescription(failure);
        if (!written.description.isEmpty() && written.description != errorDescription(failure))
            text += QStringLiteral("\r\n") + written.description;
        gui::Desktop::message(text, gui::Buttons::Ok, gui::Icon::Critical, productName(), m_parent);
    }
    // updateRS may have left the pointer null.
    if (rs) {
        session::trapped([&] { rs->setFilter(adFilterNone); });
        restore();
    }
}

std::shared_ptr<Recordset> AdminState::getTable(const QString &table)
{
    return readTable(m_session, ThisDatabase, table);
}

// This never returns null: a failed or empty read gives a new default Recordset, which callers
// test with isOpen.
std::shared_ptr<Recordset> AdminState::readTable(session::Session &session, const QString &database,
                                                 const QString &table)
{
    const auto read = session.getTable(database, table);
    if (read.failed() || !read.value)
        return std::make_shared<Recordset>();
    return read.value;
}

// Null and Empty give empty text, and so does a value that format cannot handle.
QString fieldText(const Variant &value)
{
    QString text;
    session::trapped([&] { text = value.isNull() || value.isEmpty() ? QString() : format(value); });
    return text;
}

} // namespace hv::admin
