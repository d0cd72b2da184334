/*
 * Holds the editing state of one user account and the rules for writing it to a Users row. Modify
 * and AddNew follow the same sequence. A prepare step sets caption, tab and password state, and
 * ShowData loads fields from the current users row. Then show hands control to the attached
 * ModalView, whose actions call the setters and finally save or cancel. Only when save has set
 * Saved does SaveData write the fields back and update the row. Column reads and writes go through
 * session::trapped, so one failing column does not stop the rest of a load or save.
 */
#include "admin/userlogic.h"

#include "app/session/result.h"
#include "platform/gui/desktop.h"
#include "app/session/session.h"
#include "platform/values/conversion.h"
#include "platform/values/strings.h"
#include "platform/values/error.h"

namespace hv::admin {

ModalView::~ModalView() = default;

namespace {

// True for a null or empty value, so an absent column is treated as zero, false or no date before
// any conversion.
bool missing(const Variant &v)
{
    return v.isNull() || v.isEmpty();
}

// Table name passed to getTable when AddNew opens a fresh table for the new row.
const QString kUsers = QStringLiteral("Users");

} // namespace

UserLogic::UserLogic(AdminState &state) : m_state(state)
{
}

const QList<UserLogic::Level> &UserLogic::securityLevels()
{
    // ShowData keeps a stored Security value only when it equals one of these values; for example,
    // a stored 3 loads as 0.
    static const QList<Level> levels = {{"Can edit nothing", 0},
                                        {"Can edit my projects", 1},
                                        {"Can refresh all projects", 2},
                                        {"Can edit all projects", 4},
                                        {"Can edit everything", 8}};
    return levels;
}

const QStringList &UserLogic::textFields()
{
    static const QStringList names = {"Name", "Firstname", "Lastname", "Address", "Description",
                                      "Company", "Email", "Phone", "Fax"};
    return names;
}

const QStringList &UserLogic::readOnlyFields()
{
    static const QStringList names = {"UserID", "LogonLastDate", "LogonFailDate", "LogonFailCount",
                                      "CreatedBy", "CreatedDate", "UpdatedBy", "UpdatedDate",
                                      "PasswordChangeDate"};
    return names;
}

const QStringList &UserLogic::numberFields()
{
    static const QStringList names = {"PasswordLifetime", "PasswordMinLength", "PasswordRemember"};
    return names;
}

// Upper bound used by setNumber; any name other than the first two, including an unknown one, gets
// 3650.
qint32 UserLogic::numberMaximum(const QString &field)
{
    if (field == u"PasswordLifetime")
        return 1000;
    if (field == u"PasswordMinLength")
        return 255;
    return 3650; // PasswordRemember: days, as the logon component reads it
}

Date UserLogic::now() const
{
    // Stored to the whole second, as the database keeps it.
    QDateTime t = gui::Desktop::current().now();
    // Rebuilding the time from hour, minute and second drops the milliseconds, e.g. 10:15:30.742
    // becomes 10:15:30.
    t.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second()));
    return Date::fromDateTime(t);
}

// Clears the choice and any typed password or computed code before each opening, so nothing from
// the previous account carries over; both prepare steps call it before ShowData.
void UserLogic::preparePassword()
{
    passwordChoice = DoNothing;
    newPassword.clear();
    verifyPassword.clear();
    passwordBoxesEnabled = false;
    NewPasswordCode.clear();
    NewPasswordDate = Date();
}

