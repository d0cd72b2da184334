/*
 * Implements the data object the logon rules use and registers its factory under the progId during
 * static initialisation. Init keeps the data source name only after a connection shows a Users
 * table, and every other member returns its failure value while that name is empty. The recordset
 * members go through GetSQL, which opens a client-side batch recordset with bound values, and they
 * write back through updateBatch. tryStep and clearError turn any error into those failure values.
 * The counting and password members use pooled ODBC connections with explicit statements and
 * transactions instead, so their reads and writes of a Users row do not mix with other logons.
 */
#include "utility/logon/datacomponent.h"

#include "platform/component/componentregistry.h"
#include "platform/odbc/connectionpool.h"
#include "platform/odbc/connectionstring.h"
#include "platform/odbc/dialect.h"
#include "platform/odbc/odbcconnection.h"
#include "platform/odbc/odbcerror.h"
#include "platform/odbc/odbcstatement.h"
#include "platform/odbc/odbcvalue.h"
#include "platform/recordset/recordset.h"
#include "platform/values/conversion.h"
#include "platform/values/dates.h"
#include "platform/values/error.h"
#include "utility/generalutility.h"
#include "utility/tokens/tokenstore.h"

#include <QThread>

#include <algorithm>

namespace hv::utility {

namespace {

const bool registered = ComponentRegistry::registerClass(QString::fromLatin1(DataComponent::progId),
                                                         [] { return std::make_shared<DataComponent>(); });

// The tables a caller may delete rows of, with their keys.
bool deletableKey(const QString &table, const QString &key)
{
    // DeleteRecord puts Table and KeyColumn into SQL text, so only these two exact pairs pass. The
    // match is case-sensitive: ("users", "UserID") is refused.
    return (table == u"Users" && key == u"UserID") || (table == u"PasswordHistory" && key == u"PasswordID");
}

} // namespace

DataComponent::DataComponent()
{
    // Refers to the namespace-scope flag so it is not reported as unused. Registration itself runs
    // during static initialisation.
    Q_UNUSED(registered);
}

QString DataComponent::typeName() const
{
    return QStringLiteral("Data");
}

QString DataComponent::Version()
{
    return versionText(libraryVersion());
}

bool DataComponent::Init(QString &DSN)
{
    // Cleared first, so a failed Init leaves the object without a source rather than on the
    // previous one.
    m_dsn.clear();
    if (!tokenstore::acceptableDataSourceName(DSN))
        return false;
    bool usable = false;
    try {
        odbc::OdbcConnection connection(tokenstore::connectionStringFor(DSN));
        usable = connection.tableNames(false).contains(QStringLiteral("Users"), Qt::CaseInsensitive);
    } catch (...) {
        clearError();
        return false;
    }
    if (usable)
        m_dsn = DSN;
    return usable;
}

Variant DataComponent::GetDBoption(const Variant &Category, const Variant &Item, const Variant &Default)
{
    // Category and Item are converted to text before binding. When several rows match, only the
    // first is read.
    auto rs = GetSQL(odbc::sql("SELECT {Value} FROM {Options} WHERE {Category} = ? AND {Item} = ?"),
                     {Variant(cstr(Category)), Variant(cstr(Item))});
    // The default is returned when the recordset did not open, no row matched, or the stored value
    // is null.
    Variant value = Default;
    if (rs->isOpen())
        tryStep([&] {
            if (rs->recordCount() > 0) {
                rs->moveFirst();
                const Variant stored = rs->value(0);
                if (!stored.isNull())
                    value = Variant(cstr(stored));
            }
        });
    clearError();
    return value;
}

std::shared_ptr<Recordset> DataComponent::GetSQL(const QString &Query, const QList<Variant> &Values)
{
    auto rs = std::make_shared<Recordset>();
    // With no data source the caller gets a recordset that is not open, which is the failure every
    // caller checks for.
    if (m_dsn.isEmpty())
        return rs;
    if (!tryStep([&] {
            rs->setCursorLocation(adUseClient);
            rs->open(Query, tokenstore::connectionStringFor(m_dsn), adOpenStatic, adLockBatchOptimistic, -1, Values);
        }))
        clearError();
    return rs;
}

std::shared_ptr<Recordset> DataComponent::UpdateRS(std::shared_ptr<Recordset> &Records)
{
    if (!Records || !Records->isOpen() || m_dsn.isEmpty())
        return Records;
    if (!tryStep([&] {
            // A row still being edited is committed to the recordset first, so that it goes out
            // with the batch.
            if (Records->editing())
                Records->update();
            Records->updateBatch();
        }))
        clearError();
    return Records;
}

std::shared_ptr<Recordset> DataComponent::UpdateSpecial(std::shared_ptr<Recordset> &Records, const QString &Name,
                                                        const QString &KeyColumn)
{
    // The counter is named after KeyColumn, not Name.
    Q_UNUSED(Name);
    if (!Records || !Records->isOpen() || m_dsn.isEmpty())
        return Records;
    const bool written = tryStep([&] {
        if (Records->editing())
            Records->update();
        // A missing key column aborts the whole write before any key is drawn.
        if (Records->indexOf(KeyColumn) < 0)
            raiseError(rserr::ItemNotFound);
        const qint32 rows = Records->recordCount();
        // Positions are 1-based and deleted rows are skipped. For example, with three rows where
        // row 2 has key 0, only row 2 draws from the KeyColumn counter; it is set and updated, and
        // then all rows go out in one batch.
        for (qint32 position = 1; position <= rows; ++position) {
            Records->setAbsolutePosition(position);
            if (Records->status() & adRecDeleted)
                continue;
            const Variant key = Records->value(KeyColumn);
            if (key.isEmpty() || key.isNull() || cdbl(key) == 0) {
                const qint32 next = GetUniqueID(KeyColumn);
                // A value of 0 or below, which is also what GetUniqueID gives with no data source,
                // aborts the batch, so no row is written with key 0.
                if (next <= 0)
                    raiseError(errnum::InvalidProcedureCall, QStringLiteral("No key value could be drawn"));
                Records->setValue(KeyColumn, Variant(next));
                Records->update();
            }
        }
        Records->updateBatch();
    });
    if (!written)
        clearError();
    return Records;
}

bool DataComponent::DeleteRecord(const QString &Table, const QString &KeyColumn, qint32 &KeyValue)
{
    if (m_dsn.isEmpty() || !deletableKey(Table, KeyColumn))
        return false;
    // Both names are quoted identifiers from the allowed pairs, and the key value is bound.
    auto rs = GetSQL(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?")
                         .arg(odbc::Dialect::quoteIdentifier(Table), odbc::Dialect::quoteIdentifier(KeyColumn)),
                     {Variant(KeyValue)});
    if (!rs->isOpen())
        return false;
    bool deleted = false;
    if (!tryStep([&] {
            // Deletes only when exactly one row matches. Zero or several matches leave the table
            // untouched and give false.
            if (rs->recordCount() != 1)
                return;
            rs->moveFirst();
            rs->deleteRecord();
            rs->updateBatch();
            deleted = true;
        }))
        clearError();
    return deleted;
}

Variant DataComponent::LogEvent(const QString &EventType, double EventCode, const QString &EventText)
{
    // The condition is never true, which opens an empty recordset that has the Events columns to
    // add a row to.
    auto rs = GetSQL(odbc::sql("SELECT * FROM {Events} WHERE 1 = 0"));
    if (!rs->isOpen())
        return Variant(false);
    const bool written = tryStep([&] {
        rs->addNew();
        // An EventID of 0 makes UpdateSpecial draw the key from the "EventID" counter.
        rs->setValue(QStringLiteral("EventID"), Variant(qint32(0)));
        rs->setValue(QStringLiteral("Date"), Variant(Date::now()));
        rs->setValue(QStringLiteral("Type"), Variant(EventType));
        rs->setValue(QStringLiteral("Code"), Variant(EventCode));
        rs->setValue(QStringLiteral("Text"), Variant(EventText));
        rs->update();
    });
    if (!written) {
        clearError();
        return Variant(false);
    }
    UpdateSpecial(rs, QString(), QStringLiteral("EventID"));
    return Variant(true);
}

std::shared_ptr<Recordset> DataComponent::GetPasswordHistory(qint32 &UserID)
{
    // The history comes back oldest first.
    return GetSQL(odbc::sql("SELECT * FROM {PasswordHistory} WHERE {UserID} = ? ORDER BY {PasswordDate}"),
                  {Variant(UserID)});
}

qint32 DataComponent::GetUniqueID(const QString &CounterName)
{
    if (m_dsn.isEmpty())
        return 0;
    return tokenstore::GetUniqueID(m_dsn, CounterName);
}

qint32 DataComponent::CountLogonFailure(qint32 UserID, const Date &When, qint32 Limit, bool &Deactivated)
{
    // Reset first, so every -1 path leaves it false.
    Deactivated = false;
    if (m_dsn.isEmpty())
        return -1;
    qint32 count = -1;
    bool deactivated = false;
    try {
        odbc::PooledConnection connection(tokenstore::connectionStringFor(m_dsn));
        odbc::Transaction transaction(connection);
        const odbc::Parameter id = odbc::OdbcValue::parameter(Variant(UserID));
        odbc::OdbcStatement add(connection);
        // The increment happens in the database, so parallel failures each add one, and COALESCE
        // counts a null as 0.
        add.execute(odbc::sql("UPDATE {Users} SET {LogonFailCount} = COALESCE({LogonFailCount}, 0) + 1, "
                              "{LogonFailDate} = ? WHERE {UserID} = ?"),
                    {odbc::OdbcValue::parameter(Variant(When)), id});
        // An unknown UserID matches no row and gives -1, and the transaction is not committed.
        if (add.rowCount() != 1)
            return -1;
        // The row stays locked by this transaction (the whole database on
        // SQLite), so the count read is the one this failure made.
        odbc::OdbcStatement read(connection);
        read.execute(odbc::sql("SELECT {LogonFailCount} FROM {Users} WHERE {UserID} = ?"), {id});
        if (!read.fetch())
            return -1;
        // A null count reads as 0.
        const qint64 n = read.integer(1).value_or(0);
        read.closeCursor();
        // A Limit of 0 or below never deactivates. Example: Limit 3 and a stored count of 2 give n
        // = 3, so the account is set Inactive and Deactivated is true. A later failure gives n =
        // 4, but State is already Inactive, so no row changes and Deactivated stays false.
        if (Limit > 0 && n >= Limit) {
            // An empty (or "0") state reads as active.
            odbc::OdbcStatement lock(connection);
            lock.execute(odbc::sql("UPDATE {Users} SET {State} = 'Inactive' WHERE {UserID} = ? AND "
                                   "({State} IS NULL OR {State} = '' OR {State} = '0' OR lower({State}) = 'active')"),
                         {id});
            deactivated = lock.rowCount() == 1;
        }
        transaction.commit();
        // A count above the 32-bit range is capped at 2147483647.
        count = qint32(std::min<qint64>(n, 2147483647));
    } catch (const odbc::OdbcError &) {
        clearError();
        return -1;
    }
    // Set only after the commit, so a failed commit never reports a deactivation.
    Deactivated = deactivated;
    return count;
}

qint32 DataComponent::CountLogonSuccess(qint32 UserID, const Date &When)
{
    if (m_dsn.isEmpty())
        return -1;
    try {
        odbc::PooledConnection connection(tokenstore::connectionStringFor(m_dsn));
        odbc::Transaction transaction(connection);
        const odbc::Parameter id = odbc::OdbcValue::parameter(Variant(UserID));
        odbc::OdbcStatement read(connection);
        // The appended clause locks the row for the rest of the transaction. An account that is
        // not active matches no row, so fetch fails and the result is -1.
        read.execute(odbc::sql("SELECT {LogonFailCount} FROM {Users} WHERE {UserID} = ? AND ({State} IS NULL OR "
                               "{State} = '' OR {State} = '0' OR lower({State}) = 'active')")
                         + connection->dialect().lockRowsClause(),
                     {id});
        if (!read.fetch())
            return -1;
        const qint64 before = read.integer(1).value_or(0);
        read.closeCursor();
        odbc::OdbcStatement reset(connection);
        reset.execute(odbc::sql("UPDATE {Users} SET {LogonFailCount} = 0, {LogonLastDate} = ? WHERE {UserID} = ?"),
                      {odbc::OdbcValue::parameter(Variant(When)), id});
        if (reset.rowCount() != 1)
            return -1;
        transaction.commit();
        // A negative stored count is reported as 0.
        return qint32(std::clamp<qint64>(before, 0, 2147483647));
    } catch (const odbc::OdbcError &) {
        clearError();
        return -1;
    }
}

int DataComponent::StorePassword(qint32 UserID, const QString &OldCode, const QString &NewCode,
                                 const Date &ChangeDate)
{
    if (m_dsn.isEmpty())
        return -1;
    // Only conflicts are retried, up to five attempts in all, with sleeps of 10, 20, 30 and 40 ms
    // between them. Any other ODBC error returns -1 at once.
    constexpr int kAttempts = 5;
    for (int attempt = 1;; ++attempt) {
        try {
            odbc::PooledConnection connection(tokenstore::connectionStringFor(m_dsn));
            odbc::OdbcStatement store(connection);
            // Compare-and-set: COALESCE lets an empty OldCode match a null stored password, and
            // the State test refuses an account that is not active.
            store.execute(odbc::sql("UPDATE {Users} SET {Password} = ?, {PasswordChangeDate} = ? WHERE {UserID} = ? "
                                    "AND COALESCE({Password}, '') = ? AND ({State} IS NULL OR {State} = '' OR "
                                    "{State} = '0' OR lower({State}) = 'active')"),
                          {odbc::OdbcValue::parameter(Variant(NewCode)), odbc::OdbcValue::parameter(Variant(ChangeDate)),
                           odbc::OdbcValue::parameter(Variant(UserID)), odbc::OdbcValue::parameter(Variant(OldCode))});
            // No matching row, for example because the stored code is no longer OldCode, gives 0.
            return store.rowCount() == 1 ? 1 : 0;
        } catch (const odbc::OdbcError &e) {
            clearError();
            if (!e.isConflict() || attempt == kAttempts)
                return -1;
            // The other transaction is given the time to finish.
            QThread::msleep(10 * attempt);
        }
    }
}

bool createLogonTables(const QString &DataSourceName, const QString &uid, const QString &pwd, QString *error)
{
    // The same name check as Init.
    if (!tokenstore::acceptableDataSourceName(DataSourceName)) {
        if (error)
            *error = QStringLiteral("The data source name is not allowed");
        return false;
    }
    struct Table
    {
        const char *name;
        QStringList statements;
    };
    // Password holds a salted Argon2id hash (empty: a blank password).
    // SystemLogon 1 lets the account log on as the Linux user of the same name.
    const QList<Table> tables = {
        {"Users",
         {odbc::sql("CREATE TABLE {Users} ("
                    "{UserID} INTEGER NOT NULL PRIMARY KEY, {Name} VARCHAR(255), {Firstname} VARCHAR(255), "
                    "{Lastname} VARCHAR(255), {State} VARCHAR(20), {Password} TEXT, "
                    "{PasswordChangeDate} TIMESTAMP, {ExpiryDate} TIMESTAMP, {PasswordLifetime} INTEGER, "
                    "{PasswordRemember} INTEGER, {LogonFailCount} INTEGER, {LogonFailDate} TIMESTAMP, "
                    "{LogonLastDate} TIMESTAMP, {SystemLogon} SMALLINT)"),
          // A name is held once whatever its letter case, so every account can log on.
          odbc::sql("CREATE UNIQUE INDEX {LogonUsersName} ON {Users} (lower({Name}))")}},
        {"PasswordHistory",
         {odbc::sql("CREATE TABLE {PasswordHistory} ({PasswordID} INTEGER NOT NULL PRIMARY KEY, "
                    "{UserID} INTEGER, {Password} TEXT, {PasswordDate} TIMESTAMP)"),
          odbc::sql("CREATE INDEX {LogonPasswordHistoryUser} ON {PasswordHistory} ({UserID})")}},
        {"Events",
         {odbc::sql("CREATE TABLE {Events} ({EventID} INTEGER NOT NULL PRIMARY KEY, {Date} TIMESTAMP, "
                    "{Type} VARCHAR(255), {Code} DOUBLE PRECISION, {Text} TEXT)")}},
        {"Options",
         {odbc::sql("CREATE TABLE {Options} ({OptionID} INTEGER NOT NULL PRIMARY KEY, "
                    "{Category} VARCHAR(255), {Item} VARCHAR(255), {Value} TEXT)")}},
        {"UniqueID",
         {odbc::sql("CREATE TABLE {UniqueID} ({UniqueName} VARCHAR(255) NOT NULL PRIMARY KEY, {UniqueID} INTEGER)")}},
    };
    try {
        // The connection uses the uid and pwd given here, not the token store's connection string.
        odbc::ConnectionString cs;
        cs.add(QStringLiteral("uid"), uid);
        cs.add(QStringLiteral("pwd"), pwd);
        cs.add(QStringLiteral("dsn"), DataSourceName);
        odbc::OdbcConnection connection(cs.toString());
        // A table whose name is already present, in any letter case, is skipped together with its
        // index statement.
        const QStringList existing = connection.tableNames(false);
        // All new tables and indexes are made in one transaction and committed together.
        odbc::Transaction transaction(connection);
        for (const Table &table : tables) {
            if (existing.contains(QLatin1String(table.name), Qt::CaseInsensitive))
                continue;
            for (const QString &statement : table.statements)
                connection.execute(statement);
        }
        transaction.commit();
        return true;
    } catch (const std::exception &e) {
        // The exception's own text becomes the reason. Any other thrown value gets a generic one.
        if (error)
            *error = QString::fromUtf8(e.what());
    } catch (...) {
        if (error)
            *error = QStringLiteral("The logon tables cannot be made");
    }
    clearError();
    return false;
}

} // namespace hv::utility
