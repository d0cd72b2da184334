#pragma once

#include "LogonDB/business/interface/logonbusiness.h"
#include "platform/recordset/recordset.h"
#include "platform/values/variant.h"

#include <QString>

#include <memory>

namespace hv::logon {

class DataRules;

// The logon business component ("HVlogonDBbusiness.BusinessRules"): logon
// validation with failure counting and lock-out, password changes with
// lifetime and history, new accounts with generated names, and the logon
// tier's data requests handed on to its data object.
class BusinessRules : public LogonBusiness
{
public:

    // Never fails; a failed creation of the data object is the thread's current error.
    BusinessRules();
    ~BusinessRules() override;
    QString typeName() const override;

    Variant ValidLogon(const QString &ThisDB, const QString &Username, const QString &Password,
                       std::shared_ptr<Recordset> &MyRS) override;
    // The stored form of a password: an Argon2id hash of its lower-cased text
    // (empty for an empty password). The date code is kept with it by the
    // callers but no longer enters the hash.
    Variant PasswordCode(const QString &Password, double DateCode) override;
    // The stored form of a blank password that must be changed at the next logon.
    Variant ExpiredBlankPasswordCode() override;
    Variant ChangePassword(const QString &ThisDB, std::shared_ptr<Recordset> &MyUserRecord, const QString &OldPassword,
                           const QString &NewPassword) override;
    Variant CreateNewUser(const QString &ThisDB, const QString &Firstname, const QString &Lastname,
                          const QString &NewPassword) override;

    // Handed on to the data object; without one they raise 91.
    Variant GetDBoption(const QString &ThisDB, const Variant &OptionCategory, const Variant &OptionItem,
                        const Variant &OptionDefault) override;
    void SetDBoption(const QString &ThisDB, const Variant &OptionCategory, const Variant &OptionItem,
                     const Variant &OptionValue) override;
    Variant EditDBOption(const QString &ThisDB, qint32 &OptionID) override;
    void DeleteDBOption(const QString &ThisDB, qint32 &OptionID) override;
    Variant EditUserRecordByID(const QString &ThisDB, qint32 UserID) override;
    Variant EditUserRecord(const QString &ThisDB, const QString &Username) override;
    Variant GetUserRecordsLike(const QString &ThisDB, const QString &TheseUsers) override;
    void DeleteUserRecord(const QString &ThisDB, qint32 UserID) override;
    qint32 GetUniqueID(const QString &ThisDB, const QString &UniqueName) override;
    Variant SaveRecord(const QString &ThisDB, const std::shared_ptr<Recordset> &ThisRS, const QString &TableName) override;
    Variant GetEvents(const QString &ThisDB, const QString &EventType) override;
    Variant EditEvent(const QString &ThisDB, qint32 EventID) override;
    Variant LogEvent(const QString &ThisDB, const QString &EventType, double EventCode, const QString &EventText) override;
    void DeleteEvent(const QString &ThisDB, qint32 EventID) override;
    Variant GetTable(const QString &ThisDB, const QString &TableName) override;
    Variant EditTable(const QString &ThisDB, const QString &TableName) override;
    void DeletePasswordHistory(const QString &ThisDB, qint32 PasswordID) override;
    Variant UpdateRS(const QString &ThisDB, const Variant &RS, const Variant &TableName) override;
    QString Version(const Variant &DataVersion = Variant::missing()) override;
    Variant ValidateID(const Variant &ThisDB, const Variant &FieldName, const Variant &TableName) override;

    const QString &ServerLogonDBdata() const { return m_serverLogonDBdata; }

private:
    DataRules &data() const;
    bool PasswordMatches(const QString &typed, const Variant &storedCode, const Variant &storedDate) const;
    void RecordLogonFailure(bool accountFound, Recordset *account, const QString &username);
    qint32 RecordLogonSuccess(Recordset &account);
    bool PasswordNotUsedBefore(const QString &newPassword, bool &addToHistory);
    void spendHashWork(const QString &typed) const;
    qint16 hackerProtectCount();
    QString MakeUsername(const QString &ThisDB, const QString &first, const QString &last);

    std::shared_ptr<DataRules> m_dataObject;
    QString m_serverLogonDBdata;
    QString m_databaseName;
    std::shared_ptr<Recordset> m_userRecord;
    double m_changeDateCode = 0;
    qint32 m_usernameAttempt = 0;
    unsigned long long m_hashOps = 0;
    std::size_t m_hashMemory = 0;
};

} // namespace hv::logon
