#pragma once

#include "datatier/datacomponentframe.h"
#include "platform/recordset/recordset.h"
#include "platform/values/variant.h"

#include <QString>

#include <memory>

namespace hv::odbc {
class OdbcConnection;
}

namespace hv::logon {

// The logon data component ("HVlogonDBdata.DataRules"): the only code that
// reads and writes the logon tables (users, password history, events,
// options, counters, the list of editable tables). Every member traps its
// failures step by step and answers with its normal result shape.
class DataRules : public VariantObject, public DataComponentFrame
{
public:
    static constexpr const char *progId = "HVlogonDBdata.DataRules";
    static constexpr const char *settingsApplication = "HVLogonDB";

    DataRules();
    ~DataRules() override;
    QString typeName() const override;

    qint32 GetUniqueID(const QString &ThisDB, const QString &UniqueName) override;

    // The event log.
    Variant LogEvent(const Variant &ThisDB, const Variant &EventType, const Variant &EventCode, const QString &EventText);
    Variant GetEvents(const Variant &ThisDB, const Variant &EventType);
    Variant EditEvent(const Variant &ThisDB, const Variant &EventID);
    Variant DeleteEvent(const Variant &ThisDB, const Variant &EventID);

    // Options of the logon tier.
    Variant GetDBoption(const Variant &ThisDB, const Variant &OptionCategory, const Variant &OptionItem,
                        const Variant &OptionDefault);
    void SetDBoption(const Variant &ThisDB, const Variant &OptionCategory, const Variant &OptionItem,
                     const Variant &OptionValue);
    Variant EditDBOption(const Variant &ThisDB, qint32 &OptionID);
    Variant DeleteDBOption(const Variant &ThisDB, qint32 &OptionID);

    // Generic tables, named only from the database's catalogue.
    Variant GetTable(const Variant &ThisDB, const Variant &TableName);
    Variant EditTable(const Variant &ThisDB, const Variant &TableName, const Variant &SelField = Variant::missing(),
                      const Variant &SelValue = Variant::missing());
    bool RecordExists(const Variant &ThisDB, const Variant &ThisTable, const Variant &ThisField, const Variant &ThisValue);
    // Only "SELECT * FROM table [WHERE column = literal]" over catalogue names;
    // the literal is bound, never run as text.
    Variant EditData(const Variant &ThisDB, const Variant &SQL);
    Variant ValidateID(const Variant &ThisDB, const Variant &FieldName, const Variant &TableName);

    // Row-by-row write-back of a recordset's pending rows.
    Variant UpdateRS(const QString &ThisDB, const std::shared_ptr<Recordset> &RS, const Variant &TableName,
                     const Variant &IDfield = Variant::missing());
    Variant SetUniqueAndUpdateRS(const QString &ThisDB, const std::shared_ptr<Recordset> &RS, const Variant &TableName,
                                 const QString &IDfield);

    // User accounts and password history.
    Variant EditUserRecordByID(const Variant &ThisDB, qint32 UserID);
    Variant EditUserRecord(const Variant &ThisDB, const Variant &Username);
    Variant GetUserRecordsLike(const Variant &ThisDB, const Variant &TheseUsers);
    void DeleteUserRecord(const Variant &ThisDB, qint32 UserID);
    Variant GetPasswordHistory(const Variant &ThisDB, const Variant &UserID);
    Variant AddToPasswordHistory(const Variant &ThisDB, const Variant &UserID, const Variant &PasswordCode,
                                 const Variant &PasswordDate);
    void DeletePasswordHistory(const Variant &ThisDB, qint32 PasswordID);

    // Logon bookkeeping, each written as its own statements on the columns it
    // changes, so parallel logons and password changes never undo each other.
    // One failed logon counted: returns the new count (Null when no row has the
    // ID); Deactivated tells whether this very failure de-activated the account.
    Variant CountLogonFailure(const Variant &ThisDB, const Variant &UserID, qint16 HackerProtectCount,
                              bool &Deactivated);
    // A successful logon: the count before it was reset, or Null when the
    // account is not (or no longer) active.
    Variant CountLogonSuccess(const Variant &ThisDB, const Variant &UserID);
    // A new stored form of the same password, written only while the old one is still in place.
    bool ReplacePasswordCode(const Variant &ThisDB, const Variant &UserID, const QString &OldCode,
                             const QString &NewCode);
    // The new password of an active account and, when asked, its history row,
    // in one transaction. Returns 1, or a failure code below 0.
    Variant StorePassword(const Variant &ThisDB, const Variant &UserID, const QString &NewCode,
                          const Variant &ChangeDate, bool AddToHistory);

    // The trace file in the user's state folder, as the default of DiagnosticFilename.
    static QString defaultTraceFile();

private:
    // The catalogue's spelling of a table, and of a column of it when asked; empty when refused.
    QString acceptedTable(const QString &ThisDB, const QString &table, const QString &column = {},
                          QString *acceptedColumn = nullptr);
    // The rows of an accepted table whose accepted column equals value.
    std::shared_ptr<Recordset> openSelection(const QString &ThisDB, const QString &table, const QString &column,
                                             const Variant &value, CursorLocation location, CursorType cursorType,
                                             LockType lockType);

};

} // namespace hv::logon
