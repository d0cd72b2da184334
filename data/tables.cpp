#include "data/datarules.h"

#include "data/datarules_p.h"
#include "datatier/counterrule.h"
#include "platform/odbc/odbcconnection.h"
#include "platform/odbc/dialect.h"
#include "platform/values/conversion.h"
#include "platform/values/error.h"

namespace hv::data {

qint32 DataRules::GetUniqueID(const QString &ThisDatabase, const QString &UniqueName)
{
    return GetUniqueIDs(ThisDatabase, UniqueName, 1);
}

qint32 DataRules::GetUniqueIDs(const QString &ThisDatabase, const QString &UniqueName, qint32 Count)
{
    qint32 result = 0;
    if (Count >= 1)
        // Committed at once, before the write that wants the value: the
        // counter row is not held while that write goes on.
        onConnection(ThisDatabase, odbc::sql("SELECT * FROM {UniqueID} WHERE {UniqueName} = ?"),
                     [&](odbc::OdbcConnection &connection) {
                         result = CounterRule::draw(connection, UniqueName, Count);
                     });
    TraceError(QStringLiteral("Update"));
    if (m_diagnosticMode)
        TraceLine(QStringLiteral("  GetUniqueID: UniqueName = ") + QString::number(result));
    DiagnosticDelay();
    return result;
}

Variant DataRules::GetTable(const QString &ThisDatabase, const QString &TableName)
{
    auto rs = std::make_shared<Recordset>();
    QStringList columns;
    const QString name = catalogueName(ThisDatabase, TableName, true, &columns);
    // Password hashes are not handed out by the project tier.
    if (name.isEmpty() || name.compare(u"PasswordHistory", Qt::CaseInsensitive) == 0)
        return Variant(rs);
    QString list = QStringLiteral("*");
    if (name.compare(u"Users", Qt::CaseInsensitive) == 0) {
        QStringList kept;
        for (const QString &c : columns)
            if (c.compare(u"Password", Qt::CaseInsensitive) != 0)
                kept.append(odbc::Dialect::quoteIdentifier(c));
        list = kept.join(QStringLiteral(", "));
    }
    openRecordset(rs, ThisDatabase, QStringLiteral("SELECT %1 FROM %2").arg(list, odbc::Dialect::quoteIdentifier(name)),
                  adUseClient, adOpenStatic, adLockBatchOptimistic);
    return Variant(rs);
}

Variant DataRules::SaveRecord(const QString &ThisDatabase, const std::shared_ptr<Recordset> &ThisRS,
                              const QString &TableName)
{
    QString keyColumn;
    Variant keyValue;
    if (!ThisRS || !tryStep([&] {
            keyColumn = ThisRS->fieldName(0);
            keyValue = ThisRS->value(0);
        }))
        return {};
    QStringList columns;
    const QString table = catalogueName(ThisDatabase, TableName, false, &columns);
    if (table.isEmpty() || !columns.contains(keyColumn, Qt::CaseInsensitive))
        return {};
    if (isLogonTable(table)) {
        refuseLogonTable(table);
        return {};
    }
    for (const QString &c : columns)
        if (c.compare(keyColumn, Qt::CaseInsensitive) == 0)
            keyColumn = c;

    auto rs = std::make_shared<Recordset>();
    if (!openRecordset(rs, ThisDatabase,
                       QStringLiteral("SELECT * FROM %1 WHERE %2 = ?")
                           .arg(odbc::Dialect::quoteIdentifier(table), odbc::Dialect::quoteIdentifier(keyColumn)),
                       adUseServer, adOpenStatic, adLockOptimistic, {keyValue}))
        return {};

    // A new row, or a stored one whose key is 0, takes the next counter value;
    // a counter that cannot be drawn stores nothing rather than a key of 0.
    bool keyed = true;
    tryStep([&] {
        const bool isNew = rs->recordCount() == 0;
        if (isNew)
            rs->addNew();
        else
            rs->moveFirst();
        if (isNew || clng(rs->value(keyColumn)) == 0) {
            const qint32 next = GetUniqueID(ThisDatabase, keyColumn);
            keyed = next > 0;
            rs->setValue(keyColumn, Variant(next));
        }
    });
    if (!keyed)
        return {};
    for (int i = 1; i < rs->fieldCount(); ++i)
        tryStep([&] { rs->setValue(i, ThisRS->value(i)); });
    Variant stored;
    if (!tryStep([&] {
            rs->update();
            stored = rs->value(keyColumn);
        }))
        return {};
    return stored;
}

void DataRules::UpdateRS(Variant &ThisDatabase, std::shared_ptr<Recordset> &RS)
{
    // No statement of its own: a trace block shows the previous one.
    BuildConnectionString(cstr(ThisDatabase));
    clearError();
    if (!RS) {
        setError(errnum::ObjectNotSet);
        return;
    }
    // The logon tables are written by the logon tier alone: through this
    // member a project-tier client could otherwise raise a user's security level.
    QString logonTable;
    if (isLogonTable(RS->table()))
        logonTable = RS->table();
    for (int i = 0; logonTable.isEmpty() && i < RS->fieldCount(); ++i)
        if (isLogonTable(RS->fieldInfo(i).baseTable))
            logonTable = RS->fieldInfo(i).baseTable;
    if (!logonTable.isEmpty()) {
        refuseLogonTable(logonTable);
        return;
    }
    tryStep([&] {
        RS->setActiveConnection(m_connectionString);
        RS->updateBatch(adAffectAll);
    });
}

} // namespace hv::data
