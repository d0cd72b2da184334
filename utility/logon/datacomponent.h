#pragma once

#include "platform/values/dates.h"
#include "platform/values/variant.h"

#include <QList>
#include <QString>

#include <memory>

namespace hv {
class Recordset;
}

namespace hv::utility {

// "HVdb2.Data": the generic data object that the logon rules work through,
// over one ODBC data source that keeps its own user and password. Made
// through component creation. Every value reaches the database bound to a
// parameter; table and column names come from this program, never from a
// caller's text. Nothing here raises: a failure is False, 0, an empty text
// or a recordset that is not open.
class DataComponent : public VariantObject
{
public:
    static constexpr const char *progId = "HVdb2.Data";

    DataComponent();
    QString typeName() const override;

    QString Version();
    // True when the data source can be opened and holds table Users.
    bool Init(QString &DSN);
    // The option's value as text, or the default when the option is missing.
    Variant GetDBoption(const Variant &Category, const Variant &Item, const Variant &Default);
    // A client-side, batch-optimistic recordset of the query's rows, its "?"
    // marks bound to the values.
    std::shared_ptr<Recordset> GetSQL(const QString &Query, const QList<Variant> &Values = {});
    // Writes the recordset's pending rows; the recordset to go on with.
    std::shared_ptr<Recordset> UpdateRS(std::shared_ptr<Recordset> &Records);
    // As UpdateRS, giving every new row whose key is empty or 0 the next
    // value of the counter named after the key column.
    std::shared_ptr<Recordset> UpdateSpecial(std::shared_ptr<Recordset> &Records, const QString &Name,
                                             const QString &KeyColumn);
    // Only the logon tables and their keys.
    bool DeleteRecord(const QString &Table, const QString &KeyColumn, qint32 &KeyValue);
    Variant LogEvent(const QString &EventType, double EventCode, const QString &EventText);
    std::shared_ptr<Recordset> GetPasswordHistory(qint32 &UserID);
    qint32 GetUniqueID(const QString &CounterName);
    // Counts a failed logon of the account in one statement the database
    // serialises (parallel failures each add one) and de-activates it when
    // this failure reached Limit (above 0) while it was active. The count
    // after it, or -1 when it could not be counted; Deactivated is true only
    // for the one failure whose write crossed the limit.
    qint32 CountLogonFailure(qint32 UserID, const Date &When, qint32 Limit, bool &Deactivated);
    // Records a successful logon (failure count back to 0, the logon's date)
    // in one transaction that first locks the row and checks that the account
    // is still active, so that a lock-out committed since the row was read
    // wins. The failure count before it, or -1 when the account is no longer
    // active, is gone, or the write failed.
    qint32 CountLogonSuccess(qint32 UserID, const Date &When);
    // Replaces the account's password code OldCode (empty for a blank one)
    // by NewCode in one statement that checks only what the change depends
    // on, the code it replaces and an active account, so that failed logons
    // counted meanwhile do not refuse it. A write refused on a conflict with
    // another transaction is tried again a few times. 1 stored; 0 refused
    // (the password changed meanwhile, or the account is locked or gone);
    // -1 when the database failed.
    int StorePassword(qint32 UserID, const QString &OldCode, const QString &NewCode, const Date &ChangeDate);

    const QString &dataSourceName() const { return m_dsn; }

private:
    QString m_dsn;
};

// Set-up: creates the logon tables (Users with its text State,
// PasswordHistory, Events, Options, UniqueID) in a data source, each when it
// is not there yet. False with the reason in `error` when it cannot.
bool createLogonTables(const QString &DataSourceName, const QString &uid, const QString &pwd,
                       QString *error = nullptr);

} // namespace hv::utility
