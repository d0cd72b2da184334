/*
 * Constructs and registers the DataRules component, keeps its own settings in the Database
 * section, and holds the helpers that the other DataRules source files share. The registration
 * runs during static initialization, and the constructor loads the settings after the frame is set
 * up. Reading a record takes two steps: columnsOfFields maps each field to a column index, and
 * fillRecord copies values through that map. Failures are trapped by tryStep and left as the
 * current error, not thrown. editRow, deleteRow and refusedWrite use that current error to report
 * what happened to a row.
 */
#include "data/datarules.h"

#include "platform/component/componentregistry.h"
#include "data/datarules_p.h"
#include "platform/odbc/dialect.h"
#include "platform/values/conversion.h"
#include "platform/values/error.h"

#include <QCoreApplication>
#include <QFile>

namespace hv::data {

namespace {

// The constructor names this flag through Q_UNUSED, so the registration is referenced from the
// class.
const bool registered = ComponentRegistry::registerClass(QString::fromLatin1(DataRules::progId),
                                                         [] { return std::make_shared<DataRules>(); });

const QString kApp = QString::fromLatin1(DataRules::settingsApplication);
const QString kDatabase = QStringLiteral("Database");

} // namespace

DataRules::DataRules()
    : DataComponentFrame({kApp, QStringLiteral("ServerForDatabase"), QStringLiteral("HVCorvenaData"),
                          defaultTraceFile(), true})
{
    Q_UNUSED(registered);
    m_activeFlagValue = QStringLiteral("1");
    LoadSettings();
}

DataRules::~DataRules() = default;

QString DataRules::typeName() const
{
    return QStringLiteral("DataRules");
}

QString DataRules::defaultTraceFile()
{
    return stateFile(QStringLiteral("HVCorvenaData.txt"));
}

void DataRules::loadOwnSettings()
{
    // Each boolean setting uses its member's current value as the default, so a missing entry
    // keeps false.
    m_diagnosticFieldExit = setting(kDatabase, QStringLiteral("DiagnosticFieldExit"));
    m_diagnosticSubField = setting(kDatabase, QStringLiteral("DiagnosticSubField"));
    m_diagnosticSubValue = Variant(setting(kDatabase, QStringLiteral("DiagnosticSubValue")));
    m_diagnosticUpdateByField =
        booleanSetting(kDatabase, QStringLiteral("DiagnosticUpdateByField"), m_diagnosticUpdateByField);
    m_activeFlagValue = setting(kDatabase, QStringLiteral("ActiveFlagValue"), QStringLiteral("1"));
    m_diagnosticDelayOn = booleanSetting(kDatabase, QStringLiteral("DiagnosticDelayOn"), m_diagnosticDelayOn);
}

void DataRules::saveOwnSettings()
{
    saveSetting(kDatabase, QStringLiteral("DiagnosticFieldExit"), m_diagnosticFieldExit);
    saveSetting(kDatabase, QStringLiteral("DiagnosticSubField"), m_diagnosticSubField);
    saveSetting(kDatabase, QStringLiteral("DiagnosticSubValue"), cstr(m_diagnosticSubValue));
    saveBoolean(kDatabase, QStringLiteral("DiagnosticUpdateByField"), m_diagnosticUpdateByField);
    saveSetting(kDatabase, QStringLiteral("ActiveFlagValue"), m_activeFlagValue);
    saveBoolean(kDatabase, QStringLiteral("DiagnosticDelayOn"), m_diagnosticDelayOn);
}

// When the delay is on, the trace file is opened for append and events are processed before it is
// closed; nothing is written to it. Events are still processed when the open fails.
void DataRules::DiagnosticDelay()
{
    if (!m_diagnosticDelayOn)
        return;
    QFile file(m_diagnosticFilename);
    const bool opened = file.open(QIODevice::WriteOnly | QIODevice::Append);
    // Event processing is skipped when no QCoreApplication exists.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    if (opened)
        file.close();
}

bool DataRules::isLogonTable(const QString &table)
{
    // Surrounding spaces and every double quote are dropped before a case-insensitive match, so "
    // \"users\" " counts as Users.
    const QString name = table.trimmed().remove(u'"');
    return name.compare(u"Users", Qt::CaseInsensitive) == 0
           || name.compare(u"PasswordHistory", Qt::CaseInsensitive) == 0;
}

void DataRules::refuseLogonTable(const QString &table)
{
    setError(errnum::SetNotPermitted,
             QStringLiteral("The table %1 is written by the logon service only").arg(table.trimmed()),
             QStringLiteral("HVCorvenaData"));
    TraceError(QStringLiteral("Write"));
}

// One entry per field, in field order, holding the column index that rs gives for the field's
// name.
QList<int> DataRules::columnsOfFields(const Record &record, const Recordset &rs)
{
    QList<int> out;
    for (int i = 0; i < record.fieldCount(); ++i)
        out.append(rs.indexOf(record.fieldName(i)));
    return out;
}

namespace {

// The record conversion over any source of a row's values: valueAt(column,
// value) is false when the value could not be read.
template<class ValueAt>
void fillFields(Record &record, const QList<int> &columnOfField, std::span<const int> order, ValueAt valueAt)
{
    // An empty order visits every field in turn. Otherwise only the listed indices are visited, so
    // order {2, 0} fills field 2 and then field 0 and leaves the rest alone.
    const int count = order.empty() ? record.fieldCount() : int(order.size());
    for (int k = 0; k < count; ++k) {
        const int i = order.empty() ? k : order[k];
        // value(i, -1) also yields -1 when the map is shorter than the record. Such a field sets
        // ItemNotFound but the later fields are still filled.
        const int column = columnOfField.value(i, -1);
        if (column < 0) {
            setError(rserr::ItemNotFound);
            continue;
        }
        Variant value;
        // A read that fails leaves this field unset; the reader's own tryStep records the error.
        if (!valueAt(column, value))
            continue;
        // Null is the common case of a value that does not convert: recorded
        // as the conversion would, without the cost of raising it.
        if (value.isNull()) {
            setError(errnum::InvalidUseOfNull);
            continue;
        }
        // A failing setField is trapped, and the loop goes on to the next field.
        tryStep([&] { record.setField(i, value); });
    }
}

} // namespace

void DataRules::fillRecord(Record &record, Recordset &rs, const QList<int> &columnOfField,
                           std::span<const int> order)
{
    // The recordset read is wrapped in tryStep, so a failing column read returns false and its
    // field is skipped.
    fillFields(record, columnOfField, order,
               [&](int column, Variant &value) { return tryStep([&] { value = rs.value(column); }); });
}

void DataRules::fillRecord(Record &record, const RowStore &rows, int row, const QList<int> &columnOfField)
{
    // Batch rows are read without a trap and always report success, in the record's own field
    // order.
    fillFields(record, columnOfField, {}, [&](int column, Variant &value) {
        value = rows.value(row, column);
        return true;
    });
}

QList<int> DataRules::columnsOfFields(const Record &record, const QList<FieldInfo> &fields)
{
    QList<int> out;
    for (int i = 0; i < record.fieldCount(); ++i)
        out.append(Recordset::indexIn(fields, record.fieldName(i)));
    return out;
}

Variant DataRules::readRecordset(const QString &ThisDatabase, const QString &statement,
                                 const QList<Variant> &parameters)
{
    // A client-side static cursor with batch optimistic locking, handed out whole inside the
    // Variant.
    auto rs = std::make_shared<Recordset>();
    openRecordset(rs, ThisDatabase, statement, adUseClient, adOpenStatic, adLockBatchOptimistic, parameters);
    return Variant(rs);
}

// Opens the row whose key is id on a server keyset cursor. An id of 0 asks for a new row: a value
// is drawn from the counter named keyColumn, written back into id, and stored as the new row's
// key.
Variant DataRules::editRow(const QString &ThisDatabase, const QString &table, const QString &keyColumn, qint32 &id)
{
    auto rs = std::make_shared<Recordset>();
    openRecordset(rs, ThisDatabase,
                  QStringLiteral("SELECT * FROM %1 WHERE %2 = ?")
                      .arg(odbc::Dialect::quoteIdentifier(table), odbc::Dialect::quoteIdentifier(keyColumn)),
                  adUseServer, adOpenKeyset, adLockOptimistic, {Variant(id)});
    if (id == 0) {
        const bool added = tryStep([&] { rs->addNew(); });
        // The counter is drawn even when addNew failed; in that case no row is written.
        id = GetUniqueID(ThisDatabase, keyColumn);
        if (added && id == 0) {
            tryStep([&] { rs->cancelUpdate(); }); // no number: no row under the key 0
        } else if (added) {
            tryStep([&] { rs->setValue(keyColumn, Variant(id)); });
            tryStep([&] { rs->update(); });
        }
    }
    return Variant(rs);
}

void DataRules::deleteRow(const QString &ThisDatabase, const QString &table, const QString &keyColumn, qint32 id,
                          CursorType cursorType)
{
    auto rs = std::make_shared<Recordset>();
    // When the open fails, its error stays current and nothing more is tried.
    if (!openRecordset(rs, ThisDatabase,
                       QStringLiteral("SELECT * FROM %1 WHERE %2 = ?")
                           .arg(odbc::Dialect::quoteIdentifier(table), odbc::Dialect::quoteIdentifier(keyColumn)),
                       adUseServer, cursorType, adLockOptimistic, {Variant(id)}))
        return;
    // Only a count of exactly 0 is taken as already gone; -1, an unread count, still tries
    // moveFirst and the delete.
    qint32 count = -1;
    tryStep([&] { count = rs->recordCount(); });
    if (count == 0) {
        // Already gone: what was asked for holds, and nothing failed.
        clearError();
    } else if (tryStep([&] { rs->moveFirst(); })) {
        // A refusal (the row changed since it was read, say) stays the current error.
        tryStep([&] { rs->deleteRecord(); });
    }
    // The outcome is captured before close and set again afterwards, so a close failure cannot
    // replace it. When no error was pending, a close failure stays current.
    const ErrorInfo outcome = currentError();
    tryStep([&] { rs->close(); });
    if (outcome.isSet())
        setError(outcome.number, outcome.description, outcome.source);
}

WriteOutcome DataRules::refusedWrite(const QString &ThisDatabase, const QString &statement, qint32 id, Record &now,
                                     const Record &asLoaded, std::span<const int> order)
{
    // The refusal is kept before the re-read, with DatabaseError and a generic text filled in when
    // it came without them.
    ErrorInfo refusal = currentError();
    if (!refusal.isSet())
        refusal.number = rserr::DatabaseError;
    if (refusal.description.isEmpty())
        refusal.description = QStringLiteral("The row could not be written.");
    auto rs = std::make_shared<Recordset>();
    qint32 count = -1;
    // The row is read again read-only; count stays -1 when the open or the count fails, which
    // gives Failed.
    if (openRecordset(rs, ThisDatabase, statement, adUseClient, adOpenStatic, adLockReadOnly, {Variant(id)}))
        tryStep([&] { count = rs->recordCount(); });
    WriteOutcome outcome = WriteOutcome::Failed;
    // 0 rows gives Missing and 1 row with other values gives Changed. A row still equal to
    // asLoaded, or any other count, stays Failed.
    if (count == 0) {
        outcome = WriteOutcome::Missing;
    } else if (count == 1 && tryStep([&] { rs->moveFirst(); })) {
        // now is overwritten in place, and fields whose fresh values do not convert keep what they
        // held.
        fillRecord(now, *rs, columnsOfFields(now, *rs), order);
        if (!now.sameValues(asLoaded))
            outcome = WriteOutcome::Changed;
    }
    tryStep([&] { rs->close(); });
    // Errors from the re-read are dropped, and only Failed restores the original refusal; Missing
    // and Changed return with no current error.
    clearError();
    if (outcome == WriteOutcome::Failed)
        setError(refusal.number, refusal.description, refusal.source);
    return outcome;
}

// Each valid Date field is rebuilt from its parts down to the second, so 10:15:30.750 becomes
// 10:15:30. Other types and invalid dates are left alone.
void DataRules::wholeSeconds(Record &record)
{
    for (int i = 0; i < record.fieldCount(); ++i) {
        if (record.fieldType(i) != VarType::Date)
            continue;
        const Variant value = record.field(i);
        const Date *d = value.valueIf<Date>();
        if (!d || !d->date().isValid())
            continue;
        record.setField(i, Variant(Date::fromParts(d->year(), d->month(), d->day(), d->hour(), d->minute(),
                                                   d->second())));
    }
}

} // namespace hv::data
