#include "utility/logon/logondb.h"

#include "platform/component/componentregistry.h"
#include "platform/odbc/dialect.h"
#include "platform/recordset/recordset.h"
#include "platform/values/conversion.h"
#include "platform/values/error.h"
#include "platform/values/strings.h"
#include "utility/computer/computerinfo.h"
#include "utility/logon/datacomponent.h"

namespace hv::utility::LogonDB {

namespace {

const QString kUsersUnreadable = QStringLiteral("Could not access the Users table");
const QString kInvalidLogon = QStringLiteral("Invalid username/password");
const QString kCurrentInvalid = QStringLiteral("Current password is not valid");

struct ThreadState
{
    bool isInitialised = false;
    std::shared_ptr<DataComponent> dataObject;
    qint32 hackerProtectCount = 5;
    QString createUsernamePolicy;
    qint32 defaultExpiry = 0;
    QString lastReason;
    std::shared_ptr<Recordset> currentRows;
    // The name of the thread's last successful logon, named in account events.
    QString actingUser;

    ExpiredPasswordPrompt prompt;
    Clock clock;
    PasswordHash::Cost cost = PasswordHash::Cost::interactive();
    QString systemUser;
};

thread_local ThreadState state;

QString field(const char *name)
{
    return QString::fromLatin1(name);
}

Variant rowValue(const char *name)
{
    Variant value;
    if (!tryStep([&] { value = state.currentRows->value(field(name)); }))
        clearError();
    return value;
}

void setRowValue(const char *name, const Variant &value)
{
    if (!tryStep([&] { state.currentRows->setValue(field(name), value); }))
        clearError();
}

bool isBlank(const Variant &value)
{
    return value.isEmpty() || value.isNull() || cstr(value).isEmpty() || cstr(value) == u"0";
}

qint32 wholeNumber(const Variant &value)
{
    qint32 number = 0;
    if (!isBlank(value) && !tryStep([&] { number = clng(value); }))
        clearError();
    return number;
}

bool isActive(const Variant &stateValue)
{
    return isBlank(stateValue) || cstr(stateValue).compare(u"Active", Qt::CaseInsensitive) == 0;
}

// Replaces the thread's row set by the query's rows; false when it did not run.
bool query(const QString &statement, const QList<Variant> &values)
{
    state.currentRows.reset();
    if (!state.dataObject)
        return false;
    auto rows = state.dataObject->GetSQL(statement, values);
    if (!rows || !rows->isOpen())
        return false;
    state.currentRows = rows;
    return true;
}

// Names compare without regard to letter case, as the unique index does.
bool queryUsersNamed(const QString &name)
{
    return query(odbc::sql("SELECT * FROM {Users} WHERE lower({Name}) = lower(?)"), {Variant(name)});
}

qint32 rowCount()
{
    qint32 count = 0;
    if (state.currentRows && !tryStep([&] { count = state.currentRows->recordCount(); }))
        clearError();
    return count;
}

bool onFirstRow()
{
    if (!state.currentRows)
        return false;
    const bool moved = tryStep([&] { state.currentRows->moveFirst(); });
    if (!moved)
        clearError();
    return moved;
}

void logEvent(const QString &type, double code, const QString &text)
{
    if (state.dataObject)
        state.dataObject->LogEvent(type, code, text);
}

void writeBack()
{
    if (state.dataObject && state.currentRows)
        state.currentRows = state.dataObject->UpdateRS(state.currentRows);
}

// Whether the row's changes reached the database.
bool rowWritten()
{
    int status = -1;
    if (!state.currentRows || !tryStep([&] { status = state.currentRows->status(); }))
        clearError();
    return status == adRecOK || status == 8;
}

bool passwordMatches(const QString &typed)
{
    const Variant stored = rowValue("Password");
    if (isBlank(stored))
        return typed.isEmpty();
    return PasswordHash::verify(typed, cstr(stored));
}

bool queryUser(qint32 userId)
{
    return query(odbc::sql("SELECT * FROM {Users} WHERE {UserID} = ?"), {Variant(userId)});
}

void recordFailure(const QString &username)
{
    // The typed password is never part of an event.
    logEvent(QStringLiteral("LogonFailure"), 0, QStringLiteral("Logon failure, username = '%1'").arg(username));
    if (rowCount() != 1 || !state.dataObject)
        return;
    // Counted in the database, not written back as the row's count + 1:
    // parallel failures each count, and only the one that crossed the limit
    // de-activates the account and says so. A limit of 0 or less turns the
    // lock-out off.
    const qint32 userId = wholeNumber(rowValue("UserID"));
    bool deactivated = false;
    const qint32 count = state.dataObject->CountLogonFailure(userId, now(), state.hackerProtectCount, deactivated);
    if (deactivated)
        logEvent(QStringLiteral("HackerProtect"), count,
                 QStringLiteral("User account de-activated, username = '%1', logon failures = '%2'")
                     .arg(username)
                     .arg(count));
    // Go on with the row as it now stands, so that writing it back changes nothing.
    queryUser(userId);
    onFirstRow();
}

// Writes the current row back. When another write reached the row since it
// was read (a failed logon counted, say), the row is read again and this
// operation's changes are made on it, as long as no column it changes was
// changed by the other; false when the row could not be written. readFirst:
// the caller knows the row changed, so the first write is made on it read again.
bool writeBackRetrying(bool readFirst = false)
{
    constexpr int kAttempts = 5;
    for (int attempt = 1; state.currentRows && state.dataObject; ++attempt) {
        QList<std::pair<QString, Variant>> changes;
        QList<Variant> asRead;
        if (!tryStep([&] {
                if (state.currentRows->editing())
                    state.currentRows->update();
                for (int i = 0; i < state.currentRows->fieldCount(); ++i) {
                    const Variant now = state.currentRows->value(i);
                    const Variant then = state.currentRows->valueAsRead(i);
                    if (!now.identical(then)) {
                        changes.append({state.currentRows->fieldName(i), now});
                        asRead.append(then);
                    }
                }
            })) {
            clearError();
            return false;
        }
        if (changes.isEmpty())
            return true;
        if (!readFirst || attempt > 1) {
            writeBack();
            if (rowWritten())
                return true;
            if (attempt == kAttempts)
                return false;
        }
        const qint32 userId = wholeNumber(rowValue("UserID"));
        if (!queryUser(userId) || rowCount() != 1 || !onFirstRow())
            return false;
        for (int c = 0; c < changes.size(); ++c) {
            const Variant current = rowValue(changes[c].first.toLatin1().constData());
            if (!current.identical(asRead[c]))
                return false; // the other write changed what this one changes
            setRowValue(changes[c].first.toLatin1().constData(), changes[c].second);
        }
    }
    return false;
}

// Records the success in the database, where a lock-out committed since the
// row was read still refuses it; false then.
bool recordSuccess()
{
    const qint32 userId = wholeNumber(rowValue("UserID"));
    const qint32 count = state.dataObject ? state.dataObject->CountLogonSuccess(userId, now()) : -1;
    if (count < 0) {
        state.lastReason = kInvalidLogon;
        return false;
    }
    state.lastReason =
        count != 0 ? QStringLiteral("%1 previous unsuccessful logins to this account").arg(count) : QString();
    state.actingUser = cstr(rowValue("Name"));
    return true;
}

QString actingUser()
{
    if (!state.actingUser.isEmpty())
        return state.actingUser;
    return state.systemUser.isEmpty() ? computer::username() : state.systemUser;
}

bool promptForPassword(const QString &oldPassword)
{
    return state.prompt ? state.prompt(oldPassword) : false;
}

bool attempt(const QString &Username, const QString &Password, bool systemLogon, Variant &UserRecord,
             QString &Reason)
{
    Reason = state.lastReason;
    if (!state.isInitialised)
        return false;
    UserRecord = Variant::nothing();
    bool result = false;
    if (!queryUsersNamed(Username)) {
        state.lastReason = kUsersUnreadable;
        Reason = state.lastReason;
        return false;
    }
    state.lastReason = kInvalidLogon;
    if (rowCount() != 1 || !onFirstRow()) {
        recordFailure(Username);
        Reason = state.lastReason;
        return false;
    }
    const Date today = now().datePart();
    if (rowValue("ExpiryDate").isNull() || rowValue("ExpiryDate").isEmpty())
        setRowValue("ExpiryDate", Variant(Date(0)));
    const Date expiry = cdate(rowValue("ExpiryDate"));
    const Date lastDay = expiry.isZero() ? today.addDays(100) : expiry.datePart();
    if (isBlank(rowValue("State")))
        setRowValue("State", Variant(QStringLiteral("Active")));

    const bool blankPassword = isBlank(rowValue("Password"));
    const bool matched = systemLogon ? wholeNumber(rowValue("SystemLogon")) == 1 : passwordMatches(Password);
    bool newPasswordChosen = false;
    if (!isActive(rowValue("State")) || lastDay < today || !matched) {
        recordFailure(Username);
    } else if (blankPassword && !systemLogon) {
        // A blank or reset password only lets its owner choose a real one.
        promptForPassword(Password);
        if (isBlank(rowValue("Password")))
            state.lastReason = QStringLiteral("A new password must be set before logging on");
        else
            newPasswordChosen = result = recordSuccess();
    } else if (wholeNumber(rowValue("PasswordLifetime")) > 0) {
        const double changed = cdate(rowValue("PasswordChangeDate")).toDouble();
        const double daysLeft = wholeNumber(rowValue("PasswordLifetime")) - (today.toDouble() - changed);
        if (daysLeft < 0) {
            recordFailure(Username);
        } else if (daysLeft < 3) {
            result = recordSuccess();
            if (result) {
                promptForPassword(Password);
                state.lastReason = cstr(Variant(daysLeft)) + QStringLiteral(" days left until password expires");
            }
        } else {
            result = recordSuccess();
        }
    } else {
        result = recordSuccess();
    }
    if (!result) {
        // Nothing of a refused logon is written but its count (a password
        // chosen at the prompt goes with the success it belongs to).
        Reason = state.lastReason;
        return false;
    }
    // The row's own changes (a chosen password, a filled-in state or expiry)
    // follow the success, merged with what the success wrote.
    const qint32 userId = wholeNumber(rowValue("UserID"));
    if (!writeBackRetrying(true) && newPasswordChosen) {
        state.lastReason = QStringLiteral("Database update failed");
        Reason = state.lastReason;
        return false;
    }
    // The caller gets the row as the logon left it.
    if (!queryUser(userId) || rowCount() != 1 || !onFirstRow())
        state.lastReason = kUsersUnreadable;
    else
        UserRecord = Variant(state.currentRows);
    Reason = state.lastReason;
    return UserRecord.isObject();
}

// The history rule for the current row: false when the password was used
// within the row's remembered days.
bool passwordNotUsedBefore(const QString &newPassword, double dateCode)
{
    const qint32 remember = wholeNumber(rowValue("PasswordRemember"));
    if (remember == 0)
        return true;
    qint32 userId = wholeNumber(rowValue("UserID"));
    std::shared_ptr<Recordset> history;
    if (state.dataObject)
        history = state.dataObject->GetPasswordHistory(userId);
    if (!history || !history->isOpen())
        return true;
    bool refused = false;
    const double current = now().toDouble();
    if (!tryStep([&] {
            for (qint32 position = history->recordCount(); position >= 1; --position) {
                history->setAbsolutePosition(position);
                const double used = cdate(history->value(field("PasswordDate"))).toDouble();
                if (used + remember < current)
                    history->deleteRecord();
                else if (PasswordHash::verify(newPassword, cstr(history->value(field("Password")))))
                    refused = true;
            }
            if (!refused) {
                history->addNew();
                history->setValue(field("PasswordID"), Variant(qint32(0)));
                history->setValue(field("UserID"), Variant(userId));
                history->setValue(field("Password"), Variant(PasswordCode(newPassword, dateCode)));
                history->setValue(field("PasswordDate"), Variant(Date(dateCode)));
                history->update();
            }
        }))
        clearError();
    // The deletions are written even when the password is refused.
    state.dataObject->UpdateSpecial(history, QString(), field("PasswordID"));
    return !refused;
}

QString makeUserName(const QString &first, const QString &last, int attempt)
{
    const QString policy = state.createUsernamePolicy.trimmed().toLower();
    const QString number = QString::number(attempt);
    if (policy == u"numeric")
        return QString::number(state.dataObject ? state.dataObject->GetUniqueID(field("UserID")) : 0);
    if (policy == u"lastname") {
        if (attempt == 0)
            return last;
        return attempt <= first.size() ? first.left(attempt) + last : first + last + number;
    }
    if (policy == u"fullname")
        return attempt == 0 ? first + last : first + last + number;
    if (attempt == 0)
        return first;
    return attempt <= last.size() ? first + last.left(attempt) : first + last + number;
}

} // namespace

bool Init(const QString &DSN, const QString &ServerName, QString &Reason)
{
    state.isInitialised = false;
    state.dataObject.reset();
    std::shared_ptr<VariantObject> created;
    if (!tryStep([&] { created = createObject(QString::fromLatin1(kDataProgId), ServerName); })) {
        const ErrorInfo error = currentError();
        clearError();
        Reason = QStringLiteral("Error %1 CreateObject('HVdb2.Data', '%2'): %3\r\nDSN=%4")
                     .arg(error.number)
                     .arg(ServerName, error.description, DSN);
        return false;
    }
    auto data = std::dynamic_pointer_cast<DataComponent>(created);
    if (!data || data->Version().isEmpty()) {
        Reason = QStringLiteral("Cannot get version from HVdb2 object");
        return false;
    }
    QString dsn = DSN;
    if (!data->Init(dsn)) {
        Reason = QStringLiteral("Could not access DSN=") + DSN;
        return false;
    }
    state.dataObject = data;
    const QString logon = QStringLiteral("Logon");
    state.createUsernamePolicy =
        cstr(data->GetDBoption(Variant(logon), Variant(QStringLiteral("CreateUsernamePolicy")), Variant(QString())));
    state.hackerProtectCount = wholeNumber(
        data->GetDBoption(Variant(logon), Variant(QStringLiteral("HackerProtectCount")), Variant(qint32(5))));
    state.defaultExpiry =
        wholeNumber(data->GetDBoption(Variant(logon), Variant(QStringLiteral("DefaultExpiry")), Variant(qint32(0))));
    state.isInitialised = true;
    Reason.clear();
    return true;
}

bool AttemptLogon(const QString &Username, const QString &Password, Variant &UserRecord, QString &Reason)
{
    // No account bears such a name; it never reaches the database (which may
    // cut it at a NUL) or an event text.
    if (state.isInitialised && hasControlCharacter(Username)) {
        UserRecord = Variant::nothing();
        state.lastReason = kInvalidLogon;
        Reason = state.lastReason;
        return false;
    }
    return attempt(Username, Password, false, UserRecord, Reason);
}

bool AttemptSystemLogon(Variant &UserRecord, QString &Reason)
{
    const QString user = state.systemUser.isEmpty() ? computer::username() : state.systemUser;
    return attempt(user, QString(), true, UserRecord, Reason);
}

bool ChangePassword(qint32 UserID, const QString &OldPassword, const QString &NewPassword, QString &Reason)
{
    Reason = state.lastReason;
    if (!state.isInitialised)
        return false;
    if (!queryUser(UserID)) {
        Reason = kUsersUnreadable;
        return false;
    }
    if (rowCount() != 1 || !onFirstRow()) {
        Reason = QStringLiteral("Could not find the user with UserID=%1").arg(UserID);
        return false;
    }
    const QString name = cstr(rowValue("Name"));
    // A wrong current password is a failed logon, and a locked account stays locked.
    if (!isActive(rowValue("State"))) {
        recordFailure(name);
        writeBack();
        Reason = QStringLiteral("The account is not active");
        return false;
    }
    if (!SetNewPassword(OldPassword, NewPassword, Reason)) {
        if (Reason == kCurrentInvalid) {
            recordFailure(name);
            writeBack();
        }
        return false;
    }
    // Only the password is written, checked against the one it replaces:
    // failed logons counted meanwhile change other columns of the row.
    Variant asRead;
    if (!tryStep([&] {
            if (state.currentRows->editing())
                state.currentRows->update();
            asRead = state.currentRows->valueAsRead(field("Password"));
        }))
        clearError();
    const QString oldCode = asRead.isNull() || asRead.isEmpty() ? QString() : cstr(asRead);
    const int stored = state.dataObject->StorePassword(UserID, oldCode, cstr(rowValue("Password")),
                                                       cdate(rowValue("PasswordChangeDate")));
    // The thread's row as it now stands, with nothing left to write back.
    queryUser(UserID);
    onFirstRow();
    if (stored == 1) {
        Reason = QStringLiteral("Password changed sucessfully");
        return true;
    }
    Reason = stored == 0 && rowCount() == 1 && !isActive(rowValue("State"))
                 ? QStringLiteral("The account is not active")
                 : QStringLiteral("Database update failed");
    return false;
}

bool SetNewPassword(const QString &OldPassword, const QString &NewPassword, QString &Reason)
{
    if (!state.currentRows || !state.currentRows->isOpen() || rowCount() != 1) {
        Reason = kUsersUnreadable;
        return false;
    }
    if (!passwordMatches(OldPassword)) {
        Reason = kCurrentInvalid;
        return false;
    }
    // A blank password cannot log on, so it is never chosen.
    if (NewPassword.isEmpty()) {
        Reason = QStringLiteral("The new password must not be empty");
        return false;
    }
    const double dateCode = now().toDouble();
    if (!passwordNotUsedBefore(NewPassword, dateCode)) {
        Reason = QStringLiteral("Password has been used before");
        return false;
    }
    setRowValue("Password", Variant(PasswordCode(NewPassword, dateCode)));
    setRowValue("PasswordChangeDate", Variant(Date(dateCode)));
    return true;
}

qint32 CreateNewUser(const QString &Firstname, const QString &Lastname, const QString &NewPassword, QString &Reason)
{
    Reason = state.lastReason;
    if (!state.isInitialised)
        return 0;
    // The user name is made of these; neither the name nor they are stored with a control character.
    if (hasControlCharacter(Firstname) || hasControlCharacter(Lastname)) {
        Reason = QStringLiteral("A name cannot hold a control character");
        return 0;
    }
    const QString first = Firstname.trimmed();
    const QString last = Lastname.trimmed();
    // A write that loses a race (to another creation of the same name, or to
    // another writer of the tables) is tried again: the name is looked up anew.
    constexpr int kWriteAttempts = 5;
    int writeAttempts = 0;
    for (int attemptNumber = 0; attemptNumber < kMaxNameAttempts; ++attemptNumber) {
        const QString name = makeUserName(first, last, attemptNumber);
        if (name.isEmpty() || name == u"0")
            continue;
        if (!queryUsersNamed(name)) {
            Reason = kUsersUnreadable;
            return 0;
        }
        if (rowCount() > 0)
            continue;
        const double dateCode = now().toDouble();
        const bool added = tryStep([&] {
            auto &rows = *state.currentRows;
            rows.addNew();
            rows.setValue(field("UserID"), Variant(qint32(0)));
            rows.setValue(field("Name"), Variant(name));
            rows.setValue(field("State"), Variant(QStringLiteral("Active")));
            rows.setValue(field("Firstname"), Variant(Firstname));
            rows.setValue(field("Lastname"), Variant(Lastname));
            rows.setValue(field("Password"), Variant(PasswordCode(NewPassword, dateCode)));
            rows.setValue(field("PasswordChangeDate"), Variant(Date(dateCode)));
            rows.setValue(field("ExpiryDate"), Variant(Date(0)));
            rows.update();
        });
        if (!added)
            clearError();
        qint32 userId = 0;
        if (added) {
            state.currentRows = state.dataObject->UpdateSpecial(state.currentRows, name, field("UserID"));
            if (onFirstRow() && rowWritten())
                userId = wholeNumber(rowValue("UserID"));
        }
        if (userId <= 0) {
            if (++writeAttempts < kWriteAttempts) {
                --attemptNumber;
                continue;
            }
            Reason = QStringLiteral("Database update failed");
            return 0;
        }
        logEvent(QStringLiteral("UserCreated"), userId,
                 QStringLiteral("User account created, username = '%1', by '%2'").arg(name, actingUser()));
        Reason = QStringLiteral("Sucessfully created new user");
        return userId;
    }
    Reason = QStringLiteral("No free user name was found in %1 tries").arg(kMaxNameAttempts);
    return 0;
}

bool DeleteUser(qint32 UserID, QString &Reason)
{
    Reason = state.lastReason;
    if (!state.isInitialised)
        return false;
    if (UserID <= 0) {
        Reason = QStringLiteral("Invalid UserID");
        return false;
    }
    qint32 key = UserID;
    if (!state.dataObject || !state.dataObject->DeleteRecord(field("Users"), field("UserID"), key)) {
        Reason = QStringLiteral("Record could not be deleted from database");
        return false;
    }
    logEvent(QStringLiteral("UserDeleted"), UserID,
             QStringLiteral("User account deleted, UserID = '%1', by '%2'").arg(UserID).arg(actingUser()));
    Reason.clear();
    return true;
}

QString PasswordCode(const QString &Password, double DateCode)
{
    Q_UNUSED(DateCode);
    return PasswordHash::hash(Password, state.cost);
}

void ReleaseData()
{
    state.dataObject.reset();
}

QString lastReason()
{
    return state.lastReason;
}

void setExpiredPasswordPrompt(ExpiredPasswordPrompt prompt)
{
    state.prompt = std::move(prompt);
}

void setClock(Clock clock)
{
    state.clock = std::move(clock);
}

Date now()
{
    return state.clock ? state.clock() : Date::now();
}

void setHashCost(const PasswordHash::Cost &cost)
{
    state.cost = cost;
}

void setSystemUserName(const QString &name)
{
    state.systemUser = name;
}

} // namespace hv::utility::LogonDB