// Loads from the current usersTable row only when ExistingUser is set and a table is held.
// Otherwise every field starts empty, with security 0, the account inactive and no expiry.
void UserLogic::ShowData(bool ExistingUser)
{
    m_existing = ExistingUser;
    Recordset *rs = ExistingUser && m_state.usersTable ? m_state.usersTable.get() : nullptr;
    const auto value = [&](const QString &name) {
        Variant v;
        if (rs)
            session::trapped([&] { v = rs->value(name); });
        return v;
    };
    fields.clear();
    for (const QStringList *names : {&textFields(), &readOnlyFields(), &numberFields()})
        for (const QString &name : *names)
            fields[name] = rs ? fieldText(value(name)) : QString();
    // nameTakenByAnother compares rows against m_userId, so a new account keeps 0.
    m_userId = 0;
    if (rs)
        session::trapped([&] { m_userId = clng(value(QStringLiteral("UserID"))); });

    setActive(false);
    security = 0;
    if (rs) {
        session::trapped([&] {
            const Variant level = value(QStringLiteral("Security"));
            const qint32 n = missing(level) ? 0 : clng(level);
            for (const Level &l : securityLevels())
                if (l.value == n)
                    security = n; // any other value selects "Can edit nothing"
        });
        session::trapped([&] {
            const Variant on = value(QStringLiteral("Active"));
            setActive(!missing(on) && cbool(on));
        });
    }
    // A new account or a null count shows "0" instead of an empty box.
    if (fields.value(QStringLiteral("LogonFailCount")).isEmpty())
        fields[QStringLiteral("LogonFailCount")] = QStringLiteral("0");
    // Reapplies the choice left by preparePassword so that passwordBoxesEnabled matches it.
    choosePassword(passwordChoice);

    Date expiry;
    if (rs)
        session::trapped([&] {
            const Variant v = value(QStringLiteral("ExpiryDate"));
            expiry = missing(v) ? Date() : cdate(v);
        });
    expiryDate = expiry;
    // A missing ExpiryDate loads as Date(), and any date whose numeric value is 0 counts as no
    // expiry.
    expires = expiry.toDouble() != 0;
    refreshExpiry();
    // A number that does not parse becomes "0", e.g. an empty PasswordLifetime on a new account.
    // Stored values above the maximum are not clamped here, only in setNumber.
    for (const QString &name : numberFields()) {
        bool ok = false;
        const qint32 n = fields.value(name).toInt(&ok);
        fields[name] = QString::number(ok ? n : 0);
    }
}

// Recomputed after every expiry change. A date before today's date part reads "Expired" in red,
// while an expiry of today still reads "Expires on".
void UserLogic::refreshExpiry()
{
    expiryCaption = QStringLiteral("Expires on");
    expiryRed = false;
    pickerVisible = expires;
    if (expires && expiryDate < Date::fromDateTime(gui::Desktop::current().now()).datePart()) {
        expiryCaption = QStringLiteral("Expired");
        expiryRed = true;
    }
}

// Ticking with no date set proposes today's date plus 30 days. An existing date is kept, and
// unticking keeps the date, so ticking again restores it.
void UserLogic::setExpires(bool ticked)
{
    expires = ticked;
    if (ticked && expiryDate.toDouble() == 0)
        expiryDate = Date::fromDateTime(gui::Desktop::current().now()).datePart().addDays(30);
    refreshExpiry();
}

void UserLogic::setExpiryDate(const Date &date)
{
    expiryDate = date;
    refreshExpiry();
}

void UserLogic::setActive(bool ticked)
{
    active = ticked;
    // An inactive account is shown in red.
    activeRed = !ticked;
}

void UserLogic::choosePassword(PasswordChoice choice)
{
    passwordChoice = choice;
    // The password boxes are editable only for ChangeTo.
    passwordBoxesEnabled = choice == ChangeTo;
}

void UserLogic::setNumber(const QString &field, qint32 value)
{
    // Clamps to 0..numberMaximum, e.g. a PasswordMinLength of 300 is kept as "255" and -5 as "0".
    fields[field] = QString::number(qBound(0, value, numberMaximum(field)));
}

void UserLogic::resetFailureCount()
{
    fields[QStringLiteral("LogonFailCount")] = QStringLiteral("0");
}

void UserLogic::selectTab(int index)
{
    // Tabs are numbered 1 to 5, so 0 becomes 1 and 9 becomes 5.
    tab = qBound(1, index, 5);
}

