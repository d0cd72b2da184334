#include "LogonDB/business/businessrules.h"

#include "LogonDB/data/datarules.h"
#include "datatier/settingrules.h"
#include "platform/component/componentregistry.h"
#include "platform/password/passwordhash.h"
#include "platform/settings/settingsstore.h"
#include "platform/values/conversion.h"
#include "platform/values/error.h"
#include "platform/values/operators.h"
#include "platform/values/strings.h"
#include "hvversion.h"

#include <QHash>
#include <QMutex>
#include <QRandomGenerator>
#include <QSet>

namespace hv::logon {

namespace {

const bool registered = ComponentRegistry::registerClass(QString::fromLatin1(BusinessRules::progId),
                                                         [] { return std::make_shared<BusinessRules>(); });

const QString kApp = QStringLiteral("HVLogonDB");

// Missing: Null, Empty or (for a code) the number 0.
bool missing(const Variant &v)
{
    return v.isNull() || v.isEmpty();
}

bool isFalse(const Variant &v)
{
    return isTrue(eq(v, Variant(false)));
}

quint64 numberSetting(const QString &key, quint64 fallback)
{
    bool ok = false;
    const quint64 value = SettingsStore::getSetting(kApp, QStringLiteral("Security"), key, QString::number(fallback))
                              .trimmed()
                              .toULongLong(&ok);
    SettingsStore::saveSetting(kApp, QStringLiteral("Security"), key, QString::number(ok ? value : fallback));
    return ok ? value : fallback;
}

} // namespace

BusinessRules::BusinessRules()
{
    Q_UNUSED(registered);
    clearError();
    m_serverLogonDBdata =
        SettingsStore::getSetting(kApp, QStringLiteral("Database"), QStringLiteral("ServerLogonDBdata"));
    SettingsStore::saveSetting(kApp, QStringLiteral("Database"), QStringLiteral("ServerLogonDBdata"), m_serverLogonDBdata);
    // The cost of password hashes: a setting, so that a test machine can hash cheaply.
    const PasswordHash::Cost standard = PasswordHash::Cost::interactive();
    m_hashOps = numberSetting(QStringLiteral("PasswordHashOperations"), standard.opsLimit);
    m_hashMemory = numberSetting(QStringLiteral("PasswordHashMemory"), standard.memLimit);

    tryStep([&] {
        auto object = std::dynamic_pointer_cast<DataRules>(
            createObject(QString::fromLatin1(DataRules::progId), m_serverLogonDBdata));
        if (!object)
            raiseError(errnum::CannotCreateObject);
        m_dataObject = object;
    });
    if (currentError().isSet())
        setError(currentError().number,
                 QStringLiteral("Error doing CreateObject('HVlogonDBdata.DataRules', ServerLogonDBdata) in "
                                "HVlogonDBbusiness\r\n")
                     + currentError().description);
}

BusinessRules::~BusinessRules() = default;

QString BusinessRules::typeName() const
{
    return QStringLiteral("BusinessRules");
}

DataRules &BusinessRules::data() const
{
    if (!m_dataObject)
        raiseError(errnum::ObjectNotSet);
    return *m_dataObject;
}

QString BusinessRules::Version(const Variant &DataVersion)
{
    if (!DataVersion.isMissing() && isTrue(DataVersion))
        return data().Version();
    return QStringLiteral("%1.%2.%3").arg(HV_VERSION_MAJOR).arg(HV_VERSION_MINOR).arg(HV_VERSION_PATCH);
}

Variant BusinessRules::PasswordCode(const QString &Password, double DateCode)
{
    Q_UNUSED(DateCode);
    return Variant(PasswordHash::hash(Password, {m_hashOps, m_hashMemory}));
}

Variant BusinessRules::ExpiredBlankPasswordCode()
{
    return Variant(PasswordHash::expiredBlank());
}

bool BusinessRules::PasswordMatches(const QString &typed, const Variant &storedCode, const Variant &storedDate) const
{
    // No code is a blank password, which only the empty text fits; so does
    // the blank that an administrator set.
    if (missing(storedCode) || cstr(storedCode).isEmpty() || cstr(storedCode) == u"0"
        || PasswordHash::isExpiredBlank(cstr(storedCode))) {
        spendHashWork(typed);
        return typed.isEmpty();
    }
    if (missing(storedDate)) {
        spendHashWork(typed);
        return false;
    }
    return PasswordHash::verify(typed, cstr(storedCode));
}

// The same hash work as a real check, so that the time of an answer does not
// tell whether a name exists or how its password is stored.
void BusinessRules::spendHashWork(const QString &typed) const
{
    static QMutex guard;
    static QHash<QPair<unsigned long long, std::size_t>, QString> stand_ins;
    QString standIn;
    {
        QMutexLocker lock(&guard);
        QString &known = stand_ins[{m_hashOps, m_hashMemory}];
        if (known.isEmpty())
            known = PasswordHash::hash(QStringLiteral("stand-in %1").arg(QRandomGenerator::system()->generate64()),
                                       {m_hashOps, m_hashMemory});
        standIn = known;
    }
    PasswordHash::verify(typed, standIn);
}

qint16 BusinessRules::hackerProtectCount()
{
    // A value that does not read as a whole number falls back to the default,
    // rather than locking accounts at their first typing error.
    const Variant stored =
        GetDBoption(m_databaseName, Variant("Logon"), Variant("HackerProtectCount"), Variant(qint16(5)));
    bool ok = false;
    const int value = cstr(stored).trimmed().toInt(&ok);
    return ok && value >= -32768 && value <= 32767 ? qint16(value) : qint16(5);
}

// --- Logon ------------------------------------------------------------------

Variant BusinessRules::ValidLogon(const QString &ThisDB, const QString &Username, const QString &Password,
                                  std::shared_ptr<Recordset> &MyRS)
{
    // No account bears such a name; it is refused before it reaches the
    // database (which may cut it at a NUL) or an event text.
    if (hasControlCharacter(Username)) {
        clearError();
        return Variant(LogonFailed);
    }
    tryStep([&] { data().Init(ThisDB, Username); });
    m_databaseName = ThisDB;
    qint32 result = LogonFailed;
    clearError();
    std::shared_ptr<Recordset> account;
    tryStep([&] { account = data().EditUserRecord(Variant(ThisDB), Variant(Username)).objectAs<Recordset>(); });
    if (currentError().isSet() || !account || !account->isOpen())
        return Variant(LogonFailed);
    // From here a refusal is the person's, not the database's: it leaves no
    // error behind, so that the caller cannot tell an unknown name by it.
    if (!tryStep([&] { account->moveFirst(); })) {
        spendHashWork(Password);
        RecordLogonFailure(false, nullptr, Username);
        clearError();
        return Variant(LogonFailed);
    }

    Variant expiry;
    tryStep([&] { expiry = account->value(QStringLiteral("ExpiryDate")); });
    const bool expires = !missing(expiry) && cdbl(expiry) != 0;
    bool inactive = false;
    tryStep([&] { inactive = isFalse(account->value(QStringLiteral("Active"))); });
    bool expired = false;
    if (expires)
        tryStep([&] { expired = isTrue(lt(expiry, Variant(Date::today()))); }); // usable through its whole last day
    // The password is checked in every case, so that the time taken does not
    // tell an inactive or expired account from an active one.
    bool matches = false;
    Variant storedCode;
    tryStep([&] {
        storedCode = account->value(QStringLiteral("Password"));
        matches = PasswordMatches(Password, storedCode, account->value(QStringLiteral("PasswordChangeDate")));
    });

    if (inactive || expired || !matches) {
        // An inactive or expired account counts as a failure, right password or not.
        RecordLogonFailure(true, account.get(), Username);
    } else {
        tryStep([&] { result = RecordLogonSuccess(*account); });
        if (result != LogonFailed) {
            tryStep([&] {
                const Variant lifetime = account->value(QStringLiteral("PasswordLifetime"));
                const double days = missing(lifetime) ? 0 : cdbl(lifetime);
                if (days > 0
                    && isTrue(lt(account->value(QStringLiteral("PasswordChangeDate")) + Variant(days),
                                 Variant(Date::now()))))
                    result = LogonPasswordExpired;
            });
            // A blank set by an administrator is never a password to keep.
            if (!missing(storedCode) && PasswordHash::isExpiredBlank(cstr(storedCode)))
                result = LogonPasswordExpired;
            // A hash made with another cost than the settings give now is
            // replaced while the typed password is at hand.
            const QString code = missing(storedCode) ? QString() : cstr(storedCode);
            if (!code.isEmpty() && code != u"0" && PasswordHash::needsRehash(code, {m_hashOps, m_hashMemory}))
                tryStep([&] {
                    data().ReplacePasswordCode(Variant(ThisDB), account->value(QStringLiteral("UserID")), code,
                                               cstr(PasswordCode(Password, 0)));
                });
        }
    }
    // The caller gets the row as the logon left it.
    tryStep([&] {
        auto fresh = data().EditUserRecord(Variant(ThisDB), Variant(Username)).objectAs<Recordset>();
        if (fresh && fresh->isOpen() && fresh->recordCount() > 0) {
            fresh->moveFirst();
            account = fresh;
        }
    });
    tryStep([&] { MyRS = account->clone(adLockReadOnly); });
    if (result == LogonFailed)
        clearError();
    return Variant(result);
}

void BusinessRules::RecordLogonFailure(bool accountFound, Recordset *account, const QString &username)
{
    qint16 threshold = 5;
    tryStep([&] { threshold = hackerProtectCount(); });
    qint16 failures = 0;
    if (accountFound && account) {
        // Counted in the database in one step: parallel failures cannot pass the
        // limit, and no other column of the row is written back.
        bool deactivated = false;
        tryStep([&] {
            const Variant count = data().CountLogonFailure(Variant(m_databaseName),
                                                           account->value(QStringLiteral("UserID")), threshold,
                                                           deactivated);
            failures = missing(count) ? 0 : cint(count);
        });
        if (deactivated)
            tryStep([&] {
                data().LogEvent(Variant(m_databaseName), Variant("HackerProtect"), Variant(failures),
                                QStringLiteral("User account de-activated, username = '%1', logon failures = '%2'")
                                    .arg(username)
                                    .arg(failures));
            });
    }
    tryStep([&] {
        data().LogEvent(Variant(m_databaseName), Variant("LogonFailure"), Variant(failures),
                        QStringLiteral("Logon failure, username = '%1'").arg(username));
    });
}

qint32 BusinessRules::RecordLogonSuccess(Recordset &account)
{
    // The counters are reset in the database; an account de-activated in the
    // meantime does not log on.
    const Variant before = data().CountLogonSuccess(Variant(m_databaseName), account.value(QStringLiteral("UserID")));
    if (before.isNull())
        return LogonFailed;
    const qint32 failures = clng(before);
    return failures == 0 ? LogonOK : failures;
}

// --- Password change --------------------------------------------------------

Variant BusinessRules::ChangePassword(const QString &ThisDB, std::shared_ptr<Recordset> &MyUserRecord,
                                      const QString &OldPassword, const QString &NewPassword)
{
    if (!MyUserRecord)
        raiseError(errnum::ObjectNotSet);
    const Variant name = MyUserRecord->value(QStringLiteral("Name"));
    m_userRecord = data().EditUserRecord(Variant(ThisDB), name).objectAs<Recordset>();
    m_databaseName = ThisDB;
    m_changeDateCode = Date::now().toDouble();

    clearError();
    if (!m_userRecord || !m_userRecord->isOpen() || !tryStep([&] { m_userRecord->moveFirst(); }))
        return Variant(LogonFailed);
    bool inactive = false;
    tryStep([&] { inactive = isFalse(m_userRecord->value(QStringLiteral("Active"))); });
    bool expired = false;
    tryStep([&] {
        const Variant expiry = m_userRecord->value(QStringLiteral("ExpiryDate"));
        expired = !missing(expiry) && cdbl(expiry) != 0 && isTrue(lt(expiry, Variant(Date::today())));
    });
    bool matches = false;
    tryStep([&] {
        matches = PasswordMatches(OldPassword, m_userRecord->value(QStringLiteral("Password")),
                                  m_userRecord->value(QStringLiteral("PasswordChangeDate")));
    });
    // A wrong old password is a failed logon like any other: counted, logged
    // and locking the account, so this is no way around the lock-out. An
    // inactive or expired account cannot change its password at all.
    if (inactive || expired) {
        RecordLogonFailure(true, m_userRecord.get(), cstr(name));
        return Variant(LogonFailed);
    }
    if (!matches) {
        RecordLogonFailure(true, m_userRecord.get(), cstr(name));
        return Variant(PasswordInvalid);
    }
    // The blank an administrator set is replaced by a real password, never by another blank.
    bool mustBeNonBlank = false;
    tryStep([&] { mustBeNonBlank = PasswordHash::isExpiredBlank(cstr(m_userRecord->value(QStringLiteral("Password")))); });
    clearError();
    if (mustBeNonBlank && NewPassword.trimmed().isEmpty())
        return Variant(PasswordInvalid);
    // Hashed once; the history check compares against each entry's own hash.
    QString newCode;
    if (!tryStep([&] { newCode = cstr(PasswordCode(NewPassword, m_changeDateCode)); }))
        return Variant(currentError().number);
    bool addToHistory = false;
    if (!PasswordNotUsedBefore(NewPassword, addToHistory))
        return Variant(PasswordUsedBefore);

    Variant userId;
    tryStep([&] { userId = m_userRecord->value(QStringLiteral("UserID")); });
    qint32 written = 0;
    if (!tryStep([&] {
            written = data().StorePassword(Variant(ThisDB), userId, newCode, Variant(Date(m_changeDateCode)),
                                           addToHistory)
                          .toLong();
        }))
        return Variant(currentError().number);
    if (written < 0)
        return Variant(written);
    tryStep([&] {
        auto fresh = data().EditUserRecord(Variant(ThisDB), name).objectAs<Recordset>();
        if (fresh && fresh->isOpen() && fresh->recordCount() > 0) {
            fresh->moveFirst();
            m_userRecord = fresh;
        }
    });
    MyUserRecord = m_userRecord;
    return Variant(LogonOK);
}

bool BusinessRules::PasswordNotUsedBefore(const QString &newPassword, bool &addToHistory)
{
    addToHistory = false;
    bool result = true;
    double remember = 0;
    tryStep([&] {
        const Variant v = m_userRecord->value(QStringLiteral("PasswordRemember"));
        remember = missing(v) ? 0 : cdbl(v);
    });
    if (remember == 0)
        return true;
    Variant userId;
    tryStep([&] { userId = m_userRecord->value(QStringLiteral("UserID")); });
    std::shared_ptr<Recordset> history;
    tryStep([&] { history = data().GetPasswordHistory(Variant(m_databaseName), userId).objectAs<Recordset>(); });
    const double now = Date::now().toDouble();
    bool more = history && history->isOpen() && tryStep([&] { history->moveFirst(); });
    while (more) {
        tryStep([&] {
            const double set = cdbl(history->value(QStringLiteral("PasswordDate")));
            if (set + remember < now)
                data().DeletePasswordHistory(Variant(m_databaseName), clng(history->value(QStringLiteral("PasswordID"))));
            else if (PasswordHash::verify(newPassword, cstr(history->value(QStringLiteral("Password")))))
                result = false; // the walk goes on, so every aged-out entry still goes
        });
        if (!tryStep([&] { history->moveNext(); }))
            break;
        tryStep([&] { more = !history->eof(); });
    }
    // The new entry is written with the account's new password, in one transaction.
    addToHistory = result;
    return result;
}

// --- New users --------------------------------------------------------------

QString BusinessRules::MakeUsername(const QString &ThisDB, const QString &first, const QString &last)
{
    const QString policy = cstr(GetDBoption(ThisDB, Variant("Policy"), Variant("CreateUsername"), Variant(QString())));
    const QString letter = cstr(GetDBoption(ThisDB, Variant("Policy"), Variant("UsernameLetter"), Variant(QString())));
    const QString f = trim(first);
    const QString l = trim(last);
    const qint32 a = m_usernameAttempt;
    QString candidate;
    const auto grown = [a](const QString &head, const QString &other) {
        if (a == 0)
            return head;
        if (a <= other.size())
            return head + other.left(a);
        return head + other + QString::number(a);
    };
    if (policy.compare(u"Numeric", Qt::CaseInsensitive) == 0)
        candidate = letter + QString::number(GetUniqueID(ThisDB, QStringLiteral("UserID")));
    else if (policy.compare(u"Fullname", Qt::CaseInsensitive) == 0)
        candidate = a == 0 ? f + l : f + l + QString::number(a);
    else if (policy.compare(u"Firstname", Qt::CaseInsensitive) == 0)
        candidate = grown(f, l);
    else
        candidate = grown(l, f);
    m_usernameAttempt = a + 1;
    return candidate;
}

Variant BusinessRules::CreateNewUser(const QString &ThisDB, const QString &Firstname, const QString &Lastname,
                                     const QString &NewPassword)
{
    // The user name is made of these; neither the name nor they are stored with a control character.
    if (hasControlCharacter(Firstname) || hasControlCharacter(Lastname))
        raiseError(errnum::InvalidProcedureCall,
                   QStringLiteral("A user's names cannot hold a control character (a line break, a tab, ...)"));
    m_usernameAttempt = 0;
    // Every policy yields new names; one that repeats (a numeric name without a
    // counter value) or a run far beyond any real need means none can be made.
    constexpr int kMostCandidates = 1000;
    QSet<QString> tried;
    const QString code = cstr(PasswordCode(NewPassword, Date::now().toDouble()));
    for (int round = 0;; ++round) {
        const QString name = MakeUsername(ThisDB, Firstname, Lastname);
        if (name.isEmpty() || round >= kMostCandidates || tried.contains(name.toLower()))
            raiseError(errnum::InvalidProcedureCall,
                       QStringLiteral("No new user name could be made for '%1 %2'").arg(Firstname, Lastname));
        tried.insert(name.toLower());
        m_userRecord = data().EditUserRecord(Variant(ThisDB), Variant(name)).objectAs<Recordset>();
        if (!m_userRecord || !m_userRecord->isOpen())
            raiseCurrentError();
        if (m_userRecord->recordCount() != 0)
            continue;
        const qint32 id = GetUniqueID(ThisDB, QStringLiteral("UserID"));
        if (id == 0)
            raiseError(currentError().isSet() ? currentError().number : errnum::InvalidProcedureCall,
                       QStringLiteral("No user ID could be drawn: %1").arg(currentError().description));
        const Date now = Date::now();
        Recordset &rs = *m_userRecord;
        rs.addNew();
        rs.setValue(QStringLiteral("UserID"), Variant(id));
        rs.setValue(QStringLiteral("Active"), Variant(1));
        rs.setValue(QStringLiteral("Name"), Variant(name));
        rs.setValue(QStringLiteral("Firstname"), Variant(Firstname));
        rs.setValue(QStringLiteral("Lastname"), Variant(Lastname));
        rs.setValue(QStringLiteral("Password"), Variant(code));
        rs.setValue(QStringLiteral("PasswordChangeDate"), Variant(now));
        rs.setValue(QStringLiteral("CreatedDate"), Variant(now));
        rs.setValue(QStringLiteral("UpdatedDate"), Variant(now));
        rs.setValue(QStringLiteral("CreatedBy"), Variant(name));
        rs.setValue(QStringLiteral("UpdatedBy"), Variant(name));
        rs.setValue(QStringLiteral("ExpiryDate"), Variant(Date()));
        rs.update();
        const qint32 written = UpdateRS(ThisDB, Variant(m_userRecord), Variant("Users")).toLong();
        if (written >= 0)
            return Variant(m_userRecord);
        // The database refuses a second account whose name differs only in
        // letter case: someone took this name in the meantime, so try the next.
        const ErrorInfo refused = currentError();
        auto now_taken = data().EditUserRecord(Variant(ThisDB), Variant(name)).objectAs<Recordset>();
        if (now_taken && now_taken->isOpen() && now_taken->recordCount() != 0)
            continue;
        raiseError(refused.number ? refused.number : written,
                   QStringLiteral("The new user was not stored: %1").arg(refused.description));
    }
}

// --- Handed on --------------------------------------------------------------

Variant BusinessRules::GetDBoption(const QString &ThisDB, const Variant &OptionCategory, const Variant &OptionItem,
                                   const Variant &OptionDefault)
{
    return data().GetDBoption(Variant(ThisDB), OptionCategory, OptionItem, OptionDefault);
}

void BusinessRules::SetDBoption(const QString &ThisDB, const Variant &OptionCategory, const Variant &OptionItem,
                                const Variant &OptionValue)
{
    data().SetDBoption(Variant(ThisDB), OptionCategory, OptionItem, OptionValue);
}

Variant BusinessRules::EditDBOption(const QString &ThisDB, qint32 &OptionID)
{
    return data().EditDBOption(Variant(ThisDB), OptionID);
}

void BusinessRules::DeleteDBOption(const QString &ThisDB, qint32 &OptionID)
{
    data().DeleteDBOption(Variant(ThisDB), OptionID);
}

Variant BusinessRules::EditUserRecordByID(const QString &ThisDB, qint32 UserID)
{
    return data().EditUserRecordByID(Variant(ThisDB), UserID);
}

Variant BusinessRules::EditUserRecord(const QString &ThisDB, const QString &Username)
{
    return data().EditUserRecord(Variant(ThisDB), Variant(Username));
}

Variant BusinessRules::GetUserRecordsLike(const QString &ThisDB, const QString &TheseUsers)
{
    return data().GetUserRecordsLike(Variant(ThisDB), Variant(TheseUsers));
}

void BusinessRules::DeleteUserRecord(const QString &ThisDB, qint32 UserID)
{
    data().DeleteUserRecord(Variant(ThisDB), UserID);
}

qint32 BusinessRules::GetUniqueID(const QString &ThisDB, const QString &UniqueName)
{
    return data().GetUniqueID(ThisDB, UniqueName);
}

Variant BusinessRules::SaveRecord(const QString &, const std::shared_ptr<Recordset> &, const QString &)
{
    // The logon data component has no row writer of that name; no program calls this.
    raiseError(errnum::MemberNotSupported);
}

Variant BusinessRules::GetEvents(const QString &ThisDB, const QString &EventType)
{
    return data().GetEvents(Variant(ThisDB), Variant(EventType));
}

Variant BusinessRules::EditEvent(const QString &ThisDB, qint32 EventID)
{
    return data().EditEvent(Variant(ThisDB), Variant(EventID));
}

Variant BusinessRules::LogEvent(const QString &ThisDB, const QString &EventType, double EventCode,
                                const QString &EventText)
{
    return data().LogEvent(Variant(ThisDB), Variant(EventType), Variant(EventCode), EventText);
}

void BusinessRules::DeleteEvent(const QString &ThisDB, qint32 EventID)
{
    data().DeleteEvent(Variant(ThisDB), Variant(EventID));
}

Variant BusinessRules::GetTable(const QString &ThisDB, const QString &TableName)
{
    return data().GetTable(Variant(ThisDB), Variant(TableName));
}

Variant BusinessRules::EditTable(const QString &ThisDB, const QString &TableName)
{
    return data().EditTable(Variant(ThisDB), Variant(TableName));
}

void BusinessRules::DeletePasswordHistory(const QString &ThisDB, qint32 PasswordID)
{
    data().DeletePasswordHistory(Variant(ThisDB), PasswordID);
}

Variant BusinessRules::UpdateRS(const QString &ThisDB, const Variant &RS, const Variant &TableName)
{
    return data().UpdateRS(ThisDB, RS.objectAs<Recordset>(), TableName);
}

Variant BusinessRules::ValidateID(const Variant &ThisDB, const Variant &FieldName, const Variant &TableName)
{
    return data().ValidateID(ThisDB, FieldName, TableName);
}

} // namespace hv::logon
