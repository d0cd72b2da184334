#include "app/shell/programstate.h"

#include "platform/gui/desktop.h"
#include "platform/values/conversion.h"

namespace hv::shell {

namespace {

QString title()
{
    return QString::fromLatin1(ProgramState::ProgramTitle);
}

void tell(const QString &text, QWidget *parent)
{
    gui::Desktop::message(text, gui::Buttons::Ok, gui::Icon::None, title(), parent);
}

} // namespace

ProgramState::ProgramState(session::Session &session) : m_session(session), m_settings(title()) {}

QString ProgramState::MyName() const
{
    QString name;
    tryStep([&] { name = cstr(ThisUserName); });
    clearError();
    return name;
}

qint32 ProgramState::securityLevel() const
{
    qint32 level = 0;
    tryStep([&] { level = ThisUserSecurity.isEmpty() || ThisUserSecurity.isNull() ? 0 : clng(ThisUserSecurity); });
    clearError();
    return level;
}

Variant ProgramState::userField(const QString &name) const
{
    Variant value;
    if (ThisUserRecord)
        tryStep([&] { value = ThisUserRecord->value(name); });
    clearError();
    return value;
}

void ProgramState::takeUserRecord()
{
    if (!ThisUserRecord)
        return;
    tryStep([&] { ThisUserID = clng(ThisUserRecord->value(QStringLiteral("UserID"))); });
    tryStep([&] { ThisUserName = ThisUserRecord->value(QStringLiteral("Name")); });
    tryStep([&] { ThisUserSecurity = ThisUserRecord->value(QStringLiteral("Security")); });
    clearError();
}

void ProgramState::OptionsRead()
{
    optionsRead = true;
    const QString section = QStringLiteral("Defaults");
    auto text = [&](const char *key, const Variant &fallback) {
        return m_settings.ReadSetting(section, QString::fromLatin1(key), fallback);
    };
    // A 16-bit option as the value rules convert it; a stored value that
    // does not convert gives the option's default, and reading goes on.
    auto whole = [&](const char *key, qint16 fallback, qint16 &target) {
        qint16 value = fallback;
        if (!tryStep([&] { value = cint(Variant(text(key, Variant(fallback)))); }))
            value = fallback;
        clearError();
        target = value;
    };
    whole("DefaultMinuteFlag", 0, UserOptions.DefaultMinuteFlag);
    UserOptions.MyDateFormat = text("MyDateFormat", Variant(QStringLiteral("ddd, dd-MMM-yyyy")));
    UserOptions.DisplayGridlines = text("DisplayGridlines", Variant(0));
    UserOptions.DisplayFlatStyle = text("DisplayFlatStyle", Variant(1));
    UserOptions.DisplayClickOnce = text("DisplayClickOnce", Variant(0));
    whole("CrystalExportFormat", 31, UserOptions.CrystalExportFormat);
    whole("AutoSaveReports", 0, UserOptions.AutoSaveReports);
}

QString ProgramState::creationFailureText(const QString &server, qint32 number, const QString &description)
{
    const QString reason = number == errnum::CannotCreateObject
                               ? QStringLiteral("Check the dll's are registered or the MTS package is set up correctly.")
                               : QStringLiteral("Unknown.");
    return QStringLiteral("Problem in CreateObject('HVCorvenaBusiness.BusinessRules','") + server + QStringLiteral("')\r\n")
           + QStringLiteral("Returned error %1: %2\r\n").arg(number).arg(description) + QStringLiteral("Reason: ")
           + reason;
}

bool ProgramState::CreateBusinessObjectAndLists(QWidget *parent)
{
    const auto created = m_session.createBusinessObject(ThisServer);
    if (created.failed()) {
        tell(creationFailureText(ThisServer, created.error, created.description), parent);
        return false;
    }
    m_session.init(ThisDatabase, MyName());
    for (const QString &table : session::CodeLists::tableNames())
        SetupList(table, parent);
    return true;
}

bool ProgramState::SetupList(const QString &table, QWidget *parent)
{
    const auto read = m_session.getListForRead(ThisDatabase, table);
    // The list keeps whatever came back, usable or not.
    m_session.codeLists().setList(table, read.value);
    if (read.failed()) {
        tell(QStringLiteral("Setup List  - Error GetListForRead: ") + table + QStringLiteral("\r\n") + read.errorText(),
             parent);
        return false;
    }
    const std::shared_ptr<Recordset> list = read.value;
    if (!list) {
        tell(QStringLiteral("Setup List  - Null list returned: ") + table, parent);
        return false;
    }
    if (!list->isOpen()) {
        tell(QStringLiteral("Setup List  - State not open: ") + table, parent);
        return false;
    }
    if (list->recordCount() == 0) {
        tell(QStringLiteral("Setup List  - No records: ") + table, parent);
        return false;
    }
    const auto first = session::trapped([&] {
        list->moveFirst();
        // A null Name cannot be read as text.
        (void)cstr(list->value(QStringLiteral("Name")));
    });
    if (first.failed()) {
        tell(QStringLiteral("Setup List  - Error reading first record: ") + table + QStringLiteral("\r\n")
                 + first.errorText(),
             parent);
        return false;
    }
    return true;
}

} // namespace hv::shell
