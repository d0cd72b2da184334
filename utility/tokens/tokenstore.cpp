/*
 * Reads table Tokens from a caller's data source into a client-side, static, batch-optimistic
 * recordset with a parameterized SELECT, and writes that recordset's pending rows back with one
 * updateBatch. Every path that builds a connection string or SQL text first passes
 * acceptableDataSourceName, isTokensTable or tokenColumn, so only the checked data source name and
 * the fixed table and column names reach that text. Failures come back as values: an unopened
 * recordset, a WriteResult, a text, 0 or false. Recordset errors are caught through tryStep and
 * cleared, and createTokensTable catches std::exception. createTokensTable sets up the table and
 * its case-insensitive unique index in one transaction.
 */
#include "utility/tokens/tokenstore.h"

#include "datatier/counterrule.h"
#include "platform/odbc/connectionstring.h"
#include "platform/odbc/dialect.h"
#include "platform/odbc/odbcconnection.h"
#include "platform/recordset/recordset.h"
#include "platform/values/conversion.h"
#include "platform/values/error.h"
#include "utility/callertext.h"

namespace hv::utility::tokenstore {

namespace {

QString quoted(const QString &name)
{
    return odbc::Dialect::quoteIdentifier(name);
}

// The column's own spelling, or empty when Tokens has no such column.
QString tokenColumn(const QString &name)
{
    // The match ignores letter case but returns the list's own spelling, so "tokenname" gives
    // "TokenName" and the SQL only ever holds one of the seven fixed names, never the caller's
    // text.
    for (const QString &column : tokenColumns())
        if (column.compare(name, Qt::CaseInsensitive) == 0)
            return column;
    return {};
}

bool isTokensTable(const QString &name)
{
    // Letter case is ignored, so "TOKENS" and "tokens" both pass.
    return name.compare(QLatin1String(kTokensTable), Qt::CaseInsensitive) == 0;
}

} // namespace

QStringList tokenColumns()
{
    return {QStringLiteral("TokenName"), QStringLiteral("TokenDescription"), QStringLiteral("Active"),
            QStringLiteral("CreatedBy"),  QStringLiteral("CreatedDate"),      QStringLiteral("UpdatedBy"),
            QStringLiteral("UpdatedDate")};
}

bool acceptableDataSourceName(const QString &name)
{
    // A name of only spaces is refused, but spaces inside a name are allowed.
    if (name.trimmed().isEmpty())
        return false;
    for (const QChar c : name)
        if (c == u';' || c == u'{' || c == u'}' || c == u'=' || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    return true;
}

QString connectionStringFor(const QString &DataSourceName)
{
    // The empty user and password leave the data source's own in force.
    odbc::ConnectionString cs;
    cs.add(QStringLiteral("server"), QString());
    cs.add(QStringLiteral("uid"), QString());
    cs.add(QStringLiteral("pwd"), QString());
    cs.add(QStringLiteral("dsn"), DataSourceName);
    return cs.toString();
}

Variant GetRecords(const Variant &DataSourceName, const Variant &TableName, const Variant &FieldName,
                   const Variant &FieldValue)
{
    auto rs = std::make_shared<Recordset>();
    const QString dsn = callerText(DataSourceName);
    // A refused name or table gives an unopened recordset rather than an error, so callers must
    // test isOpen.
    if (!acceptableDataSourceName(dsn) || !isTokensTable(callerText(TableName)))
        return Variant(rs);
    QString statement = QStringLiteral("SELECT * FROM %1").arg(quoted(QLatin1String(kTokensTable)));
    QList<Variant> parameters;
    // The filter applies only when both field and value are given; either one alone reads the
    // whole table.
    if (!FieldName.isMissing() && !FieldValue.isMissing()) {
        const QString field = tokenColumn(callerText(FieldName));
        // An unknown column returns the unopened recordset instead of falling back to an
        // unfiltered read.
        if (field.isEmpty())
            return Variant(rs);
        statement += QStringLiteral(" WHERE %1 = ?").arg(quoted(field));
        // Only Active holds numbers; a text column compares a number's text.
        if (field == u"Active" && isNumeric(FieldValue))
            parameters.append(Variant(cdbl(FieldValue)));
        else
            parameters.append(Variant(callerText(FieldValue)));
    }
    // A failing open is swallowed: the error is cleared and the recordset is returned as it
    // stands.
    if (!tryStep([&] {
            // The client cursor and batch-optimistic lock keep changes pending in the recordset
            // until writeRecords calls updateBatch.
            rs->setCursorLocation(adUseClient);
            rs->open(statement, connectionStringFor(dsn), adOpenStatic, adLockBatchOptimistic, -1, parameters);
        }))
        clearError();
    return Variant(rs);
}

WriteResult writeRecords(const QString &DataSourceName, const std::shared_ptr<Recordset> &rs,
                         const Variant &CounterName, const Variant &KeyFieldName)
{
    WriteResult result;
    // An empty description is replaced by the standard text for the number.
    const auto fail = [&](qint32 number, const QString &description) {
        result.number = number;
        result.description = description.isEmpty() ? errorDescription(number) : description;
    };
    // A failed step is recorded and its error cleared, and the later steps still run, so the
    // result holds the last failure.
    const auto noteStep = [&](bool done) {
        if (!done) {
            fail(currentError().number, currentError().description);
            clearError();
        }
    };
    if (!rs) {
        fail(errnum::ObjectNotSet, {});
        return result;
    }
    if (!acceptableDataSourceName(DataSourceName)) {
        fail(errnum::InvalidProcedureCall, QStringLiteral("The data source name is not allowed"));
        return result;
    }
    if (!isTokensTable(rs->table())) {
        fail(errnum::InvalidProcedureCall, QStringLiteral("Only table Tokens is written here"));
        return result;
    }
    // An unknown key column records ItemNotFound, but the connection and updateBatch steps still
    // run.
    if (!KeyFieldName.isMissing()) {
        const QString key = tokenColumn(callerText(KeyFieldName));
        const QString counter = callerText(CounterName);
        if (key.isEmpty()) {
            fail(rserr::ItemNotFound, {});
        } else {
            qint32 rows = 0;
            noteStep(tryStep([&] { rows = rs->recordCount(); }));
            // Positions are 1-based and inclusive: with 3 rows it visits 1, 2, 3. If recordCount
            // failed, rows stays 0 and no key is filled.
            for (qint32 position = 1; position <= rows; ++position) {
                noteStep(tryStep([&] {
                    rs->setAbsolutePosition(position);
                    const Variant value = rs->value(key);
                    // Only empty, null or non-positive keys get a new ID, and each row draws
                    // separately from the counter.
                    if (value.isEmpty() || value.isNull() || cdbl(value) <= 0)
                        rs->setValue(key, Variant(GetUniqueID(DataSourceName, counter)));
                }));
            }
        }
    }
    noteStep(tryStep([&] {
        // DataSourceName passed acceptableDataSourceName above, so it cannot add items to this
        // string.
        rs->setActiveConnection(QStringLiteral("DSN=") + DataSourceName + QStringLiteral(";UID=;PWD="));
    }));
    // updateBatch runs even when an earlier step failed.
    noteStep(tryStep([&] { rs->updateBatch(); }));
    return result;
}

Variant UpdateRecords(const QString &DataSourceName, const std::shared_ptr<Recordset> &rs, const Variant &CounterName,
                      const Variant &KeyFieldName)
{
    const WriteResult result = writeRecords(DataSourceName, rs, CounterName, KeyFieldName);
    if (result.ok())
        return Variant(QString());
    return Variant(QStringLiteral("UpdateRecords error %1: %2").arg(result.number).arg(result.description));
}

qint32 GetUniqueID(const QString &DataSourceName, const QString &CounterName)
{
    // A refused name gives 0, the same as a counter that cannot be drawn.
    if (!acceptableDataSourceName(DataSourceName))
        return 0;
    return CounterRule::draw(connectionStringFor(DataSourceName), CounterName);
}

bool createTokensTable(const QString &DataSourceName, QString *error)
{
    return createTokensTable(DataSourceName, {}, {}, error);
}

bool createTokensTable(const QString &DataSourceName, const QString &uid, const QString &pwd, QString *error)
{
    if (!acceptableDataSourceName(DataSourceName)) {
        if (error)
            *error = QStringLiteral("The data source name is not allowed");
        return false;
    }
    try {
        odbc::ConnectionString cs;
        cs.add(QStringLiteral("uid"), uid);
        cs.add(QStringLiteral("pwd"), pwd);
        // Unlike connectionStringFor, this string carries the given user and password.
        cs.add(QStringLiteral("dsn"), DataSourceName);
        odbc::OdbcConnection connection(cs.toString());
        // The table's name is found regardless of letter case. An existing table counts as success
        // without any check of its columns.
        if (connection.tableNames(false).contains(QLatin1String(kTokensTable), Qt::CaseInsensitive))
            return true;
        // The table and its index are made in one transaction; a throwing execute skips the
        // commit.
        odbc::Transaction transaction(connection);
        connection.execute(odbc::sql("CREATE TABLE {Tokens} ("
                                     "{TokenName} VARCHAR(30) NOT NULL PRIMARY KEY, "
                                     "{TokenDescription} VARCHAR(255), "
                                     "{Active} SMALLINT, "
                                     "{CreatedBy} VARCHAR(30), "
                                     "{CreatedDate} TIMESTAMP, "
                                     "{UpdatedBy} VARCHAR(30), "
                                     "{UpdatedDate} TIMESTAMP)"));
        // Names are unique without regard to letter case, also for writers other than the editor.
        connection.execute(odbc::sql("CREATE UNIQUE INDEX {TokensNameNoCase} ON {Tokens} (lower({TokenName}))"));
        transaction.commit();
        return true;
    } catch (const std::exception &e) {
        // The text of any std::exception becomes the reason.
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
}

} // namespace hv::utility::tokenstore