// Looks up accounts with the typed name. It returns true if any row belongs to a different UserID;
// for a new account (m_existing false), any row at all counts. A failed or closed lookup counts as
// not taken.
bool UserLogic::nameTakenByAnother()
{
    const QString name = fields.value(QStringLiteral("Name"));
    const auto found = m_state.session().editUserRecord(m_state.ThisDatabase, name);
    if (found.failed() || !found.value || !found.value->isOpen())
        return false; // the database's own rule still refuses a second name at the write-back
    bool taken = false;
    session::trapped([&] {
        Recordset &rs = *found.value;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            if (!m_existing || clng(rs.value(QStringLiteral("UserID"))) != m_userId)
                taken = true;
    });
    return taken;
}

// Checks the password, then control characters in the name, then name uniqueness. The first
// problem is shown in a message box and false is returned, so the dialog stays open. Only a full
// pass sets Saved and hides the view. The password code and date computed here are what SaveData
// later writes.
bool UserLogic::save()
{
    const auto warn = [&](const QString &text) {
        gui::Desktop::message(text, gui::Buttons::Ok, gui::Icon::Exclamation, caption);
        return false;
    };
    // A new account gets no usable blank password either: its first logon sets one.
    const bool blank = passwordChoice == ResetToBlank || (passwordChoice == DoNothing && !m_existing);
    if (passwordChoice != DoNothing || blank) {
        // One timestamp serves as the stored change date and as the input to passwordCode, so both
        // agree.
        NewPasswordDate = now();
        if (blank) {
            // A blank that must be changed at the next logon, never one to keep.
            const auto code = m_state.session().expiredBlankPasswordCode();
            if (!code.ok())
                return warn(code.errorText());
            NewPasswordCode = code.value;
        } else {
            // Both entries are trimmed and lower-cased before comparing and encoding, so "Secret "
            // and "secret" verify against each other and give the same code.
            const QString first = newPassword.trimmed().toLower();
            const QString second = verifyPassword.trimmed().toLower();
            if (first != second)
                return warn(QStringLiteral("Password does not verify, please try again"));
            if (first.isEmpty())
                return warn(QStringLiteral("A new password can not be blank; choose \"Reset password to blank\" "
                                           "to have the user choose one at the next logon"));
            const auto code = m_state.session().passwordCode(first, NewPasswordDate.toDouble());
            if (!code.ok() || code.value.isEmpty())
                return warn(code.errorText());
            NewPasswordCode = code.value;
        }
    }
    // The store would cut such a name or refuse it with a driver's error.
    if (hasControlCharacter(fields.value(QStringLiteral("Name"))))
        return warn(QStringLiteral("A user name cannot hold a control character (a line break, a tab, ...); "
                                   "choose another name"));
    if (nameTakenByAnother())
        return warn(QStringLiteral("The user name '%1' is already used by another account; choose another name")
                        .arg(fields.value(QStringLiteral("Name"))));
    Saved = true;
    hide();
    return true;
}

void UserLogic::cancel()
{
    Saved = false;
    hide();
}

void UserLogic::hide()
{
    hidden = true;
    if (m_view)
        m_view->refresh();
}

// Blocks in runModal until the view returns. Without a view it returns at once with Saved false,
// so Modify and AddNew write nothing. hidden ends true however the view closed.
void UserLogic::show()
{
    Saved = false;
    hidden = false;
    if (m_view) {
        m_view->refresh();
        m_view->runModal();
    }
    hidden = true;
}

void UserLogic::prepareModify()
{
    // The caption reads the name from the row itself, because fields are only loaded by ShowData
    // afterwards.
    QString name;
    if (m_state.usersTable)
        session::trapped([&] { name = fieldText(m_state.usersTable->value(QStringLiteral("Name"))); });
    caption = QStringLiteral("Modifying user ") + name;
    // Each account opens on its Account page, where its name is, not on the page left open for another.
    selectTab(1);
    preparePassword();
    ShowData(true);
}

void UserLogic::prepareAddNew()
{
    caption = QStringLiteral("Adding new user");
    selectTab(1);
    preparePassword();
    ShowData(false);
}

