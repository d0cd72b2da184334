#include "app/shell/programstate.h"

#include "app/session/offthread.h"
#include "app/session/result.h"
#include "platform/gui/desktop.h"
#include "platform/values/conversion.h"

#include <limits>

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
    return session::trapped([&] { return cstr(ThisUserName); }).value;
}

qint32 ProgramState::securityLevel() const
{
    const auto level = session::trapped(
        [&] { return ThisUserSecurity.isEmpty() || ThisUserSecurity.isNull() ? 0 : clng(ThisUserSecurity); });
    return level.failed() ? 0 : level.value;
}

Variant ProgramState::userField(const QString &name) const
{
    if (!ThisUserRecord)
        return {};
    return session::trapped([&] { return ThisUserRecord->value(name); }).value;
}

void ProgramState::takeUserRecord()
{
    if (!ThisUserRecord)
        return;
    // Each field on its own: one that cannot be read leaves the others taken.
    if (const auto id = session::trapped([&] { return clng(ThisUserRecord->value(QStringLiteral("UserID"))); });
        !id.failed())
        ThisUserID = id.value;
    if (const auto name = session::trapped([&] { return ThisUserRecord->value(QStringLiteral("Name")); }); !name.failed())
        ThisUserName = name.value;
    if (const auto security = session::trapped([&] { return ThisUserRecord->value(QStringLiteral("Security")); });
        !security.failed())
        ThisUserSecurity = security.value;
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
        const qint32 value = m_settings.readNumber(section, QString::fromLatin1(key), fallback);
        target = value >= std::numeric_limits<qint16>::min() && value <= std::numeric_limits<qint16>::max()
                     ? static_cast<qint16>(value)
                     : fallback;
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
    // The lists are read first, on a thread of their own through an object
    // made there, while the windows paint: that also loads the components, so
    // that making the program's own object below costs the window nothing.
    const QString server = ThisServer, database = ThisDatabase, user = MyName();
    const auto lists = session::whileEventsRun([&] { return session::Session::readCodeLists(server, database, user); });
    // The program's own object is made on this thread: the component keeps
    // its working state per thread.
    const auto created = m_session.createBusinessObject(ThisServer);
    if (created.failed()) {
        tell(creationFailureText(ThisServer, created.error, created.description), parent);
        return false;
    }
    m_session.init(ThisDatabase, MyName());
    const QStringList &tables = session::CodeLists::tableNames();
    for (qsizetype i = 0; i < tables.size() && i < lists.size(); ++i)
        acceptList(tables.at(i), lists.at(i), parent);
    return true;
}

bool ProgramState::SetupList(const QString &table, QWidget *parent)
{
    return acceptList(table, m_session.getListForRead(ThisDatabase, table), parent);
}

bool ProgramState::acceptList(const QString &table, const session::Result<std::shared_ptr<Recordset>> &read,
                              QWidget *parent)
{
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
