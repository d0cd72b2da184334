/*
 * Holds a query result in memory and lets callers move through, read, change, add and delete its
 * rows, then write the changes back to one table. Row values live in m_store, while m_rows,
 * indexed like it, holds each row's status, removed flag and values as first read. The cursor
 * m_current runs from -1 (before the first row) to m_rows.size() (past the last), and the filter
 * decides which rows are visible. An edit spans one row: moving, adding or filtering completes it
 * through update, which writes at once unless the lock is batch-optimistic; then rows only change
 * status until pendingRows, changesOf and markStored hand them to a unit of work. toBytes and
 * fromBytes carry an open recordset, without passwords, as bytes.
 */
#include "platform/recordset/recordset.h"

#include "platform/odbc/connectionstring.h"
#include "platform/recordset/recordsetdatabase.h"
#include "platform/recordset/unitofwork.h"
#include "platform/values/conversion.h"
#include "platform/values/error.h"
#include "platform/values/operators.h"

#include <QDataStream>
#include <QIODevice>
#include <QRegularExpression>

namespace hv {

namespace {

// Marked noreturn, so each check that calls it ends the method there; the raised error names
// Recordset as its source.
[[noreturn]] void fail(qint32 number, const QString &description = {})
{
    raiseError(number, description, QStringLiteral("Recordset"));
}

} // namespace

Recordset::Recordset() = default;
Recordset::~Recordset() = default;

QString Recordset::typeName() const
{
    return QStringLiteral("Recordset");
}

// Allowed only while closed, and only for the client or server value.
void Recordset::setCursorLocation(CursorLocation location)
{
    if (m_open)
        fail(rserr::ObjectOpen);
    if (location != adUseServer && location != adUseClient)
        fail(rserr::ArgumentsWrongType);
    m_cursorLocation = location;
}

void Recordset::open(const QString &source, const QString &connectionString, CursorType cursorType,
                     LockType lockType, int options, const QList<Variant> &parameters)
{
    if (m_open)
        fail(rserr::ObjectOpen);
    // The installed database supplies the fields, the stored values and the one table changes may
    // go back to; options is not used.
    RecordsetRead read = RecordsetDatabase::installed().read(source, connectionString, lockType, parameters);
    // One Row per stored row, indexed like the store.
    QList<Row> rows(read.store.rowCount());
    m_fields = std::move(read.fields);
    // Cached name positions belong to the previous field list and would point at wrong columns.
    m_positions.clear();
    m_rows = std::move(rows);
    m_store = std::move(read.store);
    m_table = read.table;
    m_source = source;
    m_connectionString = connectionString;
    m_cursorType = cursorType;
    m_lockType = lockType;
    m_filter = adFilterNone;
    m_editRow = -1;
    m_open = true;
    // From -1, moveTo(0) lands on the first visible row; an empty read leaves m_current equal to
    // m_rows.size(), which is EOF.
    m_current = -1;
    moveTo(0);
    Q_UNUSED(options);
}

// Source, connection string and lock type stay; only the data, the edit and the cursor go.
void Recordset::close()
{
    requireOpen();
    m_open = false;
    m_rows.clear();
    m_store = RowStore();
    m_fields.clear();
    m_positions.clear();
    m_editRow = -1;
    m_current = -1;
}

void Recordset::setActiveConnection(const QString &connectionString)
{
    m_connectionString = connectionString;
}

void Recordset::requireOpen() const
{
    if (!m_open)
        fail(rserr::ObjectClosed);
}

void Recordset::requireCurrent() const
{
    requireOpen();
    // A row removed after a write or a cancelled addition is never current; a row marked deleted
    // in a batch still passes, and the callers that read or change it refuse it themselves.
    if (m_current < 0 || m_current >= m_rows.size() || (m_rows[m_current].removed))
        fail(rserr::NoCurrentRecord);
}

void Recordset::requireUpdatable() const
{
    requireOpen();
    // An unspecified lock counts as read-only.
    if (m_lockType == adLockReadOnly || m_lockType == adLockUnspecified)
        fail(rserr::NotSupported);
}

bool Recordset::batchMode() const
{
    return m_lockType == adLockBatchOptimistic;
}

// Removed rows never show; the pending filter shows only new, changed or deleted rows, and
// otherwise rows deleted in a batch stay hidden until written or cancelled.
bool Recordset::rowVisible(int index) const
{
    const Row &row = m_rows[index];
    if (row.removed)
        return false;
    if (m_filter == adFilterPendingRecords)
        return row.status != adRecOK;
    return row.status != adRecDeleted;
}

// Rebuilt on each call by scanning every row.
QList<int> Recordset::visibleRows() const
{
    QList<int> out;
    for (int i = 0; i < m_rows.size(); ++i)
        if (rowVisible(i))
            out.append(i);
    return out;
}

// Makes the first visible row at or after index current, or EOF.
void Recordset::moveTo(int index)
{
    while (index < m_rows.size() && !rowVisible(index))
        ++index;
    m_current = index;
}

qint32 Recordset::recordCount() const
{
    requireOpen();
    return qint32(visibleRows().size());
}

bool Recordset::bof() const
{
    requireOpen();
    // Before the first row, or no row visible at all; a cursor on a row or past the end is not BOF
    // while some row is visible.
    if (m_current < 0)
        return true;
    // Stops at the first visible row: asked once per record by reading loops.
    for (int i = 0; i < m_rows.size(); ++i)
        if (rowVisible(i))
            return false;
    return true;
}

// Past the end, or no row visible at all.
bool Recordset::eof() const
{
    requireOpen();
    if (m_current >= m_rows.size())
        return true;
    for (int i = 0; i < m_rows.size(); ++i)
        if (rowVisible(i))
            return false;
    return true;
}

void Recordset::moveFirst()
{
    requireOpen();
    const QList<int> rows = visibleRows();
    if (rows.isEmpty())
        fail(rserr::NoCurrentRecord);
    // Completing an edit may write it and, under the pending filter, hide the row, so the visible
    // rows are gathered again afterwards.
    finishEdit();
    // value(0, size) falls back to EOF if finishing the edit left nothing visible.
    m_current = visibleRows().value(0, int(m_rows.size()));
}

void Recordset::moveLast()
{
    requireOpen();
    if (visibleRows().isEmpty())
        fail(rserr::NoCurrentRecord);
    finishEdit();
    const QList<int> rows = visibleRows();
    m_current = rows.isEmpty() ? int(m_rows.size()) : rows.last();
}

void Recordset::moveNext()
{
    requireOpen();
    // From BOF (-1) the move lands on the first visible row.
    if (m_current >= m_rows.size())
        fail(rserr::NoCurrentRecord);
    finishEdit();
    moveTo(m_current + 1);
}

void Recordset::movePrevious()
{
    requireOpen();
    if (m_current < 0)
        fail(rserr::NoCurrentRecord);
    finishEdit();
    // Stepping back past the first visible row leaves -1, which is BOF.
    int index = m_current - 1;
    while (index >= 0 && !rowVisible(index))
        --index;
    m_current = index;
}

qint32 Recordset::absolutePosition() const
{
    requireOpen();
    // Counts visible rows from 1: with visible rows 0, 2 and 5 and the cursor on row 5, the result
    // is 3.
    const qsizetype at = visibleRows().indexOf(m_current);
    if (at < 0)
        return m_current < 0 ? -2 : -3; // BOF, EOF by the numbers callers test
    return qint32(at + 1);
}

void Recordset::setAbsolutePosition(qint32 position)
{
    requireOpen();
    const QList<int> rows = visibleRows();
    if (position < 1 || position > rows.size())
        fail(rserr::ArgumentsWrongType);
    finishEdit();
    // Gathered again after finishEdit; position 2 with visible rows 0, 2 and 5 puts the cursor on
    // row 2.
    m_current = visibleRows().at(position - 1);
}

int Recordset::fieldCount() const
{
    requireOpen();
    return int(m_fields.size());
}

// Also called just to check a position's range before the cursor is checked.
const FieldInfo &Recordset::fieldInfo(int position) const
{
    requireOpen();
    if (position < 0 || position >= m_fields.size())
        fail(rserr::ItemNotFound);
    return m_fields[position];
}

QString Recordset::fieldName(int position) const
{
    return fieldInfo(position).name;
}

int Recordset::indexOf(const QString &name) const
{
    // Members look up a hundred fields by name per row: a linear search
    // over a hundred names would cost more than reading the row. Names come
    // mostly spelt as the database spells them; other spellings are searched.
    if (m_positions.isEmpty() && !m_fields.isEmpty()) {
        // Reads of one statement share their field list: its positions are
        // looked up the same way for each, so the last ones made are kept.
        struct Kept
        {
            QList<FieldInfo> fields;
            QHash<QString, int> positions;
        };
        thread_local Kept kept;
        // A recordset whose field list shares storage and size with the kept one copies the kept
        // hash instead of building its own.
        if (kept.fields.constData() == m_fields.constData() && kept.fields.size() == m_fields.size()) {
            m_positions = kept.positions;
        } else {
            m_positions.reserve(m_fields.size());
            // Filled from last to first so that, where names repeat, the earliest position wins:
            // fields A, B, A map A to 0.
            for (int i = int(m_fields.size()) - 1; i >= 0; --i)
                m_positions.insert(m_fields[i].name, i);
            // Holding a copy of the fields keeps their shared storage alive, so its address cannot
            // be taken by another list while kept.
            kept = {m_fields, m_positions};
        }
    }
    const int exact = m_positions.value(name, -1);
    if (exact >= 0)
        return exact;
    // A name not spelt as stored, such as "projectid" for "ProjectID", falls back to the linear
    // search.
    return indexIn(m_fields, name);
}

// A full exact pass runs first, so an exact spelling wins over an earlier field that matches only
// without regard to case.
int Recordset::indexIn(const QList<FieldInfo> &fields, const QString &name)
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name == name)
            return i;
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int Recordset::fieldPosition(const QString &name) const
{
    requireOpen();
    const int i = indexOf(name);
    if (i < 0)
        fail(rserr::ItemNotFound);
    return i;
}

