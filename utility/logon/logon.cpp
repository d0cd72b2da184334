/*
 * Implements the Logon component as a thin front over the thread's logon rules and windows. Its
 * factory is registered under the progId during static initialisation. Constructing an object
 * points LogonDB's expired-password prompt at the calling thread's ChangePasswordLogic, and
 * destroying one calls LogonDB::ReleaseData. Each member hands its arguments to LogonDB, the logon
 * dialog logic, the change-password logic or the connections manager. It keeps the reason text in
 * m_reason and copies it into the caller's optional out parameter.
 */
#include "utility/logon/logon.h"

#include "platform/component/componentregistry.h"
#include "utility/logon/changepasswordlogic.h"
#include "utility/connections/connectionsmanager.h"
#include "utility/generalutility.h"
#include "utility/logon/logondb.h"
#include "utility/logon/logondialoglogic.h"

namespace hv::utility {

namespace {

const bool registered = ComponentRegistry::registerClass(QString::fromLatin1(Logon::progId),
                                                         [] { return std::make_shared<Logon>(); });

} // namespace

Logon::Logon()
{
    Q_UNUSED(registered);
    // The rules ask for a new password through the thread's dialog.
    LogonDB::setExpiredPasswordPrompt(
        [](const QString &old) { return ChangePasswordLogic::forThread().PasswordExpired(Variant(old)); });
}

Logon::~Logon()
{
    LogonDB::ReleaseData();
}

QString Logon::typeName() const
{
    return QStringLiteral("Logon");
}

QString Logon::Version()
{
    return versionText(libraryVersion());
}

bool Logon::VersionCheck(const QString &RequiredVersion)
{
    return versionCheck(RequiredVersion);
}

QString Logon::Ping(const QString &MyText)
{
    // Returns the text unchanged, which lets a caller check that the component answers.
    return MyText;
}

void Logon::handBack(Variant *Reason) const
{
    // A null pointer means the caller did not ask for the reason. Otherwise the text is wrapped in
    // a Variant.
    if (Reason)
        *Reason = Variant(m_reason);
}

bool Logon::Init(QString DSN, const QString &ServerName, Variant *Reason)
{
    // Each call overwrites m_reason, so reason() always reports the last operation.
    const bool ok = LogonDB::Init(DSN, ServerName, m_reason);
    handBack(Reason);
    return ok;
}

bool Logon::Preferences(Variant ProductName, Variant CompanyName, Variant WindowsLogon, Variant AllowChangeDB)
{
    return LogonDialogLogic::forThread().Preferences(ProductName, CompanyName, WindowsLogon, AllowChangeDB);
}

Variant Logon::LogonDialog(Variant &rsUser, QString &DSN, QString &ServerName)
{
    return Variant(LogonDialogLogic::forThread().ShowDialog(rsUser, DSN, ServerName));
}

bool Logon::ChangePasswordDialog(qint32 &UserID)
{
    return ChangePasswordLogic::forThread().PasswordChange(UserID);
}

qint32 Logon::ConnectionsDialog(Variant &ProductName, Variant &ConName, Variant &DSN, Variant &ServerName)
{
    return ConnectionsManager::forThread().ShowDialog(ProductName, ConName, DSN, ServerName);
}

qint32 Logon::ConnectionsCreate(Variant &ProductName, Variant &ConnectionList, const Variant &Username,
                                const Variant &Overwrite)
{
    return ConnectionsManager::forThread().ConnectionsCreate(ProductName, ConnectionList, Username, Overwrite);
}

bool Logon::AttemptLogon(QString Username, QString Password, Variant *rsUser, Variant *Reason)
{
    Variant record;
    // LogonDB always writes into a local record, which is copied out only when the caller passed
    // rsUser.
    const bool ok = LogonDB::AttemptLogon(Username, Password, record, m_reason);
    if (rsUser)
        *rsUser = record;
    handBack(Reason);
    return ok;
}

bool Logon::ChangePassword(qint32 UserID, QString OldPassword, QString NewPassword, QString *Reason)
{
    const bool ok = LogonDB::ChangePassword(UserID, OldPassword, NewPassword, m_reason);
    // Reason is a QString pointer here rather than a Variant, so handBack does not apply.
    if (Reason)
        *Reason = m_reason;
    return ok;
}

bool Logon::DeleteUser(qint32 UserID, Variant *Reason)
{
    const bool ok = LogonDB::DeleteUser(UserID, m_reason);
    handBack(Reason);
    return ok;
}

qint32 Logon::CreateNewUser(QString Firstname, QString Lastname, QString NewPassword, Variant *Reason)
{
    const qint32 id = LogonDB::CreateNewUser(Firstname, Lastname, NewPassword, m_reason);
    handBack(Reason);
    return id;
}

Variant Logon::PasswordCode(QString Password, double DateCode)
{
    // The password and date code are passed through, and the code text comes back wrapped in a
    // Variant.
    return Variant(LogonDB::PasswordCode(Password, DateCode));
}

} // namespace hv::utility
