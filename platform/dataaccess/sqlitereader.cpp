/*
 * Reads the rows of a read-only SQLite statement with the sqlite3 API into a RowStore. Each field
 * is typed from its column's declared type, and the read gives up with NotHere whenever a
 * parameter, a name or a value would not come out as it does through ODBC. readRows() takes a
 * connection from a per-thread list of open files, then prepares and binds the statement. It steps
 * once so that undeclared columns can be typed by their first value, and then fills the store row
 * by row. readValue() throws NotAlike to abandon the read partway through a row; readRows()
 * catches it and, if batches were already handed over, calls startOver().
 */
#include "platform/dataaccess/sqlitereader.h"

#include "platform/values/dates.h"

#include <sqlite3.h>
#include <sqlext.h>

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace hv {

namespace {

constexpr int kBusyMilliseconds = 30000; // the data sources' own Timeout
// Opening a fifth file erases the front of the list, which is the least recently used connection.
constexpr std::size_t kKeptFiles = 4;

struct KeptConnection
{
    QByteArray file;
    dev_t device = 0;
    ino_t inode = 0;
    sqlite3 *db = nullptr;

    KeptConnection() = default;
    // Copying is deleted because the destructor closes db, and two copies would close it twice.
    KeptConnection(const KeptConnection &) = delete;
    KeptConnection &operator=(const KeptConnection &) = delete;
    ~KeptConnection()
    {
        if (db)
            sqlite3_close_v2(db);
    }
};

using Kept = std::vector<std::unique_ptr<KeptConnection>>; // the most recently used last

Kept &kept()
{
    thread_local Kept connections;
    return connections;
}

// A connection to the file now at the path: one kept for a file replaced
// under the same path is closed, not reused.
sqlite3 *connectionTo(const QByteArray &file)
{
    struct stat st;
    if (::stat(file.constData(), &st) != 0)
        return nullptr;
    Kept &connections = kept();
    for (auto it = connections.begin(); it != connections.end(); ++it) {
        if ((*it)->file != file)
            continue;
        // The same path with the same device and inode is the file opened before. Rotating moves
        // its entry to the back as the most recently used.
        if ((*it)->device == st.st_dev && (*it)->inode == st.st_ino) {
            std::rotate(it, it + 1, connections.end());
            return connections.back()->db;
        }
        // The file at this path was replaced. Erasing the entry closes its old connection before a
        // new one is opened.
        connections.erase(it);
        break;
    }
    auto c = std::make_unique<KeptConnection>();
    c->file = file;
    c->device = st.st_dev;
    c->inode = st.st_ino;
    // On failure c is destroyed here, and its destructor closes any handle sqlite3_open_v2 left.
    // NOMUTEX suffices because each thread has its own list.
    if (sqlite3_open_v2(file.constData(), &c->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
        return nullptr;
    sqlite3_busy_timeout(c->db, kBusyMilliseconds);
    connections.push_back(std::move(c));
    if (connections.size() > kKeptFiles)
        connections.erase(connections.begin());
    return connections.back()->db;
}

struct Statement
{
    sqlite3_stmt *handle = nullptr;
    ~Statement() { sqlite3_finalize(handle); }
};

// The SQL type the driver reports for a declared column type, as the
// recordset then types the field; a column without one (an expression) takes
// the kind of its first value.
short sqlTypeOf(const char *declared, int firstValueKind)
{
    if (!declared) {
        switch (firstValueKind) {
        case SQLITE_INTEGER:
            return SQL_INTEGER;
        case SQLITE_FLOAT:
            return SQL_DOUBLE;
        default:
            return SQL_VARCHAR;
        }
    }
    const QByteArray t = QByteArray(declared).trimmed().toLower();
    // Order matters. "float4" is tested before "float", and "datetime" is caught by the timestamp
    // test before "date" could take it, so DATETIME gives SQL_TYPE_TIMESTAMP. INTEGER matches
    // "int".
    if (t.startsWith("bigint"))
        return SQL_BIGINT;
    if (t.startsWith("smallint"))
        return SQL_SMALLINT;
    if (t.startsWith("tinyint"))
        return SQL_TINYINT;
    if (t.startsWith("int") || t.startsWith("mediumint"))
        return SQL_INTEGER;
    if (t.startsWith("real") || t.startsWith("float4"))
        return SQL_REAL;
    if (t.startsWith("double") || t.startsWith("float") || t.startsWith("numeric") || t.startsWith("decimal"))
        return SQL_DOUBLE;
    if (t.startsWith("timestamp") || t.startsWith("datetime"))
        return SQL_TYPE_TIMESTAMP;
    if (t.startsWith("date"))
        return SQL_TYPE_DATE;
    if (t.startsWith("time"))
        return SQL_TYPE_TIME;
    if (t.startsWith("bool") || t.startsWith("bit"))
        return SQL_BIT;
    if (t.startsWith("text"))
        return SQL_LONGVARCHAR;
    return SQL_VARCHAR;
}

VarType varTypeOf(short sqlType)
{
    switch (sqlType) {
    case SQL_BIT:
        return VarType::Boolean;
    case SQL_TINYINT:
    case SQL_SMALLINT:
        return VarType::Integer;
    case SQL_INTEGER:
        return VarType::Long;
    case SQL_REAL:
        return VarType::Single;
    // BIGINT is read as Double; SQL_TYPE_TIME, like any type not listed, is read as String.
    case SQL_BIGINT:
    case SQL_DOUBLE:
        return VarType::Double;
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIMESTAMP:
        return VarType::Date;
    default:
        return VarType::String;
    }
}

// "YYYY-MM-DD[( |T)HH:MM[:SS[.fff]]]": the date and time a text holds, to the
// whole second as the recordset keeps it; nothing for any other text.
std::optional<Date> dateOfText(const char *text, int length)
{
    int parts[6] = {0, 0, 0, 0, 0, 0};
    const int widths[6] = {4, 2, 2, 2, 2, 2};
    const char separators[6] = {0, '-', '-', ' ', ':', ':'};
    int at = 0;
    int count = 0;
    // The parts are year, month, day, hour, minute and second. Text that ends at a separator stops
    // the loop early, and count records how many parts were read.
    for (int p = 0; p < 6; ++p) {
        if (p > 0) {
            if (at >= length)
                break;
            const char c = text[at];
            if (c != separators[p] && !(p == 3 && c == 'T'))
                return std::nullopt;
            ++at;
        }
        int value = 0;
        for (int i = 0; i < widths[p]; ++i, ++at) {
            if (at >= length || text[at] < '0' || text[at] > '9')
                return std::nullopt;
            value = value * 10 + (text[at] - '0');
        }
        parts[p] = value;
        count = p + 1;
    }
    // Only a bare date (3 parts) or a date with at least hours and minutes (5 or 6 parts) is
    // accepted; a date followed by an hour alone is rejected.
    if (count != 3 && count < 5)
        return std::nullopt;
    if (at < length) {
        // Only a fraction of a second may follow the seconds.
        if (count != 6 || text[at] != '.')
            return std::nullopt;
        for (++at; at < length; ++at)
            if (text[at] < '0' || text[at] > '9')
                return std::nullopt;
    }
    // Parts not read stay 0 and pass these checks. Negative values cannot occur because only
    // digits were read.
    if (parts[1] < 1 || parts[1] > 12 || parts[2] < 1 || parts[2] > 31 || parts[3] > 23 || parts[4] > 59
        || parts[5] > 59)
        return std::nullopt;
    return Date::fromParts(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]);
}

struct NotAlike
{
};

bool bind(sqlite3_stmt *statement, const QList<Variant> &parameters)
{
    // If the number of placeholders differs from the number of parameters, the read goes to ODBC.
    if (sqlite3_bind_parameter_count(statement) != parameters.size())
        return false;
    for (int i = 0; i < parameters.size(); ++i) {
        const Variant &v = parameters[i];
        const int n = i + 1;
        int rc = SQLITE_OK;
        switch (v.type()) {
        case VarType::Empty:
        case VarType::Null:
            rc = sqlite3_bind_null(statement, n);
            break;
        case VarType::Boolean:
            rc = sqlite3_bind_int64(statement, n, *v.valueIf<bool>() ? 1 : 0);
            break;
        case VarType::Integer:
            rc = sqlite3_bind_int64(statement, n, *v.valueIf<qint16>());
            break;
        case VarType::Long:
            rc = sqlite3_bind_int64(statement, n, *v.valueIf<qint32>());
            break;
        case VarType::String: {
            const QByteArray utf8 = v.valueIf<QString>()->toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because utf8 is
            // destroyed at the end of this case.
            rc = sqlite3_bind_text(statement, n, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            break;
        }
        default:
            return false; // dates and reals go as the driver formats them: through ODBC
        }
        if (rc != SQLITE_OK)
            return false;
    }
    return true;
}

void readValue(RowStore &store, int row, int column, sqlite3_stmt *statement, VarType type)
{
    const int kind = sqlite3_column_type(statement, column);
    if (kind == SQLITE_NULL) {
        store.setNull(row, column);
        return;
    }
    if (kind == SQLITE_BLOB)
        throw NotAlike{};
    switch (type) {
    case VarType::Boolean:
    case VarType::Integer:
    case VarType::Long: {
        if (kind == SQLITE_TEXT)
            throw NotAlike{}; // the driver's reading of a text as a number is its own
        // A float in an integer field is truncated toward zero by the cast and then narrowed to 32
        // bits. A Boolean is true for any non-zero value.
        const sqlite3_int64 v = kind == SQLITE_FLOAT ? sqlite3_int64(sqlite3_column_double(statement, column))
                                                     : sqlite3_column_int64(statement, column);
        store.setWhole(row, column, type == VarType::Boolean ? (v != 0) : qint32(v));
        return;
    }
    case VarType::Single:
    case VarType::Double:
        if (kind == SQLITE_TEXT)
            throw NotAlike{};
        store.setReal(row, column, sqlite3_column_double(statement, column));
        return;
    case VarType::Date: {
        if (kind != SQLITE_TEXT)
            throw NotAlike{}; // a day number: the driver's reading of it is its own
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
        const auto date = dateOfText(text, sqlite3_column_bytes(statement, column));
        if (!date)
            throw NotAlike{};
        store.setReal(row, column, date->toDouble());
        return;
    }
    default: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
        store.setTextUtf8(row, column, QByteArrayView(text, sqlite3_column_bytes(statement, column)));
        return;
    }
    }
}

} // namespace

namespace {

SqliteReader::Outcome readRows(const QByteArray &file, const QString &source, const QList<Variant> &parameters,
                               int batchRows, RowBatches *batches, RecordsetRead &out)
{
    using Outcome = SqliteReader::Outcome;
    sqlite3 *db = connectionTo(file);
    if (!db)
        return Outcome::NotHere;
    Statement statement;
    const QByteArray sql = source.toUtf8();
    // An empty statement, one that fails to prepare, one that could write, or one whose parameters
    // don't bind is left to ODBC. Statement finalizes the handle on every return.
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement.handle, nullptr) != SQLITE_OK
        || !statement.handle || !sqlite3_stmt_readonly(statement.handle) || !bind(statement.handle, parameters))
        return Outcome::NotHere;

    const int count = sqlite3_column_count(statement.handle);
    RecordsetRead read;
    // Stepping before building the fields lets sqlTypeOf() see the first row's value kinds. With
    // no rows, an undeclared column gets SQL_VARCHAR.
    int rc = sqlite3_step(statement.handle);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return Outcome::NotHere;
    QList<VarType> types;
    for (int c = 0; c < count; ++c) {
        FieldInfo f;
        f.name = QString::fromUtf8(sqlite3_column_name(statement.handle, c));
        // The driver shortens a name with a dot in it (an unnamed expression
        // over a qualified column) its own way.
        if (f.name.contains(u'.'))
            return Outcome::NotHere;
        const char *declared = sqlite3_column_decltype(statement.handle, c);
        f.sqlType = sqlTypeOf(declared, rc == SQLITE_ROW ? sqlite3_column_type(statement.handle, c) : SQLITE_NULL);
        f.type = varTypeOf(f.sqlType);
        types.append(f.type);
        read.fields.append(f);
    }
    read.store.setColumnTypes(types);
    bool handed = false;
    const auto notHere = [&] {
        if (handed)
            batches->startOver();
        return Outcome::NotHere;
    };
    try {
        while (rc == SQLITE_ROW) {
            const int r = read.store.appendUnsetRow();
            for (int c = 0; c < count; ++c)
                readValue(read.store, r, c, statement.handle, types[c]);
            rc = sqlite3_step(statement.handle);
            // A batch is handed over only when another row follows. With batchRows 2, four rows
            // give one batch here and two rows in the final take; five rows give two batches here
            // and one row in the final take. r restarts at 0 after clearRows().
            if (batches && r + 1 == batchRows && rc == SQLITE_ROW) {
                handed = true;
                if (!batches->take(read.fields, read.store))
                    rc = SQLITE_DONE; // the reader has what it wants
                read.store.clearRows();
            }
        }
    } catch (const NotAlike &) {
        return notHere();
    }
    // The loop ends either done or on a step error; an error abandons the whole read.
    if (rc != SQLITE_DONE)
        return notHere();
    if (batches) {
        // The final take carries the remaining rows, or an empty store when nothing was handed
        // over, so the receiver always gets the fields at least once.
        if (read.store.rowCount() > 0 || !handed)
            batches->take(read.fields, read.store);
        read.store = RowStore();
    }
    out = std::move(read);
    return Outcome::Read;
}

} // namespace

SqliteReader::Outcome SqliteReader::read(const QByteArray &file, const QString &source,
                                         const QList<Variant> &parameters, RecordsetRead &out)
{
    return readRows(file, source, parameters, 0, nullptr, out);
}

SqliteReader::Outcome SqliteReader::readInBatches(const QByteArray &file, const QString &source,
                                                  const QList<Variant> &parameters, int batchRows,
                                                  RowBatches &batches, RecordsetRead &out)
{
    // A batch size below 1 is raised to 1, so at worst each row is handed over alone.
    return readRows(file, source, parameters, std::max(batchRows, 1), &batches, out);
}

void SqliteReader::closeAll()
{
    // Clearing the list destroys each KeptConnection, which closes its database.
    kept().clear();
}

} // namespace hv