Variant Recordset::value(int position) const
{
    fieldInfo(position);
    requireCurrent();
    // A row deleted in a batch stays current but cannot be read.
    if (m_rows[m_current].status == adRecDeleted)
        fail(rserr::NoCurrentRecord);
    return m_store.value(m_current, position);
}

Variant Recordset::value(const QString &name) const
{
    return value(fieldPosition(name));
}

Variant Recordset::valueAsRead(int position) const
{
    fieldInfo(position);
    requireCurrent();
    const Row &row = m_rows[m_current];
    // asRead is empty while the row is unchanged, so the store then still holds the values as
    // read; a new row's asRead is all Empty.
    return row.asRead.isEmpty() ? m_store.value(m_current, position) : row.asRead[position];
}

Variant Recordset::valueAsRead(const QString &name) const
{
    return valueAsRead(fieldPosition(name));
}

void Recordset::beginEdit(int row, bool isNew)
{
    m_editRow = row;
    m_editIsNew = isNew;
    // The snapshot lets cancelUpdate and deleteRecord put the row back as it was before this edit.
    m_editSnapshot = m_store.rowValues(row);
    m_editSnapshotStatus = m_rows[row].status;
}

void Recordset::setValue(int position, const Variant &value)
{
    fieldInfo(position);
    requireCurrent();
    requireUpdatable();
    Row &row = m_rows[m_current];
    if (row.status == adRecDeleted)
        fail(rserr::NoCurrentRecord);
    const FieldInfo &f = std::as_const(m_fields)[position]; // the read's descriptions stay shared
    // With a single target table, fields from other tables, as in a join, are refused; table names
    // compare without regard to case.
    if (!m_table.isEmpty() && f.baseTable.compare(m_table, Qt::CaseInsensitive) != 0)
        fail(rserr::NotSupported, QStringLiteral("The field \"%1\" cannot be changed").arg(f.name));
    // Converted first: a value that does not fit raises and changes nothing.
    const Variant converted = (value.isNull() || value.isEmpty()) ? value : coerce(value, f.type);
    // Changing another row completes the edit in progress first, which may write it.
    if (m_editRow != m_current) {
        finishEdit();
        beginEdit(m_current, false);
    }
    // Must come before the store changes so the row's original values are kept; later changes
    // leave them as first kept.
    keepAsRead(m_current);
    m_store.setValue(m_current, position, converted);
    Row &edited = m_rows[m_current];
    // Only batch mode marks the row; in immediate mode update writes it and the status stays OK.
    if (batchMode() && edited.status == adRecOK)
        edited.status = adRecModified;
}

