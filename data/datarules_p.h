#pragma once

// What the project data component's source files share: the statement of one
// project row and the record shapes that several sections of members use.

#include "data/datarules.h"
#include "records/recordarray.h"
#include "platform/odbc/dialect.h"
#include "platform/values/conversion.h"
#include "platform/values/error.h"

namespace hv::data {

inline const QString kProjectStatement = odbc::sql("SELECT * FROM {Projects} WHERE {ProjectID} = ?");

// Rows are turned into records a batch at a time, so that a long result is
// never held both as rows and as records.
constexpr int kRecordBatchRows = 1000;

template<class R, class Take, class StartOver>
bool DataRules::readRecordBatches(const QString &ThisDatabase, const QString &statement,
                                  const QList<Variant> &parameters, bool traceOpen, Take &&take,
                                  StartOver &&startOver)
{
    class Batches final : public RowBatches
    {
    public:
        Batches(DataRules &rules, bool trace, Take &t, StartOver &s) : m_rules(rules), m_trace(trace), m_take(t), m_startOver(s) {}
        bool take(const QList<FieldInfo> &fields, const RowStore &rows) override
        {
            if (!m_opened) {
                // Traced as the open's step: what follows is the records'.
                m_opened = true;
                if (m_trace)
                    m_rules.TraceError(QStringLiteral("Open"));
                m_columns = columnsOfFields(R(), fields);
            }
            std::vector<R> records(static_cast<size_t>(rows.rowCount()));
            const ErrorInfo before = currentError();
            for (int r = 0; r < rows.rowCount(); ++r)
                fillRecord(records[static_cast<size_t>(r)], rows, r, m_columns);
            // A Null or unconvertible value only leaves its field empty: it is
            // no error of the read (a project with only a name is no failure).
            if (before.isSet())
                setError(before.number, before.description, before.source);
            else
                clearError();
            return m_take(std::move(records));
        }
        void startOver() override { m_startOver(); }
        bool opened() const { return m_opened; }

    private:
        DataRules &m_rules;
        bool m_trace;
        Take &m_take;
        StartOver &m_startOver;
        bool m_opened = false;
        QList<int> m_columns;
    } batches(*this, traceOpen, take, startOver);
    const bool read = DataComponentFrame::readInBatches(ThisDatabase, statement, parameters, kRecordBatchRows, batches);
    if (traceOpen && !batches.opened())
        TraceError(QStringLiteral("Open"));
    return read;
}

template<class R>
Variant DataRules::readRecords(const QString &ThisDatabase, const QString &statement,
                               const QList<Variant> &parameters, bool traceOpen)
{
    RecordArray<R> records;
    const bool read = readRecordBatches<R>(
        ThisDatabase, statement, parameters, traceOpen,
        [&](std::vector<R> &&batch) {
            for (R &r : batch)
                records.append(std::move(r));
            return true;
        },
        [&] { records = RecordArray<R>(); });
    if (!read)
        records = RecordArray<R>(); // a read that failed part way hands out nothing, as one that never opened
    return std::move(records).toVariant();
}

// The record's first field is the table's key, with a counter of its own name.
template<class R>
Variant DataRules::putRecord(const QString &ThisDatabase, const QString &table, const R &record, bool traceSteps)
{
    R copy = record;
    const QString keyColumn = copy.fieldName(0);
    qint32 id = clng(copy.field(0));
    auto rs = std::make_shared<Recordset>();
    const bool opened = openRecordset(
        rs, ThisDatabase,
        QStringLiteral("SELECT * FROM %1 WHERE %2 = ?")
            .arg(odbc::Dialect::quoteIdentifier(table), odbc::Dialect::quoteIdentifier(keyColumn)),
        adUseServer, adOpenKeyset, adLockOptimistic, {Variant(id)});
    if (traceSteps)
        TraceError(QStringLiteral("Open"));
    // A recordset that did not open has nothing to write or close: the
    // connection's own error stays the current one.
    if (!opened)
        return Variant(qint32(0));
    qint32 count = -1;
    tryStep([&] { count = rs->recordCount(); });
    bool ready = false;
    if (id == 0) {
        // Only a record without a key is new.
        ready = tryStep([&] { rs->addNew(); });
        id = GetUniqueID(ThisDatabase, keyColumn);
        ready = ready && id != 0;
        copy.setField(0, Variant(id));
    } else if (count == 0) {
        // Removed meanwhile: an update of a row that is gone stores nothing.
        setError(rserr::RowNotLocated, QStringLiteral("The row no longer exists: another user has removed it."));
    } else {
        ready = count > 0 && tryStep([&] { rs->moveFirst(); });
    }
    bool stored = false;
    if (ready) {
        for (int i = 0; i < copy.fieldCount(); ++i)
            tryStep([&] { rs->setValue(copy.fieldName(i), copy.field(i)); });
        stored = tryStep([&] { rs->update(); });
    }
    if (traceSteps)
        TraceError(QStringLiteral("Update"));
    tryStep([&] { rs->close(); });
    // A row that was not written is reported as 0, not under the key it would have had.
    return Variant(stored ? id : qint32(0));
}

// The guarded form of putRecord: the row is overwritten only while it holds
// asLoaded; a key of 0 adds a row, a key that names no row is Missing.
template<class R>
WriteOutcome DataRules::putRecordIfUnchanged(const QString &ThisDatabase, const QString &table, const R &record,
                                             const R &asLoadedByCaller, R &stored)
{
    R copy = record;
    const R asLoaded = asLoadedByCaller; // the caller may hand one record as both
    wholeSeconds(copy);
    stored = R();
    const QString keyColumn = copy.fieldName(0);
    qint32 id = clng(copy.field(0));
    const QString statement = QStringLiteral("SELECT * FROM %1 WHERE %2 = ?")
                                  .arg(odbc::Dialect::quoteIdentifier(table), odbc::Dialect::quoteIdentifier(keyColumn));
    auto rs = std::make_shared<Recordset>();
    if (!openRecordset(rs, ThisDatabase, statement, adUseServer, adOpenKeyset, adLockOptimistic, {Variant(id)}))
        return WriteOutcome::Failed;
    qint32 count = -1;
    tryStep([&] { count = rs->recordCount(); });
    const bool adding = id == 0;
    if (adding) {
        if (!tryStep([&] { rs->addNew(); }))
            return WriteOutcome::Failed;
        id = GetUniqueID(ThisDatabase, keyColumn);
        if (id == 0) {
            tryStep([&] { rs->cancelUpdate(); }); // no number: no row under the key 0
            if (!currentError().isSet())
                setError(rserr::DatabaseError, QStringLiteral("No new %1 could be drawn.").arg(keyColumn));
            return WriteOutcome::Failed;
        }
        copy.setField(0, Variant(id));
    } else {
        if (count == 0)
            return WriteOutcome::Missing;
        if (count != 1 || !tryStep([&] { rs->moveFirst(); }))
            return WriteOutcome::Failed;
        R current;
        fillRecord(current, *rs, columnsOfFields(current, *rs));
        clearError();
        if (!current.sameValues(asLoaded)) {
            stored = current;
            tryStep([&] { rs->close(); });
            return WriteOutcome::Changed;
        }
        rowChecked();
    }
    for (int i = 0; i < copy.fieldCount(); ++i)
        tryStep([&] { rs->setValue(copy.fieldName(i), copy.field(i)); });
    if (tryStep([&] { rs->update(); })) {
        fillRecord(stored, *rs, columnsOfFields(stored, *rs));
        tryStep([&] { rs->close(); });
        clearError();
        return WriteOutcome::Stored;
    }
    const ErrorInfo refusal = currentError();
    tryStep([&] { rs->cancelUpdate(); });
    tryStep([&] { rs->close(); });
    if (adding) {
        setError(refusal.number ? refusal.number : rserr::DatabaseError, refusal.description, refusal.source);
        return WriteOutcome::Failed;
    }
    setError(refusal.number, refusal.description, refusal.source);
    return refusedWrite(ThisDatabase, statement, id, stored, asLoaded);
}

} // namespace hv::data
