#pragma once

#include "platform/values/variant.h"

#include <QString>

namespace hv::utility {

// "HVutility.Logon": a complete logon service over a logon database reached
// through the data object "HVdb2.Data": the logon and change-password
// dialogs, the connections manager, logon without a dialog, password change,
// creation and deletion of users. Every member hands its work to the
// thread's logon rules or windows; a refused operation is its result and
// reason, never an error.
class Logon : public VariantObject
{
public:
    static constexpr const char *progId = "HVutility.Logon";

    Logon();
    ~Logon() override;
    QString typeName() const override;

    QString Version();
    bool VersionCheck(const QString &RequiredVersion);
    QString Ping(const QString &MyText);
    bool Init(QString DSN, const QString &ServerName, Variant *Reason = nullptr);
    bool Preferences(Variant ProductName, Variant CompanyName, Variant WindowsLogon, Variant AllowChangeDB);
    Variant LogonDialog(Variant &rsUser, QString &DSN, QString &ServerName);
    bool ChangePasswordDialog(qint32 &UserID);
    qint32 ConnectionsDialog(Variant &ProductName, Variant &ConName, Variant &DSN, Variant &ServerName);
    qint32 ConnectionsCreate(Variant &ProductName, Variant &ConnectionList, const Variant &Username = Variant::missing(),
                             const Variant &Overwrite = Variant::missing());
    bool AttemptLogon(QString Username, QString Password, Variant *rsUser = nullptr, Variant *Reason = nullptr);
    bool ChangePassword(qint32 UserID, QString OldPassword, QString NewPassword, QString *Reason = nullptr);
    bool DeleteUser(qint32 UserID, Variant *Reason = nullptr);
    qint32 CreateNewUser(QString Firstname, QString Lastname, QString NewPassword, Variant *Reason = nullptr);
    // The stored form of the password (a salted hash, as the logon tier's).
    Variant PasswordCode(QString Password, double DateCode);

    // The reason of this object's last call.
    const QString &reason() const { return m_reason; }

private:
    void handBack(Variant *Reason) const;
    QString m_reason;
};

} // namespace hv::utility