void Recordset::setValue(const QString &name, const Variant &value)
{
    setValue(fieldPosition(name), value);
}

void Recordset::finishEdit()
{
    if (m_editRow >= 0)
        update();
}

void Recordset::addNew()
{
    requireUpdatable();
    // A new row still being filled is completed first.
    finishEdit();
    Row row;
    row.asRead = QList<Variant>(m_fields.size()); // a new row was read as nothing
    row.status = adRecNew;
    // cancelUpdate returns the cursor here.
    m_rowBeforeAdd = m_current;
    m_rows.append(row);
    m_store.appendRow();
    m_current = int(m_rows.size() - 1);
    beginEdit(m_current, true);
}

void Recordset::update()
{
    requireOpen();
    if (m_editRow < 0)
        return;
    requireUpdatable();
    // In batch mode the edit only ends: the row keeps its status and values for updateBatch.
    if (!batchMode()) {
        writeRowNow(m_editRow, m_editIsNew ? adRecNew : adRecModified);
        Row &row = m_rows[m_editRow];
        // A new row's unset fields were stored as NULL, so they are made Null to read as the
        // database holds them.
        if (m_editIsNew)
            storedAsNull(m_editRow);
        row.status = adRecOK;
        row.asRead.clear();
    }
    m_editRow = -1;
}

