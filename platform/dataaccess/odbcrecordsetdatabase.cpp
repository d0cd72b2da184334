/*
 * Reads a statement's rows through a pooled ODBC connection into a RowStore, either all at once or
 * handed out in batches, and writes recordset changes back. readRows tries SqliteReader first for
 * read-only SQLite sources. Otherwise it executes the statement, describes the columns or reuses a
 * per-thread cached description while the driver's column shapes still match, and fetches each row
 * with readInto. Writable reads then settle the one base table and the key columns through
 * findWritableTable. Every OdbcError becomes a Recordset DatabaseError.
 */
#include "platform/dataaccess/odbcrecordsetdatabase.h"

#include "platform/dataaccess/rowwriter.h"
#include "platform/dataaccess/sqlitereader.h"
#include "platform/odbc/connectionpool.h"
#include "platform/odbc/odbcconnection.h"
#include "platform/odbc/odbcerror.h"
#include "platform/odbc/odbcstatement.h"
#include "platform/odbc/odbcvalue.h"
#include "platform/values/error.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <numeric>
#include <vector>

namespace hv {

namespace {

[[noreturn]] void failDatabase(const odbc::OdbcError &e)
{
    // Never returns: every ODBC failure in this file leaves as a Recordset DatabaseError carrying
    // the driver's description.
    raiseError(rserr::DatabaseError, e.description(), QStringLiteral("Recordset"));
}

// The one table a statement reads from, when the driver does not tell.
QString tableOfStatement(const QString &sql)
{
    // Matches FROM followed by one quoted or plain name and then only the end, WHERE, ORDER, GROUP
    // or a semicolon. SELECT * FROM "Client List" WHERE id = 1 gives Client List, while FROM a AS
    // b gives nothing.
    static const QRegularExpression from(
        QStringLiteral(R"(\bFROM\s+("[^"]+"|[A-Za-z_][A-Za-z0-9_]*)\s*(?:$|WHERE\b|ORDER\b|GROUP\b|;))"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression join(QStringLiteral(R"(\bJOIN\b|\bFROM\s+\S+\s*,)"),
                                         QRegularExpression::CaseInsensitiveOption);
    // Any JOIN, or a comma-separated FROM list, means more than one table, so no table is named.
    if (join.match(sql).hasMatch())
        return {};
    const auto m = from.match(sql.trimmed());
    if (!m.hasMatch())
        return {};
    QString name = m.captured(1);
    if (name.startsWith(u'"'))
        name = name.mid(1, name.size() - 2);
    return name;
}

// Reads one column of the current result row straight into the store, in
// the column's own type; the NULL indicator is checked by every reader.
void readInto(RowStore &store, int row, odbc::OdbcStatement &statement, SQLUSMALLINT column, VarType type,
              QByteArray &buffer)
{
    const int c = column - 1;
    switch (type) {
    case VarType::Boolean:
    case VarType::Integer:
    case VarType::Long:
        // Boolean, Integer and Long are all fetched as integers, and a Boolean is true for any
        // nonzero value.
        if (const auto v = statement.integer(column))
            store.setWhole(row, c, type == VarType::Boolean ? (*v != 0) : qint32(*v));
        else
            store.setNull(row, c);
        return;
    case VarType::Single:
    case VarType::Double:
        if (const auto v = statement.real(column))
            store.setReal(row, c, *v);
        else
            store.setNull(row, c);
        return;
    case VarType::Date:
        // A timestamp is stored as a real, holding the Date's double value.
        if (const auto v = statement.timestampParts(column))
            store.setReal(row, c, Date::fromParts(v->year, v->month, v->day, v->hour, v->minute, v->second).toDouble());
        else
            store.setNull(row, c);
        return;
    default:
        if (statement.textUtf8(column, buffer))
            store.setTextUtf8(row, c, buffer);
        else
            store.setNull(row, c);
        return;
    }
}

// Where changes go: the one base table the columns come from. Drivers that
// do not report it leave it to the statement's FROM clause.
void findWritableTable(odbc::OdbcConnection &connection, const QString &source, SQLSMALLINT count, LockType lockType,
                       QList<FieldInfo> &fields, QString &writableTable)
{
    // Runs only for a writable recordset whose driver gave no base table for the first column.
    // Then, if the SQL names one table, every column is taken as that table's column of the same
    // name.
    if (count > 0 && lockType != adLockReadOnly && fields.first().baseTable.isEmpty()) {
        const QString fromTable = tableOfStatement(source);
        if (!fromTable.isEmpty()) {
            for (FieldInfo &f : fields) {
                f.baseTable = fromTable;
                f.baseColumn = f.name;
            }
        }
    }
    if (count > 0 && lockType != adLockReadOnly) {
        QString table = fields.first().baseTable;
        // Any column naming a different table clears the name, and no later column can restore it,
        // so columns from mixed sources leave the recordset without a writable table.
        for (const FieldInfo &f : fields)
            if (!f.baseTable.isEmpty() && f.baseTable.compare(table, Qt::CaseInsensitive) != 0)
                table.clear();
        if (!table.isEmpty()) {
            const QStringList key = connection.primaryKey(table);
            for (FieldInfo &f : fields)
                f.key = key.contains(f.baseColumn, Qt::CaseInsensitive);
        }
        writableTable = table;
    }
}

// Column descriptions by connection identity and statement, on each thread
// as its pooled connections are.
struct DescribedStatement
{
    // One shape per column, used to tell whether the driver still describes the statement alike.
    std::vector<odbc::ColumnShape> shapes;
    QList<FieldInfo> fields;
    QString table;
};

// On reaching the limit the whole cache is dropped, not single entries, so a thread never holds
// more than this many.
constexpr int kDescribedLimit = 256; // statements built from search criteria vary without end

QHash<QString, DescribedStatement> &describedStatements()
{
    // thread_local, so lookups need no lock. A pointer from findDescribed must not be used after
    // this thread next calls remember.
    thread_local QHash<QString, DescribedStatement> known;
    return known;
}

const DescribedStatement *findDescribed(const QString &key)
{
    const auto &known = describedStatements();
    const auto it = known.constFind(key);
    return it == known.constEnd() ? nullptr : &*it;
}

void remember(const QString &key, DescribedStatement &&described, const QList<FieldInfo> &fields,
              const QString &table)
{
    auto &known = describedStatements();
    if (known.size() >= kDescribedLimit)
        known.clear();
    described.fields = fields;
    described.table = table;
    known.insert(key, std::move(described));
}

} // namespace

RecordsetRead OdbcRecordsetDatabase::read(const QString &source, const QString &connectionString, LockType lockType,
                                          const QList<Variant> &parameters)
{
    RecordsetRead out;
    readRows(source, connectionString, lockType, parameters, 0, nullptr, out);
    return out;
}

void OdbcRecordsetDatabase::readInBatches(const QString &source, const QString &connectionString,
                                          const QList<Variant> &parameters, int batchRows, RowBatches &batches)
{
    RecordsetRead out;
    // Batched reads are always read-only, and a batch size under 1 is raised to 1.
    readRows(source, connectionString, adLockReadOnly, parameters, std::max(batchRows, 1), &batches, out);
}

void OdbcRecordsetDatabase::readRows(const QString &source, const QString &connectionString, LockType lockType,
                                     const QList<Variant> &parameters, int batchRows, RowBatches *batches,
                                     RecordsetRead &out)
{
    try {
        odbc::PooledConnection connection(connectionString);
        // A SQLite database's rows are read from its file directly where
        // nothing is written back: the driver's own reading goes through text.
        if (m_nativeReads && lockType == adLockReadOnly && connection->dialect().engine() == odbc::Engine::SQLite) {
            const QByteArray file = connection.sqliteFile();
            const SqliteReader::Outcome outcome =
                file.isEmpty() ? SqliteReader::Outcome::NotHere
                : batches      ? SqliteReader::readInBatches(file, source, parameters, batchRows, *batches, out)
                               : SqliteReader::read(file, source, parameters, out);
            // An empty file name, or any outcome other than Read, falls through to reading through
            // ODBC.
            if (outcome == SqliteReader::Outcome::Read)
                return;
        }
        QList<odbc::Parameter> bound;
        for (const Variant &p : parameters)
            bound.append(odbc::OdbcValue::parameter(p));
        odbc::OdbcStatement statement(connection);
        statement.execute(source, bound);
        const SQLSMALLINT count = statement.columnCount();
        const bool writable = lockType != adLockReadOnly;
        QList<FieldInfo> &fields = out.fields;
        // The same statement on the same database mostly has the same columns:
        // their descriptions are kept, and reused while the driver still
        // describes each column alike.
        const QString describedKey = connection->catalogueKey().isEmpty()
                                         ? QString()
                                         : connection->catalogueKey() + (writable ? u'w' : u'r') + source;
        // The key joins the connection's catalogue key, w or r for the lock mode, and the SQL, so
        // a writable read never reuses a read-only description. A connection without a catalogue
        // key is never cached.
        const DescribedStatement *known = describedKey.isEmpty() ? nullptr : findDescribed(describedKey);
        // Reuse needs the same column count and every column's current shape to match the
        // remembered one.
        bool reused = known && known->shapes.size() == size_t(count);
        for (SQLUSMALLINT c = 1; reused && c <= count; ++c)
            reused = statement.hasShape(c, known->shapes[c - 1]);
        DescribedStatement described;
        if (reused) {
            // The remembered fields already carry the base tables and key flags found on the first
            // read, so findWritableTable is not run again.
            fields = known->fields;
            out.table = known->table;
        } else {
            // Every shape before any description: a description may teach the
            // driver more of a column than its next reads will say.
            for (SQLUSMALLINT c = 1; !describedKey.isEmpty() && c <= count; ++c)
                described.shapes.push_back(statement.shape(c));
            // Each FieldInfo's Variant type comes from its SQL type and decides how readInto
            // fetches the column.
            for (SQLUSMALLINT c = 1; c <= count; ++c) {
                // A read-only recordset is never written back: where its columns come from does not matter.
                const odbc::ColumnDescription d = statement.describe(c, writable);
                FieldInfo f;
                f.name = d.name;
                f.sqlType = d.sqlType;
                f.type = odbc::OdbcValue::varTypeFor(d.sqlType);
                f.definedSize = qint64(d.size);
                f.nullable = d.nullable;
                f.baseTable = d.baseTable;
                f.baseColumn = d.baseColumn;
                fields.append(f);
            }
        }
        QList<VarType> types;
        for (const FieldInfo &f : fields)
            types.append(f.type);
        out.store.setColumnTypes(types);
        QByteArray buffer;
        // Records whether any batch was handed out, so that an empty result still delivers its
        // fields once.
        bool handed = false;
        while (statement.fetch()) {
            const int r = out.store.appendUnsetRow();
            for (SQLUSMALLINT c = 1; c <= count; ++c)
                readInto(out.store, r, statement, c, fields[c - 1].type, buffer);
            // r + 1 is the number of rows held since the last batch was cleared. With batchRows
            // 100, the 100th row hands the batch over and empties the store.
            if (batches && r + 1 == batchRows) {
                handed = true;
                const bool more = batches->take(fields, out.store);
                out.store.clearRows();
                // When the receiver returns false, fetching stops and the remaining rows are left
                // unread.
                if (!more)
                    break;
            }
        }
        statement.closeCursor();
        if (batches) {
            // The last partial batch goes out, and so does an empty store when no batch was
            // handed, e.g. for a result with no rows.
            if (out.store.rowCount() > 0 || !handed)
                batches->take(fields, out.store);
            out.store = RowStore();
            // A batched read is read-only, so no writable table is searched for and the remembered
            // table is empty.
            if (!reused && !describedKey.isEmpty())
                remember(describedKey, std::move(described), fields, out.table);
            return;
        }
        if (!reused) {
            // Only a fresh description looks for the writable table, and remembering it afterwards
            // stores the base tables and keys that were found.
            findWritableTable(connection, source, count, lockType, fields, out.table);
            if (!describedKey.isEmpty())
                remember(describedKey, std::move(described), fields, out.table);
        }
    } catch (const odbc::OdbcError &e) {
        failDatabase(e);
    }
}

int OdbcRecordsetDatabase::write(const QString &connectionString, const QList<TableChanges> &changes)
{
    int refused = 0;
    try {
        odbc::PooledConnection connection(connectionString);
        // One row alone needs no transaction: a new one is one statement, and
        // a changed one is first written by one that finds it only as read.
        const auto rows = std::accumulate(changes.cbegin(), changes.cend(), qsizetype(0),
                                          [](qsizetype sum, const TableChanges &t) { return sum + t.rows.size(); });
        // A single row skips the transaction when it is new, or when it is modified on a dialect
        // that updates in one statement and updateIfUnchanged succeeds. A deleted row, or an
        // update that returns false, goes through the transaction below.
        if (rows == 1) {
            const TableChanges &table = *std::find_if(changes.cbegin(), changes.cend(),
                                                      [](const TableChanges &t) { return !t.rows.isEmpty(); });
            const RowChange &row = table.rows.first();
            RowWriter writer(connection, table.table, table.fields);
            // A refused insert is reported as one refused row.
            if (row.status == adRecNew)
                return writer.insert(row.values) ? 0 : 1;
            if (row.status == adRecModified && connection->dialect().writesUnchangedRowsInOneStatement()
                && writer.updateIfUnchanged(row.asRead, row.values))
                return 0;
        }
        // Every row of every table is written inside one transaction, in the order given; each
        // refusal is counted rather than raised.
        odbc::Transaction transaction(connection);
        for (const TableChanges &table : changes) {
            RowWriter writer(connection, table.table, table.fields);
            for (const RowChange &row : table.rows) {
                bool ok = false;
                if (row.status == adRecNew)
                    ok = writer.insert(row.values);
                else if (row.status == adRecModified)
                    ok = writer.update(row.asRead, row.values);
                else
                    ok = writer.remove(row.asRead);
                if (!ok)
                    ++refused;
            }
        }
        // The transaction is committed only when no row was refused; otherwise nothing is
        // committed, and the count tells how many rows failed.
        if (refused == 0)
            transaction.commit();
    } catch (const odbc::OdbcError &e) {
        failDatabase(e);
    }
    return refused;
}

void OdbcRecordsetDatabase::install()
{
    // One instance lives for the whole process, and it is the one RecordsetDatabase is given each
    // time install runs.
    static OdbcRecordsetDatabase database;
    RecordsetDatabase::install(&database);
}

} // namespace hv
