/*
 * Data-tier component of the logon database, created through the component registry under its
 * progId. It opens recordsets on the Events, Options, Users and PasswordHistory tables, and on any
 * table whose name the catalogue accepts; only catalogue names enter SQL text, and values are
 * bound as parameters. UpdateRS writes a client recordset's pending rows back row by row, keyed on
 * its first column. Failure counting, the success reset and password writes run in transactions as
 * single-statement changes in the database, so parallel clients cannot overwrite each other's
 * rows. Failures are reported through currentError, and write-backs answer them as negative
 * numbers.
 */
#include "LogonDB/data/datarules.h"

#include "datatier/catalogue.h"
#include "datatier/counterrule.h"
#include "platform/component/componentregistry.h"
#include "platform/odbc/dialect.h"
#include "platform/odbc/odbcconnection.h"
#include "platform/odbc/odbcstatement.h"
#include "platform/odbc/odbcvalue.h"
#include "platform/values/conversion.h"
#include "platform/values/error.h"
#include "platform/values/operators.h"
#include "platform/values/strings.h"

#include <QRegularExpression>

#include <cmath>

namespace hv::logon {

namespace {

// Runs during static initialisation; the factory makes a new DataRules for each request.
const bool registered = ComponentRegistry::registerClass(QString::fromLatin1(DataRules::progId),
                                                         [] { return std::make_shared<DataRules>(); });

const QString kApp = QString::fromLatin1(DataRules::settingsApplication);

QString quoted(const QString &name)
{
    return odbc::Dialect::quoteIdentifier(name);
}

// A value compared with a column: a number when it reads as one, else text.
Variant boundValue(const Variant &value)
{
    // Text that parses as a number becomes a qint32 when it is whole and fits, else a double: "12"
    // → 12, "12.5" → 12.5, "3000000000" → a double; text that does not parse, and any non-text
    // value, is bound unchanged.
    if (value.isString()) {
        if (const auto number = parseNumber(*value.valueIf<QString>()))
            return (*number == std::floor(*number) && std::abs(*number) <= 2147483647.0) ? Variant(qint32(*number))
                                                                                       : Variant(*number);
    }
    return value;
}

// A failure's number as the callers of the write-back test it: below 0.
qint32 failureCode(qint32 number)
{
    // Example: 5 → -5, and -5 stays -5. A 0 stays 0 and means no failure, which is why callers
    // pass a non-zero fallback.
    return number > 0 ? -number : number;
}

} // namespace

DataRules::DataRules()
    : DataComponentFrame({kApp, QStringLiteral("ServerDB"), QStringLiteral("HVlogonDBdata"), defaultTraceFile(), false})
{
    // Referring to the registration variable here keeps it in use.
    Q_UNUSED(registered);
    LoadSettings();
}

DataRules::~DataRules() = default;

QString DataRules::typeName() const
{
    return QStringLiteral("DataRules");
}

QString DataRules::defaultTraceFile()
{
    return stateFile(QStringLiteral("HVlogonDBdata.txt"));
}

// Resolves the table through the catalogue; the columns are gathered only when a column is wanted,
// and the column is then chosen among them. The result is empty when either the table or the
// column is unknown, so neither reaches SQL text.
QString DataRules::acceptedTable(const QString &ThisDB, const QString &table, const QString &column,
                                 QString *acceptedColumn)
{
    QStringList columns;
    const QString found = catalogueName(ThisDB, table, false, acceptedColumn ? &columns : nullptr);
    if (found.isEmpty() || !acceptedColumn)
        return found;
    *acceptedColumn = Catalogue::among(columns, column);
    return acceptedColumn->isEmpty() ? QString() : found;
}

// Always answers a recordset; it is closed and an error is set when the names are refused or the
// query fails.
std::shared_ptr<Recordset> DataRules::openSelection(const QString &ThisDB, const QString &table, const QString &column,
                                                    const Variant &value, CursorLocation location, CursorType cursorType,
                                                    LockType lockType)
{
    auto rs = std::make_shared<Recordset>();
    QString acceptedColumn;
    // Cleared first, so that the check below tells a catalogue that could not be read (its error
    // is already set) from a name that is simply not there.
    clearError();
    const QString accepted = acceptedTable(ThisDB, table, column, &acceptedColumn);
    if (accepted.isEmpty()) {
        // A catalogue that could not be read keeps its own error.
        if (!currentError().isSet())
            setError(rserr::ItemNotFound, QStringLiteral("The table or column is not in the database"));
        return rs;
    }
    openRecordset(rs, ThisDB, QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(quoted(accepted), quoted(acceptedColumn)),
                  location, cursorType, lockType, {boundValue(value)});
    return rs;
}

// Answers 0 when no connection was made or the draw did not run; callers take 0 to mean there is
// no key.
qint32 DataRules::GetUniqueID(const QString &ThisDB, const QString &UniqueName)
{
    qint32 result = 0;
    // Outside a transaction the draw commits by itself, holding the counter row only for its one statement.
    onConnection(ThisDB, odbc::sql("SELECT * FROM {UniqueID} WHERE {UniqueName} = ?"),
                 [&](odbc::OdbcConnection &connection) { result = CounterRule::draw(connection, UniqueName); });
    return result;
}

// --- Events -----------------------------------------------------------------

Variant DataRules::LogEvent(const Variant &ThisDB, const Variant &EventType, const Variant &EventCode,
                            const QString &EventText)
{
    Variant result(false);
    const QString db = cstr(ThisDB);
    auto rs = std::make_shared<Recordset>();
    // Only a row is added; nothing is read.
    if (!openRecordset(rs, db, odbc::sql("SELECT * FROM {Events} WHERE 1 = 0"), adUseServer, adOpenStatic,
                       adLockOptimistic))
        return result;
    // Without a key nothing is stored, and the caller hears so.
    const qint32 id = GetUniqueID(db, QStringLiteral("EventID"));
    if (id == 0)
        return result;
    // Each field is set in its own step, so one refused column does not stop the others; the
    // update below decides the result.
    tryStep([&] { rs->addNew(); });
    tryStep([&] { rs->setValue(QStringLiteral("EventID"), Variant(id)); });
    tryStep([&] { rs->setValue(QStringLiteral("Date"), Variant(Date::now())); });
    tryStep([&] { rs->setValue(QStringLiteral("Type"), EventType); });
    tryStep([&] { rs->setValue(QStringLiteral("Code"), EventCode); });
    tryStep([&] { rs->setValue(QStringLiteral("Text"), Variant(EventText)); });
    if (!tryStep([&] { rs->update(); })) {
        // The update's error is kept, because cancelUpdate may replace it; it is then put back for
        // the caller.
        const ErrorInfo refused = currentError();
        tryStep([&] { rs->cancelUpdate(); });
        setError(refused.number, refused.description, refused.source);
        return result;
    }
    // The answer is false until the row is stored, and the stored EventID after that.
    tryStep([&] { result = rs->value(QStringLiteral("EventID")); });
    return result;
}

Variant DataRules::GetEvents(const Variant &ThisDB, const Variant &EventType)
{
    auto rs = std::make_shared<Recordset>();
    // An empty type selects every event; any other type is bound as text.
    if (cstr(EventType).isEmpty())
        openRecordset(rs, cstr(ThisDB), odbc::sql("SELECT * FROM {Events}"), adUseClient, adOpenStatic,
                      adLockBatchOptimistic);
    else
        openRecordset(rs, cstr(ThisDB), odbc::sql("SELECT * FROM {Events} WHERE {Type} = ?"), adUseClient,
                      adOpenStatic, adLockBatchOptimistic, {Variant(cstr(EventType))});
    return Variant(rs);
}

Variant DataRules::EditEvent(const Variant &ThisDB, const Variant &EventID)
{
    auto rs = std::make_shared<Recordset>();
    // Client-side batch recordsets keep their edits until the caller writes them back through
    // UpdateRS.
    openRecordset(rs, cstr(ThisDB), odbc::sql("SELECT * FROM {Events} WHERE {EventID} = ?"), adUseClient,
                  adOpenStatic, adLockBatchOptimistic, {boundValue(EventID)});
    return Variant(rs);
}

Variant DataRules::DeleteEvent(const Variant &ThisDB, const Variant &EventID)
{
    auto rs = std::make_shared<Recordset>();
    // When no row has that key, the delete fails inside tryStep and nothing is removed; the answer
    // is empty either way.
    if (openRecordset(rs, cstr(ThisDB), odbc::sql("SELECT * FROM {Events} WHERE {EventID} = ?"), adUseServer,
                      adOpenKeyset, adLockOptimistic, {boundValue(EventID)}))
        tryStep([&] { rs->deleteRecord(); });
    return {};
}

// --- Options ----------------------------------------------------------------

Variant DataRules::GetDBoption(const Variant &ThisDB, const Variant &OptionCategory, const Variant &OptionItem,
                               const Variant &OptionDefault)
{
    auto rs = std::make_shared<Recordset>();
    // Without a connection the default is answered and the connection's error stays.
    if (!openRecordset(rs, cstr(ThisDB),
                       odbc::sql("SELECT * FROM {Options} WHERE {Category} = ? AND {Item} = ?"),
                       adUseClient, adOpenForwardOnly, adLockReadOnly,
                       {Variant(cstr(OptionCategory)), Variant(cstr(OptionItem))}))
        return OptionDefault;
    Variant result;
    // A missing option row makes moveFirst fail; the default is then stored as the option, so the
    // next read finds it, and the default is answered.
    if (!tryStep([&] { rs->moveFirst(); })) {
        result = OptionDefault;
        SetDBoption(ThisDB, OptionCategory, OptionItem, OptionDefault);
    } else {
        tryStep([&] { result = rs->value(QStringLiteral("Value")); }); // unconverted: Null stays Null
    }
    return result;
}

void DataRules::SetDBoption(const Variant &ThisDB, const Variant &OptionCategory, const Variant &OptionItem,
                            const Variant &OptionValue)
{
    writeOption(cstr(ThisDB), OptionCategory, OptionItem, OptionValue);
}

Variant DataRules::EditDBOption(const Variant &ThisDB, qint32 &OptionID)
{
    const QString db = cstr(ThisDB);
    auto rs = std::make_shared<Recordset>();
    if (!openRecordset(rs, db, odbc::sql("SELECT * FROM {Options} WHERE {OptionID} = ?"), adUseClient,
                       adOpenStatic, adLockBatchOptimistic, {Variant(OptionID)}))
        return Variant(rs); // closed, with the connection's error
    qint32 count = 0;
    tryStep([&] { count = rs->recordCount(); });
    // An unknown OptionID gets a row in the recordset under a newly drawn key.
    if (count == 0) {
        // A new row in the recordset only; it reaches the table with the caller's UpdateRS.
        const qint32 id = GetUniqueID(db, QStringLiteral("OptionID"));
        tryStep([&] {
            rs->addNew();
            rs->setValue(QStringLiteral("OptionID"), Variant(id));
            rs->update();
        });
    }
    return Variant(rs);
}

Variant DataRules::DeleteDBOption(const Variant &ThisDB, qint32 &OptionID)
{
    auto rs = std::make_shared<Recordset>();
    if (openRecordset(rs, cstr(ThisDB), odbc::sql("SELECT * FROM {Options} WHERE {OptionID} = ?"), adUseServer,
                      adOpenKeyset, adLockOptimistic, {Variant(OptionID)}))
        tryStep([&] { rs->deleteRecord(); });
    return {};
}

// --- Generic tables ---------------------------------------------------------

Variant DataRules::GetTable(const Variant &ThisDB, const Variant &TableName)
{
    auto rs = std::make_shared<Recordset>();
    const QString table = acceptedTable(cstr(ThisDB), cstr(TableName));
    // An unknown table answers a closed recordset.
    if (!table.isEmpty())
        openRecordset(rs, cstr(ThisDB), QStringLiteral("SELECT * FROM %1").arg(quoted(table)), adUseClient, adOpenStatic,
                      adLockBatchOptimistic);
    return Variant(rs);
}

Variant DataRules::EditTable(const Variant &ThisDB, const Variant &TableName, const Variant &SelField,
                             const Variant &SelValue)
{
    // Without both a field and a value, the whole table is opened.
    if (SelField.isMissing() || SelValue.isMissing())
        return GetTable(ThisDB, TableName);
    return Variant(openSelection(cstr(ThisDB), cstr(TableName), cstr(SelField), SelValue, adUseClient, adOpenStatic,
                                 adLockBatchOptimistic));
}

bool DataRules::RecordExists(const Variant &ThisDB, const Variant &ThisTable, const Variant &ThisField,
                             const Variant &ThisValue)
{
    auto rs = openSelection(cstr(ThisDB), cstr(ThisTable), cstr(ThisField), ThisValue, adUseClient, adOpenStatic,
                            adLockOptimistic);
    // A closed selection means the names were refused or the query failed, and it answers false
    // instead of a row count.
    if (!rs->isOpen())
        return false; // the connection's (or the catalogue's) error stays
    qint32 count = 0;
    tryStep([&] { count = rs->recordCount(); });
    return count != 0;
}

Variant DataRules::EditData(const Variant &ThisDB, const Variant &SQL)
{
    // Accepts only "SELECT * FROM t", optionally with "WHERE c = literal", where the literal is a
    // number or single-quoted text; names may be double-quoted, in matching pairs only, and one
    // trailing semicolon is allowed. Example: select * from "Users" where Name = 'O''Neil' gives
    // table Users, column Name and the text O'Neil.
    static const QRegularExpression form(
        QStringLiteral(R"(^\s*SELECT\s+\*\s+FROM\s+("?)([A-Za-z_][A-Za-z0-9_]*)\1)"
                       R"((?:\s+WHERE\s+("?)([A-Za-z_][A-Za-z0-9_]*)\3\s*=\s*(-?\d+(?:\.\d+)?|'(?:[^']|'')*'))?\s*;?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = form.match(cstr(SQL));
    if (!m.hasMatch()) {
        // Refused text is kept in m_sqlString, and a closed recordset is answered with
        // ArgumentsWrongType.
        m_sqlString = cstr(SQL);
        setError(rserr::ArgumentsWrongType, QStringLiteral("Only a selection of one table's rows can be edited"));
        return Variant(std::make_shared<Recordset>());
    }
    // No WHERE part: the whole table is opened, under its catalogue name.
    if (m.captured(4).isEmpty()) {
        auto rs = std::make_shared<Recordset>();
        const QString table = acceptedTable(cstr(ThisDB), m.captured(2));
        if (!table.isEmpty())
            openRecordset(rs, cstr(ThisDB), QStringLiteral("SELECT * FROM %1").arg(quoted(table)), adUseServer,
                          adOpenStatic, adLockOptimistic);
        return Variant(rs);
    }
    QString literal = m.captured(5);
    // A quoted literal loses its quotes and has '' turned into '; a numeric one goes through
    // boundValue, so -3 binds as the integer -3.
    const Variant value = literal.startsWith(u'\'') ? Variant(literal.mid(1, literal.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'")))
                                                    : boundValue(Variant(literal));
    return Variant(openSelection(cstr(ThisDB), m.captured(2), m.captured(4), value, adUseServer, adOpenStatic,
                                 adLockOptimistic));
}

// Raises the UniqueID counter named after the field to the field's current maximum. It answers 1
// and logs a ValidateDB event when it corrected the counter, and 0 otherwise. Example: a maximum
// of 40 and a counter of 35 set the counter to 40 and log "was 35 but current maximum is 40".
Variant DataRules::ValidateID(const Variant &ThisDB, const Variant &FieldName, const Variant &TableName)
{
    const QString db = cstr(ThisDB);
    QString field;
    const QString table = acceptedTable(db, cstr(TableName), cstr(FieldName), &field);
    if (table.isEmpty())
        return Variant(qint16(0));
    auto maximum = std::make_shared<Recordset>();
    if (!openRecordset(maximum, db, odbc::sql("SELECT MAX(%1) AS {MaxID} FROM %2").arg(quoted(field), quoted(table)),
                       adUseServer, adOpenStatic, adLockReadOnly))
        return Variant(qint16(0));
    qint32 m = 0;
    if (!tryStep([&] {
            const Variant v = maximum->value(QStringLiteral("MaxID"));
            // An empty table (MAX is NULL) counts as a maximum of 0.
            m = v.isNull() ? 0 : clng(v);
        }))
        return Variant(qint16(0));
    // An error left by the maximum read does not carry into the counter steps.
    clearError();
    auto counter = std::make_shared<Recordset>();
    if (!openRecordset(counter, db, odbc::sql("SELECT * FROM {UniqueID} WHERE {UniqueName} = ?"), adUseServer,
                       adOpenStatic, adLockOptimistic, {Variant(field)}))
        return Variant(qint16(0));
    qint32 count = 0;
    tryStep([&] { count = counter->recordCount(); });
    if (count == 0)
        tryStep([&] {
            counter->addNew();
            counter->setValue(QStringLiteral("UniqueName"), Variant(field));
            counter->setValue(QStringLiteral("UniqueID"), Variant(-1));
        });
    qint32 c = 0;
    tryStep([&] { c = clng(counter->value(QStringLiteral("UniqueID"))); });
    if (c >= m) {
        // The counter is already high enough; a pending new counter row is dropped rather than
        // stored.
        tryStep([&] { counter->cancelUpdate(); });
        return Variant(qint16(0));
    }
    if (!tryStep([&] {
            counter->setValue(QStringLiteral("UniqueID"), Variant(m));
            counter->update();
        }))
        return Variant(qint16(0));
    LogEvent(ThisDB, Variant("ValidateDB"), Variant(c),
             QStringLiteral("Corrected UniqueID for '%1' was %2 but current maximum is %3").arg(field).arg(c).arg(m));
    return Variant(qint16(1));
}

// --- Row-by-row write-back --------------------------------------------------

Variant DataRules::UpdateRS(const QString &ThisDB, const std::shared_ptr<Recordset> &RS, const Variant &TableName,
                            const Variant &IDfield)
{
    clearError();
    // Without a recordset the answer is -ObjectNotSet.
    if (!RS)
        return Variant(failureCode(errnum::ObjectNotSet));
    qint32 count = 0;
    qint32 lastFailure = 0;
    // Each step that fails records its error as a negative number, or -DatabaseError when it left
    // no number; later rows are still tried.
    const auto step = [&](auto &&work) {
        if (!tryStep(work))
            lastFailure = failureCode(currentError().number ? currentError().number : rserr::DatabaseError);
    };
    QString keyColumn;
    step([&] { keyColumn = RS->fieldName(0); });
    // Only new, changed and deleted rows remain visible, so the row count and the positions below
    // cover just those.
    step([&] { RS->setFilter(adFilterPendingRecords); });
    qint32 rows = 0;
    step([&] { rows = RS->recordCount(); });
    const QString table = cstr(TableName);
    const bool withID = !IDfield.isMissing() && !cstr(IDfield).isEmpty();
    for (qint32 position = 1; position <= rows; ++position) {
        int status = adRecOK;
        step([&] {
            RS->setAbsolutePosition(position);
            status = RS->status();
        });
        if (status == adRecNew || status == adRecModified) {
            ++count;
            Variant key;
            // A new row is keyed by its current value; a changed row by the value as read, so an
            // edited key still finds the original row.
            step([&] { key = status == adRecNew ? RS->value(0) : RS->valueAsRead(0); });
            // A missing key is searched as 0; for a new row the selection only has to open, since
            // addNew follows.
            if (key.isNull() || key.isEmpty())
                key = Variant(0);
            // A failed selection still counts the row, records a failure and moves on to the next
            // row.
            auto target = openSelection(ThisDB, table, keyColumn, key, adUseServer, adOpenStatic, adLockOptimistic);
            if (!target->isOpen()) {
                lastFailure = failureCode(currentError().number ? currentError().number : rserr::ItemNotFound);
                continue;
            }
            bool positioned = false;
            step([&] {
                // A changed row whose key matches nothing makes moveFirst fail; the step records
                // that failure.
                if (status == adRecNew)
                    target->addNew();
                else
                    target->moveFirst();
                positioned = true;
            });
            if (!positioned)
                continue; // a changed row whose key names no row is not written
            qint32 columns = 0;
            step([&] { columns = target->fieldCount(); });
            // Fields are copied by position, so the recordset must carry the table's columns in
            // the table's order.
            for (int i = 0; i < columns; ++i)
                step([&] {
                    // An unset field goes in as an empty text where the column
                    // takes text, and as no value (Null) where it does not.
                    Variant value = RS->value(i);
                    if (value.isEmpty())
                        value = target->fieldInfo(i).type == VarType::String ? Variant(QString()) : Variant::null();
                    target->setValue(i, value);
                });
            if (withID)
                step([&] {
                    const Variant id = target->value(cstr(IDfield));
                    // An ID field that is not above 0 gets a newly drawn key before the row is
                    // stored.
                    if (!isTrue(gt(id, Variant(0))))
                        target->setValue(cstr(IDfield), Variant(GetUniqueID(ThisDB, cstr(IDfield))));
                });
            step([&] { target->update(); });
        } else if (status == adRecDeleted) {
            Variant key;
            step([&] { key = RS->valueAsRead(0); });
            ++count;
            auto target = openSelection(ThisDB, table, keyColumn, key, adUseServer, adOpenStatic, adLockOptimistic);
            qint32 found = 0;
            tryStep([&] { found = target->recordCount(); });
            // A deleted row is removed only when its key matches exactly one row.
            if (found == 1)
                step([&] { target->deleteRecord(); });
        }
    }
    // Example: three pending rows all written answer 3; if any step failed with error 7, the
    // answer is -7 instead.
    return Variant(lastFailure != 0 ? lastFailure : count);
}

Variant DataRules::SetUniqueAndUpdateRS(const QString &ThisDB, const std::shared_ptr<Recordset> &RS,
                                        const Variant &TableName, const QString &IDfield)
{
    clearError();
    if (!RS)
        return Variant(failureCode(errnum::ObjectNotSet));
    qint32 rows = 0;
    tryStep([&] { rows = RS->recordCount(); });
    // New rows whose ID field is not above 0 get a drawn key in the recordset itself; then
    // UpdateRS writes every pending row without an ID field. A failure in this loop is not part of
    // the answer.
    for (qint32 position = 1; position <= rows; ++position)
        tryStep([&] {
            RS->setAbsolutePosition(position);
            if (RS->status() == adRecNew && !isTrue(gt(RS->value(IDfield), Variant(0)))) {
                RS->setValue(IDfield, Variant(GetUniqueID(ThisDB, IDfield)));
                RS->update();
            }
        });
    return UpdateRS(ThisDB, RS, TableName);
}

// --- Users and password history ---------------------------------------------

Variant DataRules::EditUserRecordByID(const Variant &ThisDB, qint32 UserID)
{
    const QString db = cstr(ThisDB);
    auto rs = std::make_shared<Recordset>();
    openRecordset(rs, db, odbc::sql("SELECT * FROM {Users} WHERE {UserID} = ?"), adUseClient, adOpenStatic,
                  adLockBatchOptimistic, {Variant(UserID)});
    qint32 count = 0;
    tryStep([&] { count = rs->recordCount(); });
    if (count != 0) {
        tryStep([&] { rs->moveFirst(); });
    } else {
        // A new row under a drawn key, never the one asked for; none under the key 0.
        const qint32 id = GetUniqueID(db, QStringLiteral("UserID"));
        if (id != 0)
            tryStep([&] {
                rs->addNew();
                rs->setValue(QStringLiteral("UserID"), Variant(id));
                rs->update();
                // The new row is written to the table at once through updateBatch, unlike the
                // recordset-only row of EditDBOption.
                rs->updateBatch();
            });
    }
    return Variant(rs);
}

Variant DataRules::EditUserRecord(const Variant &ThisDB, const Variant &Username)
{
    // User names compare without regard to letter case, on every engine.
    auto rs = std::make_shared<Recordset>();
    const QString name = cstr(Username);
    // No account bears a name with a control character, and a server may cut
    // the text at a NUL and find the name before it: such a name finds none.
    if (hasControlCharacter(name))
        openRecordset(rs, cstr(ThisDB), odbc::sql("SELECT * FROM {Users} WHERE 1 = 0"), adUseClient, adOpenStatic,
                      adLockBatchOptimistic);
    else
        openRecordset(rs, cstr(ThisDB), odbc::sql("SELECT * FROM {Users} WHERE LOWER({Name}) = LOWER(?)"),
                      adUseClient, adOpenStatic, adLockBatchOptimistic, {Variant(name)});
    return Variant(rs);
}

Variant DataRules::GetUserRecordsLike(const Variant &ThisDB, const Variant &TheseUsers)
{
    auto rs = std::make_shared<Recordset>();
    const QString pattern = cstr(TheseUsers);
    if (pattern.isEmpty())
        openRecordset(rs, cstr(ThisDB), odbc::sql("SELECT * FROM {Users}"), adUseClient, adOpenStatic,
                      adLockBatchOptimistic);
    else if (hasControlCharacter(pattern)) // as for one name: no account matches
        openRecordset(rs, cstr(ThisDB), odbc::sql("SELECT * FROM {Users} WHERE 1 = 0"), adUseClient, adOpenStatic,
                      adLockBatchOptimistic);
    else
        openRecordset(rs, cstr(ThisDB), odbc::sql("SELECT * FROM {Users} WHERE LOWER({Name}) LIKE LOWER(?)"),
                      adUseClient, adOpenStatic, adLockBatchOptimistic, {Variant(pattern)});
    return Variant(rs);
}

void DataRules::DeleteUserRecord(const Variant &ThisDB, qint32 UserID)
{
    auto rs = std::make_shared<Recordset>();
    if (openRecordset(rs, cstr(ThisDB), odbc::sql("SELECT * FROM {Users} WHERE {UserID} = ?"), adUseServer,
                      adOpenStatic, adLockOptimistic, {Variant(UserID)})
        && tryStep([&] { rs->moveFirst(); }))
        tryStep([&] { rs->deleteRecord(); });
}

Variant DataRules::GetPasswordHistory(const Variant &ThisDB, const Variant &UserID)
{
    auto rs = std::make_shared<Recordset>();
    openRecordset(rs, cstr(ThisDB), odbc::sql("SELECT * FROM {PasswordHistory} WHERE {UserID} = ?"), adUseClient,
                  adOpenStatic, adLockBatchOptimistic, {boundValue(UserID)});
    return Variant(rs);
}

Variant DataRules::AddToPasswordHistory(const Variant &ThisDB, const Variant &UserID, const Variant &PasswordCode,
                                        const Variant &PasswordDate)
{
    const QString db = cstr(ThisDB);
    auto rs = std::make_shared<Recordset>();
    if (openRecordset(rs, db, odbc::sql("SELECT * FROM {PasswordHistory} WHERE {UserID} = ?"), adUseServer,
                      adOpenKeyset, adLockOptimistic, {boundValue(UserID)})) {
        tryStep([&] { rs->addNew(); });
        const qint32 id = GetUniqueID(db, QStringLiteral("PasswordID"));
        tryStep([&] { rs->setValue(QStringLiteral("PasswordID"), Variant(id)); });
        tryStep([&] { rs->setValue(QStringLiteral("UserID"), UserID); });
        tryStep([&] { rs->setValue(QStringLiteral("Password"), PasswordCode); });
        tryStep([&] { rs->setValue(QStringLiteral("PasswordDate"), PasswordDate); });
        // Without a drawn key the row is cancelled rather than stored under 0.
        if (id != 0)
            tryStep([&] { rs->update(); });
        else
            tryStep([&] { rs->cancelUpdate(); });
    }
    // The answer is true whether or not the row was stored.
    return Variant(true);
}

void DataRules::DeletePasswordHistory(const Variant &ThisDB, qint32 PasswordID)
{
    auto rs = std::make_shared<Recordset>();
    if (openRecordset(rs, cstr(ThisDB), odbc::sql("SELECT * FROM {PasswordHistory} WHERE {PasswordID} = ?"),
                      adUseServer, adOpenKeyset, adLockOptimistic, {Variant(PasswordID)})
        && tryStep([&] { rs->moveFirst(); }))
        tryStep([&] { rs->deleteRecord(); });
}

// --- Logon bookkeeping ------------------------------------------------------

namespace {

odbc::Parameter param(const Variant &value)
{
    return odbc::OdbcValue::parameter(value);
}

} // namespace

// Answers the new failure count, capped at 32767, or Null when the user is unknown or a step
// failed. Example with a limit of 5: the call that raises the count from 4 to 5 reads 5 while the
// account is active and de-activates it; a sixth call reads 6 on an inactive account and leaves
// Deactivated false.
Variant DataRules::CountLogonFailure(const Variant &ThisDB, const Variant &UserID, qint16 HackerProtectCount,
                                     bool &Deactivated)
{
    Deactivated = false;
    Variant count = Variant::null();
    const Variant id = boundValue(UserID);
    // The count grows in the database, not in a copy of the row: parallel
    // failures each add one, and only the one that crosses the limit while
    // the account is still active de-activates it.
    const QString increment = odbc::sql(
        "UPDATE {Users} SET {LogonFailCount} = COALESCE({LogonFailCount}, 0) + 1, {LogonFailDate} = ? "
        "WHERE {UserID} = ?");
    bool deactivated = false;
    inTransaction(cstr(ThisDB), increment, [&](odbc::OdbcConnection &connection) {
        odbc::OdbcStatement update(connection);
        update.execute(increment, {param(Variant(Date::now())), param(id)});
        // No row for that UserID: the count stays Null and nothing more is done.
        if (update.rowCount() != 1)
            return;
        odbc::OdbcStatement read(connection);
        read.execute(odbc::sql("SELECT {LogonFailCount}, {Active} FROM {Users} WHERE {UserID} = ?"),
                     {param(id)});
        if (!read.fetch())
            return;
        const qint64 n = read.integer(1).value_or(0);
        const bool active = read.integer(2).value_or(0) != 0;
        // The cursor is closed before the next statement runs on the same connection.
        read.closeCursor();
        count = Variant(qint16(std::min<qint64>(n, 32767)));
        if (active && n >= HackerProtectCount) {
            odbc::OdbcStatement lock(connection);
            lock.execute(odbc::sql("UPDATE {Users} SET {Active} = 0 WHERE {UserID} = ? AND {Active} <> 0"),
                         {param(id)});
            // The lock applies only while Active is still non-zero, so among parallel failures
            // only one call sees a changed row and reports the de-activation.
            deactivated = lock.rowCount() == 1;
        }
    });
    // On any error the answer is Null and Deactivated stays false, even if a lock was attempted.
    if (currentError().isSet())
        return Variant::null();
    Deactivated = deactivated;
    return count;
}

// Answers how many failures came before the reset (for example 2, which the logon then answers),
// or Null when the account is gone, inactive or a step failed.
Variant DataRules::CountLogonSuccess(const Variant &ThisDB, const Variant &UserID)
{
    Variant before = Variant::null();
    const Variant id = boundValue(UserID);
    // PasswordChangeDate is filled only when it is empty, so a password's lifetime starts at its
    // first successful use.
    const QString reset = odbc::sql(
        "UPDATE {Users} SET {LogonFailCount} = 0, {LogonLastDate} = ?, "
        "{PasswordChangeDate} = COALESCE({PasswordChangeDate}, ?) WHERE {UserID} = ?");
    inTransaction(cstr(ThisDB), reset, [&](odbc::OdbcConnection &connection) {
        // An account de-activated since it was read does not log on.
        odbc::OdbcStatement read(connection);
        // A NULL Active counts as active; the dialect's lock clause holds the row until the reset
        // is committed.
        read.execute(odbc::sql("SELECT {LogonFailCount} FROM {Users} WHERE {UserID} = ? "
                               "AND COALESCE({Active}, 1) <> 0")
                         + connection.dialect().lockRowsClause(),
                     {param(id)});
        if (!read.fetch())
            return;
        const qint64 n = read.integer(1).value_or(0);
        read.closeCursor();
        const Variant now(Date::now());
        odbc::OdbcStatement update(connection);
        update.execute(reset, {param(now), param(now), param(id)});
        if (update.rowCount() == 1)
            before = Variant(qint32(n));
    });
    return currentError().isSet() ? Variant::null() : before;
}

// Changes the password only while the stored code still equals OldCode; it answers false when
// another writer changed it first, the user is gone, or the transaction failed.
bool DataRules::ReplacePasswordCode(const Variant &ThisDB, const Variant &UserID, const QString &OldCode,
                                    const QString &NewCode)
{
    const QString replace =
        odbc::sql("UPDATE {Users} SET {Password} = ? WHERE {UserID} = ? AND {Password} = ?");
    bool replaced = false;
    inTransaction(cstr(ThisDB), replace, [&](odbc::OdbcConnection &connection) {
        odbc::OdbcStatement update(connection);
        update.execute(replace, {param(Variant(NewCode)), param(boundValue(UserID)), param(Variant(OldCode))});
        replaced = update.rowCount() == 1;
    });
    return replaced && !currentError().isSet();
}

Variant DataRules::StorePassword(const Variant &ThisDB, const Variant &UserID, const QString &NewCode,
                                 const Variant &ChangeDate, bool AddToHistory)
{
    const QString db = cstr(ThisDB);
    const Variant id = boundValue(UserID);
    qint32 passwordId = 0;
    if (AddToHistory) {
        // The key is drawn before the transaction, because a draw outside one commits by itself.
        passwordId = GetUniqueID(db, QStringLiteral("PasswordID"));
        if (passwordId == 0)
            return Variant(failureCode(currentError().isSet() ? currentError().number : rserr::DatabaseError));
    }
    // Inactive accounts are refused here as well; a NULL Active counts as active.
    const QString store = odbc::sql("UPDATE {Users} SET {Password} = ?, {PasswordChangeDate} = ? "
                                    "WHERE {UserID} = ? AND COALESCE({Active}, 1) <> 0");
    // The history row and the account's password stand or fall together: a
    // history entry for a password that was never set would bar it later.
    const bool stored = inTransaction(db, store, [&](odbc::OdbcConnection &connection) {
        if (AddToHistory) {
            odbc::OdbcStatement insert(connection);
            insert.execute(odbc::sql("INSERT INTO {PasswordHistory} ({PasswordID}, {UserID}, {Password}, "
                                     "{PasswordDate}) VALUES (?, ?, ?, ?)"),
                           {param(Variant(passwordId)), param(id), param(Variant(NewCode)), param(ChangeDate)});
        }
        odbc::OdbcStatement update(connection);
        update.execute(store, {param(Variant(NewCode)), param(ChangeDate), param(id)});
        // Raising here fails the transaction, which undoes the history insert made above.
        if (update.rowCount() != 1)
            raiseError(rserr::RowNotLocated, QStringLiteral("The account is gone or no longer active"));
    });
    if (!stored)
        return Variant(failureCode(currentError().number ? currentError().number : rserr::DatabaseError));
    // The answer is 1 when stored, and a negative error number otherwise.
    return Variant(qint32(1));
}

} // namespace hv::logon