void Recordset::cancelUpdate()
{
    requireOpen();
    if (m_editRow < 0)
        return;
    if (m_editIsNew) {
        m_rows.removeAt(m_editRow);
        m_store.removeRow(m_editRow);
        // The cursor goes back to the row before addNew, or to EOF if that index is gone.
        m_current = m_rowBeforeAdd < m_rows.size() ? m_rowBeforeAdd : int(m_rows.size());
    } else {
        m_store.setRowValues(m_editRow, m_editSnapshot);
        m_rows[m_editRow].status = m_editSnapshotStatus;
        // A row unchanged before the edit drops its asRead so it reads as unchanged again.
        if (m_editSnapshotStatus == adRecOK)
            m_rows[m_editRow].asRead.clear();
    }
    m_editRow = -1;
}

bool Recordset::editing() const
{
    return m_editRow >= 0;
}

void Recordset::deleteRecord(int affect)
{
    requireCurrent();
    requireUpdatable();
    // Only the current row can be deleted.
    if (affect != adAffectCurrent)
        fail(rserr::NotSupported);
    Row &row = m_rows[m_current];
    if (row.status == adRecDeleted)
        fail(rserr::NoCurrentRecord);
    // Deleting the row being added only cancels it.
    if (m_editRow == m_current && m_editIsNew) {
        cancelUpdate();
        return;
    }
    // An edit of this row is undone first, so the delete sees the row as it was before the edit.
    if (m_editRow == m_current) {
        m_store.setRowValues(m_current, m_editSnapshot);
        row.status = m_editSnapshotStatus;
        m_editRow = -1;
    }
    // In immediate mode the delete is written at once and the row is removed for good.
    if (!batchMode()) {
        writeRowNow(m_current, adRecDeleted);
        m_rows[m_current].removed = true;
        return;
    }
    if (row.status == adRecNew)
        row.removed = true; // never sent, so nothing to delete
    else {
        // Putting the values as read back into the store means both the later write, which locates
        // the row by them, and cancelBatch find them there once asRead is cleared.
        if (!row.asRead.isEmpty())
            m_store.setRowValues(m_current, row.asRead);
        row.asRead.clear();
        row.status = adRecDeleted;
    }
}

