/*
 * Reads the lookup tables. A caller's table name is matched case-insensitively against a fixed
 * list, and only the listed spelling reaches the SQL, so an unknown name yields no statement and
 * nothing is opened. listStatement builds the SELECT that GetListForRead, GetListRS and GetList
 * all open. The first and last of these filter on m_activeFlagValue; GetListRS filters only when
 * an ActiveFlag is given. The two RS methods hand back the recordset itself, opened or not, while
 * GetList copies ID, Name and Active into a RecordArray and closes the recordset.
 */
#include "data/datarules.h"

#include "data/datarules_p.h"
#include "platform/odbc/dialect.h"
#include "records/listitemrecord.h"
#include "records/recordarray.h"
#include "platform/values/conversion.h"
#include "platform/values/error.h"

#include <cmath>

namespace hv::data {

namespace {

// The only tables a list can come from. The name that is quoted into the SQL is taken from here,
// never from the caller.
const QStringList kListTables = {"ListProgrammes",     "ListGroups",     "ListUnits",
                                 "ListStatus",         "ListPhases",     "ListDocumentStatus",
                                 "ListComplexity",     "ListDocumentTypes", "ListMinuteType",
                                 "Users"};

// The Active value a lookup row must have, bound as a number when it reads as one.
Variant activeParameter(const Variant &flag)
{
    if (flag.isString()) {
        const auto number = parseNumber(*flag.valueIf<QString>());
        // Example: "3" binds as the number 3, while "1.5" or "yes" stays the text it was. A value
        // that is not text is passed unchanged.
        if (number && *number == std::floor(*number) && std::abs(*number) <= 2147483647.0)
            return Variant(qint32(*number));
    }
    return flag;
}

} // namespace

QString DataRules::listStatement(const QString &ThisDatabase, const QString &TableName, bool filtered)
{
    QString name;
    // The loop does not stop at a match, but the names are distinct, so at most one can match.
    for (const QString &known : kListTables)
        if (known.compare(TableName, Qt::CaseInsensitive) == 0)
            name = known;
    if (name.isEmpty())
        return {};
    QString columns = QStringLiteral("*");
    if (name == u"Users") {
        // Every column but the password hash.
        QStringList all;
        // Fills all with the table's column names. If none come back, kept stays empty and no
        // statement is made.
        catalogueName(ThisDatabase, name, false, &all);
        QStringList kept;
        for (const QString &c : all)
            if (c.compare(u"Password", Qt::CaseInsensitive) != 0)
                kept.append(odbc::Dialect::quoteIdentifier(c));
        if (kept.isEmpty())
            return {};
        columns = kept.join(QStringLiteral(", "));
    }
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(columns, odbc::Dialect::quoteIdentifier(name));
    if (filtered)
        sql += odbc::sql(" WHERE {Active} = ?");
    return sql;
}

Variant DataRules::GetListForRead(const QString &ThisDatabase, const QString &TableName)
{
    auto rs = std::make_shared<Recordset>();
    const QString sql = listStatement(ThisDatabase, TableName, true);
    if (!sql.isEmpty())
        openRecordset(rs, ThisDatabase, sql, adUseClient, adOpenStatic, adLockReadOnly,
                      {activeParameter(Variant(m_activeFlagValue))});
    return Variant(rs);
}

Variant DataRules::GetListRS(const QString &ThisDatabase, const QString &TableName, const Variant &ActiveFlag)
{
    auto rs = std::make_shared<Recordset>();
    // A missing ActiveFlag lists every row. Any other value adds the Active filter and is bound
    // through activeParameter.
    const bool filtered = !ActiveFlag.isMissing();
    const QString sql = listStatement(ThisDatabase, TableName, filtered);
    if (!sql.isEmpty())
        openRecordset(rs, ThisDatabase, sql, adUseClient, adOpenStatic, adLockBatchOptimistic,
                      filtered ? QList<Variant>{activeParameter(ActiveFlag)} : QList<Variant>{});
    return Variant(rs);
}

Variant DataRules::GetList(const QString &ThisDatabase, const QString &TableName)
{
    RecordArray<ListItemRecord> items;
    const QString sql = listStatement(ThisDatabase, TableName, true);
    if (sql.isEmpty())
        return items.toVariant();
    auto rs = std::make_shared<Recordset>();
    if (!openRecordset(rs, ThisDatabase, sql, adUseClient, adOpenStatic, adLockReadOnly,
                       {activeParameter(Variant(m_activeFlagValue))}))
        return items.toVariant();
    tryStep([&] {
        const qint32 n = rs->recordCount();
        items = RecordArray<ListItemRecord>(n);
        const int name = rs->indexOf(QStringLiteral("Name"));
        const int active = rs->indexOf(QStringLiteral("Active"));
        // Rows are taken in order from where the open positions the recordset, filling items 1 to
        // n. ID is read from the first column by position; Name and Active are read at their
        // looked-up positions.
        for (qint32 i = 1; i <= n; ++i) {
            ListItemRecord &item = items[i];
            // Each field is set in its own step, so one that fails leaves that field as it is and
            // the loop goes on.
            tryStep([&] { item.setField(QStringLiteral("ID"), rs->value(0)); });
            tryStep([&] { item.setField(QStringLiteral("Active"), rs->value(active)); });
            tryStep([&] { item.setField(QStringLiteral("Name"), rs->value(name)); });
            tryStep([&] { rs->moveNext(); });
        }
    });
    tryStep([&] { rs->close(); });
    return items.toVariant();
}

} // namespace hv::data