// SaveData writes into the current row of usersTable, the same row ShowData read.
bool UserLogic::Modify()
{
    prepareModify();
    show();
    if (!Saved)
        return false;
    SaveData();
    return true;
}

// The fresh table is opened and a UserID drawn only after the person saved, so cancelling touches
// no table. usersTable is switched to the fresh table before addNew so that SaveData writes the
// new row.
bool UserLogic::AddNew()
{
    prepareAddNew();
    show();
    if (!Saved)
        return false;
    auto fresh = m_state.getTable(kUsers);
    if (!fresh->isOpen()) {
        gui::Desktop::message(QStringLiteral("The table Users could not be read; the new user was not added"),
                              gui::Buttons::Ok, gui::Icon::Critical, AdminState::productName());
        return false;
    }
    const auto id = m_state.session().getUniqueID(m_state.ThisDatabase, QStringLiteral("UserID"));
    if (id.failed() || id.value <= 0) {
        gui::Desktop::message(QStringLiteral("No new UserID could be drawn; the new user was not added\r\n")
                                  + id.description,
                              gui::Buttons::Ok, gui::Icon::Critical, AdminState::productName());
        return false;
    }
    // From here on, the shared usersTable refers to the fresh table, even when addNew then fails.
    m_state.usersTable = fresh;
    if (session::trapped([&] {
            fresh->addNew();
            fresh->setValue(QStringLiteral("UserID"), Variant(id.value));
        }).failed()) {
        return false;
    }
    fields[QStringLiteral("UserID")] = QString::number(id.value);
    SaveData();
    return true;
}

// Sets each column under its own trap, so a refused column does not stop the others, then commits
// with a single update at the end.
void UserLogic::SaveData()
{
    if (!m_state.usersTable)
        return;
    Recordset &rs = *m_state.usersTable;
    const auto set = [&](const QString &name, const Variant &value) {
        session::trapped([&] { rs.setValue(name, value); });
    };
    for (const QString &name : textFields()) {
        QString text = fields.value(name);
        // For example, a 300-character address loses its last 45 characters.
        if (name == u"Address")
            text = text.left(255);
        set(name, Variant(text));
    }
    // A number that does not parse leaves the stored column as it was.
    for (const QString &name : numberFields()) {
        bool ok = false;
        const qint32 n = fields.value(name).toInt(&ok);
        if (ok)
            set(name, Variant(n));
    }
    {
        bool ok = false;
        const qint32 failures = fields.value(QStringLiteral("LogonFailCount")).toInt(&ok);
        if (ok)
            set(QStringLiteral("LogonFailCount"), Variant(qint16(failures)));
    }
    set(QStringLiteral("Security"), Variant(security));
    set(QStringLiteral("Active"), Variant(qint16(active ? 1 : 0)));
    set(QStringLiteral("ExpiryDate"), Variant(expires ? expiryDate : Date()));
    // Password columns change only for a made choice or a new account; for a new account, save has
    // always produced a code.
    if (passwordChoice != DoNothing || !m_existing) {
        set(QStringLiteral("Password"), Variant(NewPasswordCode));
        set(QStringLiteral("PasswordChangeDate"), Variant(NewPasswordDate));
    }
    const Date stamp = now();
    set(QStringLiteral("UpdatedBy"), Variant(m_state.ThisUserName));
    set(QStringLiteral("UpdatedDate"), Variant(stamp));
    // Creation stamps are written only when empty, so the first save sets them and later saves
    // keep them; they share one stamp with UpdatedDate.
    Variant createdBy, createdDate;
    session::trapped([&] {
        createdBy = rs.value(QStringLiteral("CreatedBy"));
        createdDate = rs.value(QStringLiteral("CreatedDate"));
    });
    if (missing(createdBy) || cstr(createdBy).isEmpty())
        set(QStringLiteral("CreatedBy"), Variant(m_state.ThisUserName));
    if (missing(createdDate))
        set(QStringLiteral("CreatedDate"), Variant(stamp));
    session::trapped([&] { rs.update(); });
}

} // namespace hv::admin