int Recordset::status() const
{
    requireCurrent();
    return m_rows[m_current].status;
}

void Recordset::setFilter(int filter)
{
    requireOpen();
    if (filter != adFilterNone && filter != adFilterPendingRecords)
        fail(rserr::ArgumentsWrongType);
    finishEdit();
    m_filter = filter;
    // The cursor restarts at the first row the new filter shows.
    m_current = -1;
    moveTo(0);
}

// A field left unset in a new row was stored as NULL, and reads so from now on.
void Recordset::storedAsNull(int index)
{
    // Empty, never-set fields become Null; fields set explicitly keep their values.
    for (int c = 0; c < m_store.columnCount(); ++c)
        if (m_store.value(index, c).isEmpty())
            m_store.setNull(index, c);
}

// The values that locate the row when writing; the current values while the row is unchanged.
QList<Variant> Recordset::valuesAsRead(int index) const
{
    const Row &row = m_rows[index];
    return row.asRead.isEmpty() ? m_store.rowValues(index) : row.asRead;
}

void Recordset::keepAsRead(int index)
{
    Row &row = m_rows[index];
    // Kept only on the first change of an unchanged row; new rows already carry their own asRead.
    if (row.asRead.isEmpty() && row.status == adRecOK)
        row.asRead = m_store.rowValues(index);
}

void Recordset::writeRowNow(int index, int status)
{
    if (m_table.isEmpty())
        fail(rserr::NotSupported, QStringLiteral("This recordset cannot be written back to one table"));
    TableChanges changes{m_table, m_fields, {}};
    const bool inserting = status == adRecNew;
    // An insert sends no values as read and a delete no new values.
    changes.rows.append({status, inserting ? QList<Variant>() : valuesAsRead(index),
                         status == adRecDeleted ? QList<Variant>() : m_store.rowValues(index)});
    // Any non-zero result from the write is taken as a row that could not be located.
    const bool written = RecordsetDatabase::installed().write(m_connectionString, {changes}) == 0;
    if (!written)
        fail(rserr::RowNotLocated, QStringLiteral("Row cannot be located for updating. Some values may have been "
                                                  "changed since it was last read."));
}

void Recordset::updateBatch(int affect)
{
    // A batch of one recordset is a unit of work of its own.
    UnitOfWork unit(m_connectionString);
    unit.add(*this, affect);
    unit.commit();
}

QList<int> Recordset::pendingRows(int affect)
{
    requireOpen();
    requireUpdatable();
    if (!batchMode())
        fail(rserr::NotAllowedInContext);
    if (affect != adAffectAll && affect != adAffectCurrent)
        fail(rserr::ArgumentsWrongType);
    // Batch edits already sit in the store and the row status, so the edit marker is only dropped.
    m_editRow = -1;
    QList<int> pending;
    for (int i = 0; i < m_rows.size(); ++i)
        if (!m_rows[i].removed && m_rows[i].status != adRecOK)
            if (affect == adAffectAll || i == m_current)
                pending.append(i);
    // Refused only when there is something to write and no single table to write it to.
    if (!pending.isEmpty() && m_table.isEmpty())
        fail(rserr::NotSupported, QStringLiteral("This recordset cannot be written back to one table"));
    return pending;
}

// Builds the same row shape as writeRowNow, for all given rows at once.
TableChanges Recordset::changesOf(const QList<int> &rows) const
{
    TableChanges changes{m_table, m_fields, {}};
    changes.rows.reserve(rows.size());
    for (int i : rows) {
        const int status = m_rows[i].status;
        changes.rows.append({status, status == adRecNew ? QList<Variant>() : valuesAsRead(i),
                             status == adRecDeleted ? QList<Variant>() : m_store.rowValues(i)});
    }
    return changes;
}

void Recordset::markStored(const QList<int> &rows)
{
    for (int i : rows) {
        Row &row = m_rows[i];
        // Written deletions become removed and never show again.
        if (row.status == adRecDeleted)
            row.removed = true;
        // Written new rows read their unset fields as Null, as stored.
        if (row.status == adRecNew)
            storedAsNull(i);
        row.status = adRecOK;
        row.asRead.clear();
    }
}

