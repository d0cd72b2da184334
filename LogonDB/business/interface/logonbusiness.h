#pragma once

#include "platform/values/variant.h"

#include <QString>

#include <memory>

namespace hv {
class Recordset;
}

namespace hv::logon {

// What the desktop programs call on the logon business component
// ("HVlogonDBbusiness.BusinessRules"): made by ProgID through component
// creation, so that no window links the component.
class LogonBusiness : public VariantObject
{
public:
    static constexpr const char *progId = "HVlogonDBbusiness.BusinessRules";

    // LogonResult values.
    static constexpr qint32 LogonOK = -1;
    static constexpr qint32 LogonFailed = 0;
    static constexpr qint32 LogonPasswordExpired = -2;
    static constexpr qint32 PasswordInvalid = -3;
    static constexpr qint32 PasswordUsedBefore = -4;

    virtual Variant ValidLogon(const QString &ThisDB, const QString &Username, const QString &Password,
                               std::shared_ptr<Recordset> &MyRS) = 0;
    // The stored form of a password: an Argon2id hash of its lower-cased text
    // (empty for an empty password). The date code is kept with it by the
    // callers but no longer enters the hash.
    virtual Variant PasswordCode(const QString &Password, double DateCode) = 0;
    // The stored form of a blank password that must be changed at the next logon.
    virtual Variant ExpiredBlankPasswordCode() = 0;
    virtual Variant ChangePassword(const QString &ThisDB, std::shared_ptr<Recordset> &MyUserRecord, const QString &OldPassword,
                                   const QString &NewPassword) = 0;
    virtual Variant CreateNewUser(const QString &ThisDB, const QString &Firstname, const QString &Lastname,
                                  const QString &NewPassword) = 0;

    // Handed on to the data object; without one they raise 91.
    virtual Variant GetDBoption(const QString &ThisDB, const Variant &OptionCategory, const Variant &OptionItem,
                                const Variant &OptionDefault) = 0;
    virtual void SetDBoption(const QString &ThisDB, const Variant &OptionCategory, const Variant &OptionItem,
                             const Variant &OptionValue) = 0;
    virtual Variant EditDBOption(const QString &ThisDB, qint32 &OptionID) = 0;
    virtual void DeleteDBOption(const QString &ThisDB, qint32 &OptionID) = 0;
    virtual Variant EditUserRecordByID(const QString &ThisDB, qint32 UserID) = 0;
    virtual Variant EditUserRecord(const QString &ThisDB, const QString &Username) = 0;
    virtual Variant GetUserRecordsLike(const QString &ThisDB, const QString &TheseUsers) = 0;
    virtual void DeleteUserRecord(const QString &ThisDB, qint32 UserID) = 0;
    virtual qint32 GetUniqueID(const QString &ThisDB, const QString &UniqueName) = 0;
    virtual Variant SaveRecord(const QString &ThisDB, const std::shared_ptr<Recordset> &ThisRS, const QString &TableName) = 0;
    virtual Variant GetEvents(const QString &ThisDB, const QString &EventType) = 0;
    virtual Variant EditEvent(const QString &ThisDB, qint32 EventID) = 0;
    virtual Variant LogEvent(const QString &ThisDB, const QString &EventType, double EventCode, const QString &EventText) = 0;
    virtual void DeleteEvent(const QString &ThisDB, qint32 EventID) = 0;
    virtual Variant GetTable(const QString &ThisDB, const QString &TableName) = 0;
    virtual Variant EditTable(const QString &ThisDB, const QString &TableName) = 0;
    virtual void DeletePasswordHistory(const QString &ThisDB, qint32 PasswordID) = 0;
    virtual Variant UpdateRS(const QString &ThisDB, const Variant &RS, const Variant &TableName) = 0;
    virtual QString Version(const Variant &DataVersion = Variant::missing()) = 0;
    virtual Variant ValidateID(const Variant &ThisDB, const Variant &FieldName, const Variant &TableName) = 0;
};

} // namespace hv::logon
