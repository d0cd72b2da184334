#pragma once

#include "platform/password/passwordhash.h"
#include "platform/values/dates.h"
#include "platform/values/variant.h"

#include <QString>

#include <functional>
#include <memory>

namespace hv {
class Recordset;
}

namespace hv::utility {

class DataComponent;

// The logon rules of the class Logon and its dialogs, over the data object
// "HVdb2.Data": account state and expiry, password lifetime, failure counting
// and lock-out, a history of remembered passwords, new users under a
// generated name, deletion. All state is kept once per thread; nothing is
// shared between threads and nothing raises to the caller: the outcome is the
// result and the reason text.
namespace LogonDB {

inline constexpr const char *kDataProgId = "HVdb2.Data";
// Candidates tried for a new user's name before giving up.
inline constexpr int kMaxNameAttempts = 100;

bool Init(const QString &DSN, const QString &ServerName, QString &Reason);
bool AttemptLogon(const QString &Username, const QString &Password, Variant &UserRecord, QString &Reason);
// Logs on as the Linux user the process runs as, without a password; only an
// account whose SystemLogon is 1 allows it.
bool AttemptSystemLogon(Variant &UserRecord, QString &Reason);
bool ChangePassword(qint32 UserID, const QString &OldPassword, const QString &NewPassword, QString &Reason);
// On the user row of the logon in progress; the logon writes it back.
bool SetNewPassword(const QString &OldPassword, const QString &NewPassword, QString &Reason);
qint32 CreateNewUser(const QString &Firstname, const QString &Lastname, const QString &NewPassword,
                     QString &Reason);
bool DeleteUser(qint32 UserID, QString &Reason);
// The stored form of a password: a salted Argon2id hash of its lower-cased
// text (the empty text for an empty password). The date code is kept for
// callers; the salt makes each code unique.
QString PasswordCode(const QString &Password, double DateCode);
void ReleaseData();

// The thread's last logon reason.
QString lastReason();

// Hooks of the thread, set by the window layer and by tests.
// Asks for a new password in the expired mode, the current one filled in;
// true when one was set (through SetNewPassword).
using ExpiredPasswordPrompt = std::function<bool(const QString &oldPassword)>;
void setExpiredPasswordPrompt(ExpiredPasswordPrompt prompt);
using Clock = std::function<Date()>;
// An empty clock is the system's.
void setClock(Clock clock);
Date now();
void setHashCost(const PasswordHash::Cost &cost);
// The process's Linux user, for AttemptSystemLogon; tests name another.
void setSystemUserName(const QString &name);

} // namespace LogonDB

} // namespace hv::utility