void Recordset::cancelBatch()
{
    requireOpen();
    m_editRow = -1;
    for (int i = 0; i < m_rows.size(); ++i) {
        Row &row = m_rows[i];
        if (row.removed)
            continue;
        // Unsent new rows vanish; changed and deleted rows get their values as read back and
        // become OK.
        if (row.status == adRecNew)
            row.removed = true;
        else if (row.status != adRecOK) {
            if (!row.asRead.isEmpty())
                m_store.setRowValues(i, row.asRead);
            row.asRead.clear();
            row.status = adRecOK;
        }
    }
    // A current row that vanished gives way to the next visible row, or EOF.
    if (m_current >= 0 && m_current < m_rows.size() && !rowVisible(m_current))
        moveTo(m_current);
}

void Recordset::find(const QString &criteria, qint32 skipRecords, int direction)
{
    requireCurrent();
    // One comparison: a bare, [bracketed] or "quoted" field name, an operator, and the rest as
    // literal; "[Last Name] LIKE 'Sm*'" gives Last Name, LIKE and 'Sm*'.
    static const QRegularExpression form(
        QStringLiteral(R"(^\s*(\[[^\]]+\]|"[^"]+"|[A-Za-z_][A-Za-z0-9_]*)\s*(<=|>=|<>|=|<|>|\bLIKE\b)\s*(.*?)\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = form.match(criteria);
    if (!m.hasMatch())
        fail(rserr::ArgumentsWrongType, QStringLiteral("The search \"%1\" is not one comparison").arg(criteria));
    QString name = m.captured(1);
    if (name.startsWith(u'[') || name.startsWith(u'"'))
        name = name.mid(1, name.size() - 2);
    const int position = fieldPosition(name);
    const QString op = m.captured(2).toUpper();
    const QString literal = m.captured(3);

    Variant wanted;
    if (literal.size() >= 2 && literal.startsWith(u'\'') && literal.endsWith(u'\'')) {
        QString inner = literal.mid(1, literal.size() - 2);
        // Inside quotes a quote must be doubled: 'O''Brien' means O'Brien, while 'O'Brien' raises.
        if (inner.contains(QRegularExpression(QStringLiteral("'(?!')"))))
            fail(rserr::ArgumentsWrongType);
        wanted = Variant(inner.replace(QStringLiteral("''"), QStringLiteral("'")));
    } else if (literal.size() >= 2 && literal.startsWith(u'#') && literal.endsWith(u'#')) {
        // #...# is read as a date, Null in any case as Null, and anything else must parse as a
        // number.
        wanted = Variant(cdate(Variant(literal.mid(1, literal.size() - 2))));
    } else if (literal.compare(u"Null", Qt::CaseInsensitive) == 0) {
        wanted = Variant::null();
    } else {
        const auto number = parseNumber(literal);
        if (!number)
            fail(rserr::ArgumentsWrongType, QStringLiteral("The search \"%1\" is not one comparison").arg(criteria));
        wanted = Variant(*number);
    }

    QRegularExpression like;
    if (op == u"LIKE") {
        // The text is escaped, then * and % become .* and _ becomes ., anchored and
        // case-insensitive, so 'sm*' matches Smith.
        QString pattern = QRegularExpression::escape(cstr(wanted));
        pattern.replace(QStringLiteral("\\%"), QStringLiteral(".*")).replace(QStringLiteral("\\*"), QStringLiteral(".*"));
        pattern.replace(QStringLiteral("%"), QStringLiteral(".*")).replace(QStringLiteral("_"), QStringLiteral("."));
        like = QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                                  QRegularExpression::CaseInsensitiveOption);
    }
    auto matches = [&](const Variant &v) {
        if (op == u"LIKE")
            return !v.isNull() && like.match(cstr(v)).hasMatch();
        // Against Null only = and <> can match: = finds Null fields, <> non-Null ones, and other
        // operators find none.
        if (wanted.isNull())
            return op == u"=" ? v.isNull() : (op == u"<>" && !v.isNull());
        Variant r;
        const Variant a = v;
        if (op == u"=")
            r = eq(a, wanted, CompareMode::Text);
        else if (op == u"<>")
            r = ne(a, wanted, CompareMode::Text);
        else if (op == u"<")
            r = lt(a, wanted, CompareMode::Text);
        else if (op == u">")
            r = gt(a, wanted, CompareMode::Text);
        else if (op == u"<=")
            r = le(a, wanted, CompareMode::Text);
        else
            r = ge(a, wanted, CompareMode::Text);
        return isTrue(r);
    };

    // A pending edit is completed before any row is compared.
    finishEdit();
    const QList<int> rows = visibleRows();
    // From BOF or EOF the search starts at the first visible row.
    qsizetype at = rows.indexOf(m_current);
    if (at < 0)
        at = 0;
    const int step = direction == adSearchBackward ? -1 : 1;
    // The current row itself is tested when skipRecords is 0; with visible rows 0, 2 and 5, the
    // cursor on 2 and a skip of 1 forward, the search starts at row 5.
    for (qsizetype i = at + step * skipRecords; i >= 0 && i < rows.size(); i += step) {
        bool hit = false;
        tryStep([&] { hit = matches(m_store.value(rows[i], position)); });
        if (hit) {
            m_current = rows[i];
            return;
        }
    }
    // No match leaves EOF when searching forward and BOF when searching backward.
    m_current = step > 0 ? int(m_rows.size()) : -1;
}

std::shared_ptr<Recordset> Recordset::clone(LockType lockType) const
{
    requireOpen();
    auto copy = std::make_shared<Recordset>(*this);
    if (lockType != adLockUnspecified)
        copy->m_lockType = lockType;
    // The copy starts with no edit in progress, so moving it never completes an edit begun on the
    // original.
    copy->m_editRow = -1;
    return copy;
}

namespace {

// A type tag, then the value; Empty and Null are written as the tag alone.
void writeVariant(QDataStream &out, const Variant &v)
{
    out << qint32(v.type());
    switch (v.type()) {
    case VarType::Boolean:
        out << *v.valueIf<bool>();
        break;
    case VarType::Integer:
        out << *v.valueIf<qint16>();
        break;
    case VarType::Long:
        out << *v.valueIf<qint32>();
        break;
    case VarType::Single:
        out << *v.valueIf<float>();
        break;
    case VarType::Double:
        out << *v.valueIf<double>();
        break;
    case VarType::Date:
        out << v.valueIf<Date>()->toDouble();
        break;
    case VarType::String:
        out << *v.valueIf<QString>();
        break;
    default:
        break; // Empty and Null carry no value; nothing else is stored in a row
    }
}

Variant readVariant(QDataStream &in)
{
    qint32 type = 0;
    in >> type;
    switch (VarType(type)) {
    case VarType::Null:
        return Variant::null();
    case VarType::Boolean: {
        bool b = false;
        in >> b;
        return Variant(b);
    }
    case VarType::Integer: {
        qint16 i = 0;
        in >> i;
        return Variant(i);
    }
    case VarType::Long: {
        qint32 i = 0;
        in >> i;
        return Variant(i);
    }
    case VarType::Single: {
        float f = 0;
        in >> f;
        return Variant(f);
    }
    case VarType::Double: {
        double d = 0;
        in >> d;
        return Variant(d);
    }
    case VarType::Date: {
        double d = 0;
        in >> d;
        return Variant(Date(d));
    }
    case VarType::String: {
        QString s;
        in >> s;
        return Variant(s);
    }
    // Any other tag, Empty among them, yields a default-constructed Variant.
    default:
        return {};
    }
}

constexpr quint32 kMagic = 0x48565253; // "HVRS"
// fromBytes refuses bytes that do not start with both of these.
constexpr quint32 kFormat = 1;

} // namespace

QByteArray Recordset::toBytes() const
{
    requireOpen();
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // A fixed stream version keeps the encoding the same for fromBytes, which sets the same one.
    out.setVersion(QDataStream::Qt_6_4);
    out << kMagic << kFormat;
    out << qint32(m_cursorLocation) << qint32(m_cursorType) << qint32(m_lockType) << qint32(m_filter);
    // Passwords are blanked out of the connection string before it is stored.
    out << m_source << odbc::ConnectionString::withoutPasswords(m_connectionString) << m_table;
    out << qint32(m_fields.size());
    for (const FieldInfo &f : m_fields)
        out << f.name << qint32(f.type) << qint16(f.sqlType) << f.definedSize << f.nullable << f.baseTable
            << f.baseColumn << f.key;
    // Removed rows are skipped, so the count of kept rows is written first.
    qint32 kept = 0;
    for (const Row &row : m_rows)
        kept += row.removed ? 0 : 1;
    out << kept;
    // Each row carries its status, its current values, then its values as read, which for an
    // unchanged row repeat the current ones.
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].removed)
            continue;
        out << qint32(m_rows[i].status);
        for (const Variant &v : m_store.rowValues(i))
            writeVariant(out, v);
        for (const Variant &v : valuesAsRead(i))
            writeVariant(out, v);
    }
    return bytes;
}

