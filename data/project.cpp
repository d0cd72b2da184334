/*
 * Reads, writes, creates and deletes the single Projects row named by a ProjectID, through
 * recordsets opened on kProjectStatement. Readers fill a ProjectRecord through ReadProjectRecord
 * in the record's visiting order. Writers go through WriteProjectRecord and WriteProjectField,
 * which share m_fieldExitReached and the diagnostic settings that can substitute a value, update
 * after each field or stop part way. A key of 0 means a new project: the row is added with addNew
 * and keyed by GetUniqueID, inside CreateNewProject for PutProject and PutProjectIfUnchanged.
 * PutProject and PutProjectRS return 0 when nothing was stored.
 */
#include "data/datarules.h"

#include "data/datarules_p.h"
#include "platform/odbc/dialect.h"
#include "platform/values/conversion.h"
#include "platform/values/error.h"

#include <cmath>

namespace hv::data {

namespace {

// The ProjectID a caller gives as text; Null (no row) unless it is a whole
// number within the 32-bit range.
Variant projectKey(const QString &text)
{
    // Example: " 42 " gives 42, while "4.5", "abc" or "3000000000" give Null. A comparison with
    // Null matches no row, so the open finds nothing.
    const auto number = parseNumber(text.trimmed());
    if (!number || *number != std::floor(*number) || *number < -2147483648.0 || *number > 2147483647.0)
        return Variant::null();
    return Variant(qint32(*number));
}

} // namespace

Variant DataRules::GetProjectRS(const QString &ThisDatabase, const QString &ProjectID)
{
    auto rs = std::make_shared<Recordset>();
    // The outcome of the open is not checked here: the recordset is handed back as it is.
    openRecordset(rs, ThisDatabase, kProjectStatement, adUseClient, adOpenStatic, adLockBatchOptimistic,
                  {projectKey(ProjectID)});
    return Variant(rs);
}

Variant DataRules::GetProject(const QString &ThisDatabase, const QString &ProjectID)
{
    ProjectRecord project;
    auto rs = std::make_shared<Recordset>();
    // A recordset that did not open has nothing to read or close: the open's
    // own error stays the current one, not "the object is closed".
    if (!openRecordset(rs, ThisDatabase, kProjectStatement, adUseClient, adOpenStatic, adLockReadOnly,
                       {projectKey(ProjectID)}))
        return Variant(project);
    // An empty result or a failed move leaves project as a default record, which is still
    // returned.
    bool found = false;
    tryStep([&] { found = rs->recordCount() > 0; });
    if (found && tryStep([&] { rs->moveFirst(); }))
        ReadProjectRecord(*rs, project);
    tryStep([&] { rs->close(); });
    return Variant(project);
}

void DataRules::ReadProjectRecord(Recordset &rs, ProjectRecord &record)
{
    // The row's columns found once, then read by position.
    fillRecord(record, rs, columnsOfFields(record, rs), ProjectRecord::visitingOrder());
}

void DataRules::WriteProjectRecord(Recordset &rs, const ProjectRecord &record)
{
    // Reset on every write, so a diagnostic exit reached in the previous record does not skip this
    // one's fields.
    m_fieldExitReached = false;
    static const QStringList names = ProjectRecord::fieldNames();
    // Each field is written in its own step, so one refused value does not stop the rest.
    for (const int i : ProjectRecord::visitingOrder())
        tryStep([&] { WriteProjectField(rs, names[i], record.field(i)); });
}

void DataRules::WriteProjectField(Recordset &rs, const QString &column, const Variant &value)
{
    // Once the diagnostic exit field has been written, every later field of this record is
    // skipped.
    if (m_fieldExitReached)
        return;
    tryStep([&] { rs.setValue(column, value); });
    // With update-by-field on, each value is committed as soon as it is set, so a refused value
    // fails at its own update rather than at the final one.
    if (m_diagnosticUpdateByField)
        tryStep([&] { rs.update(); });
    if (!m_diagnosticMode)
        return;
    if (column.compare(m_diagnosticSubField, Qt::CaseInsensitive) == 0) {
        // The substitute is set after the caller's value, so it is the one the row keeps.
        tryStep([&] { rs.setValue(column, m_diagnosticSubValue); });
        TraceLine(QStringLiteral("  Substituted ") + column + QStringLiteral("='") + cstr(m_diagnosticSubValue)
                  + QStringLiteral("'"));
    }
    // The exit field itself is still written; only the fields after it in the visiting order are
    // skipped.
    if (column.compare(m_diagnosticFieldExit, Qt::CaseInsensitive) == 0) {
        TraceLine(QStringLiteral("  <--- Exiting after field ") + column);
        m_fieldExitReached = true;
    }
}

qint32 DataRules::CreateNewProject(const QString &ThisDatabase, const std::shared_ptr<Recordset> &rs)
{
    // The connection string of the calling PutProject is used as it is, without a trace block.
    m_sqlString = odbc::sql("SELECT * FROM {Projects} WHERE {ProjectID} = 0");
    clearError();
    // Opens a writable keyset recordset on Projects for addNew to extend, using m_sqlString and
    // the m_connectionString that PutProject built.
    const bool opened = tryStep([&] {
        rs->setCursorLocation(adUseServer);
        rs->open(m_sqlString, m_connectionString, adOpenKeyset, adLockOptimistic);
    });
    TraceError(QStringLiteral("Open"));
    // Returns 0 when the open or addNew fails; the recordset is left for the caller to close.
    if (!opened || !tryStep([&] { rs->addNew(); }))
        return 0;
    // m_connectionString is saved and restored around GetUniqueID, so the caller's string is the
    // one in place afterwards, whatever the draw left there.
    const QString connectionString = m_connectionString;
    const qint32 id = GetUniqueID(ThisDatabase, QStringLiteral("ProjectID"));
    m_connectionString = connectionString;
    if (id == 0)
        return 0; // no number: nothing is stored
    tryStep([&] { rs->setValue(QStringLiteral("ProjectID"), Variant(id)); });
    if (m_diagnosticMode)
        TraceLine(QStringLiteral("CreateNewProject - ProjectID=") + QString::number(id));
    DiagnosticDelay();
    return id;
}

Variant DataRules::PutProject(const QString &ThisDatabase, const ProjectRecord &ThisProject)
{
    ProjectRecord copy = ThisProject;
    // Built before the statement, so a trace block shows the previous one.
    BuildConnectionString(ThisDatabase);
    qint32 id = copy.ProjectID;
    auto rs = std::make_shared<Recordset>();
    bool haveRow = false;
    // A ProjectID of 0 marks a new project. Any other key is looked up and must match exactly one
    // row.
    if (id == 0) {
        // A new project is stored in one update, fields and all: a failure
        // leaves no empty row behind.
        id = CreateNewProject(ThisDatabase, rs);
        copy.ProjectID = id;
        haveRow = id != 0;
    } else {
        m_sqlString = kProjectStatement;
        clearError();
        const bool opened = tryStep([&] {
            rs->setCursorLocation(adUseServer);
            rs->open(m_sqlString, m_connectionString, adOpenKeyset, adLockOptimistic, -1, {Variant(id)});
        });
        TraceError(QStringLiteral("Open"));
        qint32 count = -1;
        if (opened)
            tryStep([&] { count = rs->recordCount(); });
        // count stays -1 when the open failed or the count could not be read, so haveRow is false.
        // Two or more rows also give no row to write.
        haveRow = count == 1 && tryStep([&] { rs->moveFirst(); });
    }
    qint32 result = 0;
    if (haveRow) {
        WriteProjectRecord(*rs, copy);
        const bool stored = tryStep([&] { rs->update(); });
        TraceError(QStringLiteral("Update"));
        if (stored)
            result = id;
    }
    if (result == 0) {
        // Written whether tracing or not: a save that stored nothing must not pass unnoticed.
        m_trace.line(QStringLiteral("PutProject - ERROR did not retrieve record ") + QString::number(id));
    }
    DiagnosticDelay();
    // The state test covers a recordset that never opened and so has nothing to close.
    if (rs->state() != adStateClosed)
        tryStep([&] { rs->close(); });
    return Variant(result);
}

WriteOutcome DataRules::PutProjectIfUnchanged(const QString &ThisDatabase, const ProjectRecord &ThisProject,
                                              const ProjectRecord &AsLoadedByCaller, ProjectRecord &Stored)
{
    ProjectRecord copy = ThisProject;
    const ProjectRecord AsLoaded = AsLoadedByCaller; // the caller may hand one record as both
    wholeSeconds(copy);
    // Stored is cleared here, which is why AsLoaded was copied first: if the caller passed one
    // record as both, its loaded values survive the reset.
    Stored = ProjectRecord();
    auto rs = std::make_shared<Recordset>();
    const bool adding = copy.ProjectID == 0;
    if (adding) {
        BuildConnectionString(ThisDatabase);
        // When connectionAllowed refuses, Failed is returned before any recordset is opened.
        if (!connectionAllowed())
            return WriteOutcome::Failed;
        copy.ProjectID = CreateNewProject(ThisDatabase, rs);
        if (copy.ProjectID == 0) {
            if (!currentError().isSet())
                setError(rserr::DatabaseError, QStringLiteral("No new ProjectID could be drawn."));
            return WriteOutcome::Failed;
        }
    } else {
        if (!openRecordset(rs, ThisDatabase, kProjectStatement, adUseServer, adOpenKeyset, adLockOptimistic,
                           {Variant(copy.ProjectID)}))
            return WriteOutcome::Failed;
        qint32 count = -1;
        tryStep([&] { count = rs->recordCount(); });
        // Missing is returned only for a count of 0. A count of -1 (unreadable) or of more than
        // one row gives Failed.
        if (count == 0)
            return WriteOutcome::Missing;
        if (count != 1 || !tryStep([&] { rs->moveFirst(); }))
            return WriteOutcome::Failed;
        ProjectRecord current;
        ReadProjectRecord(*rs, current);
        // Errors left by the read are cleared, so the outcome rests on the comparison alone.
        clearError();
        // Example: if another user renamed the project after AsLoaded was read, Stored receives
        // the row as it now stands and nothing is written.
        if (!current.sameValues(AsLoaded)) {
            Stored = current;
            tryStep([&] { rs->close(); });
            return WriteOutcome::Changed;
        }
        rowChecked();
    }
    WriteProjectRecord(*rs, copy);
    // Cleared before the update, so any error left afterwards is the update's own rather than one
    // from a field write.
    clearError();
    const bool stored = tryStep([&] { rs->update(); });
    DiagnosticDelay();
    if (stored) {
        // Stored is reread from the row after the update, so it holds what the database now has
        // rather than only what was sent.
        ReadProjectRecord(*rs, Stored);
        tryStep([&] { rs->close(); });
        clearError();
        return WriteOutcome::Stored;
    }
    // The update's error is taken before cancelUpdate and close, whose steps could replace it. It
    // is set back afterwards, with DatabaseError when it carries no number.
    const ErrorInfo refusal = currentError();
    tryStep([&] { rs->cancelUpdate(); });
    tryStep([&] { rs->close(); });
    m_trace.line(QStringLiteral("PutProjectIfUnchanged - ERROR did not store record ") + QString::number(copy.ProjectID));
    setError(refusal.number ? refusal.number : rserr::DatabaseError, refusal.description, refusal.source);
    // A new row that failed has nothing to compare. An existing row's refusal goes to
    // refusedWrite, with the key and AsLoaded, to decide the outcome.
    if (adding)
        return WriteOutcome::Failed;
    return refusedWrite(ThisDatabase, kProjectStatement, copy.ProjectID, Stored, AsLoaded,
                        ProjectRecord::visitingOrder());
}

Variant DataRules::PutProjectRS(const QString &ThisDatabase, const std::shared_ptr<Recordset> &ProjectRS)
{
    // A null recordset is reported as ObjectNotSet and stores nothing.
    if (!ProjectRS) {
        setError(errnum::ObjectNotSet);
        return Variant(qint32(0));
    }
    qint32 id = 0;
    tryStep([&] { id = clng(ProjectRS->value(QStringLiteral("ProjectID"))); });
    auto rs = std::make_shared<Recordset>();
    const bool opened = openRecordset(rs, ThisDatabase, kProjectStatement, adUseServer, adOpenKeyset,
                                      adLockOptimistic, {Variant(id)});
    if (!opened)
        return Variant(qint32(0));
    qint32 count = 0;
    tryStep([&] { count = rs->recordCount(); });
    // A row is updated in place only when its ProjectID is nonzero and found; otherwise a new row
    // is added under a freshly drawn key. Example: a ProjectRS whose ProjectID is 17, while no row
    // 17 exists, is stored under the drawn key, not under 17.
    if (count != 0 && id != 0) {
        tryStep([&] { rs->moveFirst(); });
    } else {
        tryStep([&] { rs->addNew(); });
        id = GetUniqueID(ThisDatabase, QStringLiteral("ProjectID"));
        if (id == 0)
            return Variant(qint32(0));
    }
    qint32 columns = 0;
    tryStep([&] { columns = rs->fieldCount(); });
    // Columns are copied by position, up to this recordset's column count, so ProjectRS must list
    // the Projects columns in the same order.
    for (int i = 0; i < columns; ++i)
        tryStep([&] { rs->setValue(i, ProjectRS->value(i)); });
    // Set after the copy, so the found or drawn key replaces the ProjectID copied from ProjectRS.
    tryStep([&] { rs->setValue(QStringLiteral("ProjectID"), Variant(id)); });
    const bool stored = tryStep([&] { rs->update(); });
    if (!stored)
        m_trace.line(QStringLiteral("PutProjectRS - ERROR did not store record ") + QString::number(id));
    tryStep([&] { rs->close(); });
    return Variant(stored ? id : qint32(0));
}

Variant DataRules::EditProject(const QString &ThisDatabase, qint32 &ProjectID, const bool &CanEdit)
{
    auto rs = std::make_shared<Recordset>();
    // CanEdit opens a writable server keyset recordset; without it a read-only client copy is
    // opened. Neither open's result is checked.
    if (CanEdit)
        openRecordset(rs, ThisDatabase, kProjectStatement, adUseServer, adOpenKeyset, adLockOptimistic,
                      {Variant(ProjectID)});
    else
        openRecordset(rs, ThisDatabase, kProjectStatement, adUseClient, adOpenStatic, adLockReadOnly,
                      {Variant(ProjectID)});
    // ProjectID is both input and output: a 0 adds a new row, and the caller receives the drawn
    // key through the reference.
    if (ProjectID == 0) {
        tryStep([&] { rs->addNew(); });
        ProjectID = GetUniqueID(ThisDatabase, QStringLiteral("ProjectID"));
        const qint32 id = ProjectID;
        if (id == 0) {
            // No number could be drawn: no row is stored under the key 0.
            tryStep([&] { rs->cancelUpdate(); });
            return Variant(rs);
        }
        const auto set = [&](const char *column, const Variant &value) {
            tryStep([&] { rs->setValue(QString::fromLatin1(column), value); });
        };
        set("ProjectID", Variant(id));
        set("BaselineStart", Variant(Date::now()));
        set("BaselineFinish", Variant(Date::now().addDays(1)));
        set("ActualStart", Variant(Date::now()));
        set("ActualFinish", Variant(Date::now().addDays(1)));
        // A new project starts today and finishes a day later, for both baseline and actual dates,
        // with its progress, work, cost and lookup IDs at 0.
        for (const char *zero : {"PercentDurationComplete", "BaselineWork", "ActualWork", "PercentWorkComplete",
                                 "BaselineCost", "ActualCost", "PercentCostComplete", "StatusID", "PhaseID",
                                 "ComplexityID"})
            set(zero, Variant(0));
        tryStep([&] { rs->update(); });
    }
    // The recordset is returned in every case, including when it did not open.
    return Variant(rs);
}

void DataRules::DeleteProject(const QString &ThisDatabase, qint32 ProjectID)
{
    auto rs = std::make_shared<Recordset>();
    if (!openRecordset(rs, ThisDatabase, kProjectStatement, adUseServer, adOpenKeyset, adLockOptimistic,
                       {Variant(ProjectID)}))
        return;
    // Only the first row is deleted. When there is none, moveFirst fails and nothing is removed.
    if (tryStep([&] { rs->moveFirst(); }))
        tryStep([&] { rs->deleteRecord(); });
    tryStep([&] { rs->close(); });
}

} // namespace hv::data