std::shared_ptr<Recordset> Recordset::fromBytes(const QByteArray &bytes)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    quint32 format = 0;
    in >> magic >> format;
    if (magic != kMagic || format != kFormat)
        fail(rserr::ArgumentsWrongType, QStringLiteral("The bytes do not hold a recordset"));
    auto rs = std::make_shared<Recordset>();
    qint32 location = 0, cursor = 0, lock = 0, filter = 0, fieldCount = 0, rowCount = 0;
    in >> location >> cursor >> lock >> filter;
    in >> rs->m_source >> rs->m_connectionString >> rs->m_table;
    in >> fieldCount;
    // Rejects a damaged stream or a field count outside 0 to 10000 before any field is read.
    if (in.status() != QDataStream::Ok || fieldCount < 0 || fieldCount > 10000)
        fail(rserr::ArgumentsWrongType, QStringLiteral("The bytes do not hold a recordset"));
    for (qint32 i = 0; i < fieldCount; ++i) {
        FieldInfo f;
        qint32 type = 0;
        qint16 sqlType = 0;
        in >> f.name >> type >> sqlType >> f.definedSize >> f.nullable >> f.baseTable >> f.baseColumn >> f.key;
        f.type = VarType(type);
        f.sqlType = sqlType;
        rs->m_fields.append(f);
    }
    QList<VarType> types;
    for (const FieldInfo &f : rs->m_fields)
        types.append(f.type);
    // Column types must be set before rows are appended.
    rs->m_store.setColumnTypes(types);
    in >> rowCount;
    // The loop stops as soon as the stream fails; the check after it reports that.
    for (qint32 r = 0; r < rowCount && in.status() == QDataStream::Ok; ++r) {
        Row row;
        qint32 status = 0;
        in >> status;
        row.status = status;
        QList<Variant> values;
        for (qint32 i = 0; i < fieldCount; ++i)
            values.append(readVariant(in));
        for (qint32 i = 0; i < fieldCount; ++i)
            row.asRead.append(readVariant(in));
        // Only a changed row keeps its values as read apart.
        if (status == adRecOK || status == adRecDeleted)
            row.asRead.clear();
        // appendRow returns the new row's index.
        rs->m_store.setRowValues(rs->m_store.appendRow(), values);
        rs->m_rows.append(row);
    }
    if (in.status() != QDataStream::Ok)
        fail(rserr::ArgumentsWrongType, QStringLiteral("The bytes do not hold a whole recordset"));
    rs->m_cursorLocation = CursorLocation(location);
    rs->m_cursorType = CursorType(cursor);
    rs->m_lockType = LockType(lock);
    rs->m_filter = filter;
    // The result is open at its first visible row; removed rows were never written, so none are
    // removed.
    rs->m_open = true;
    rs->moveTo(0);
    return rs;
}

} // namespace hv
