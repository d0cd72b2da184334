/*
 * Keeps the logon window's state and decisions apart from its widgets. ShowDialog loads the
 * product's last connection from the thread's connections manager, sets captions and switches
 * through prepare, makes the window on first use and runs it modally. The window feeds typed text
 * in through setUsername and setPassword, and its buttons through command. A logon attempt opens
 * LogonDB on the current DSN and server and closes the window only on success; the user record,
 * DSN and server are then handed back and the connection saved, and otherwise they are emptied.
 */
#include "utility/logon/logondialoglogic.h"

#include "platform/gui/desktop.h"
#include "platform/values/conversion.h"
#include "platform/values/error.h"
#include "utility/callertext.h"
#include "utility/computer/computerinfo.h"
#include "utility/connections/connectionsmanager.h"
#include "utility/generalutility.h"
#include "utility/logon/logondb.h"

#include <QCoreApplication>

namespace hv::utility {

namespace {

// A switch that does not convert leaves its item as it was.
void takeSwitch(const Variant &value, qint32 &item)
{
    // A missing argument leaves the stored switch unchanged; if the conversion fails inside
    // tryStep, the error is cleared and the old value is kept.
    if (value.isMissing())
        return;
    qint32 number = 0;
    if (tryStep([&] { number = clng(value); }))
        item = number;
    else
        clearError();
}

void takeText(const Variant &value, QString &item)
{
    if (value.isMissing())
        return;
    QString text;
    if (tryStep([&] { text = cstr(value); }))
        item = text;
    else
        clearError();
}

} // namespace

LogonDialogView::~LogonDialogView() = default;

LogonDialogLogic::LogonDialogLogic() = default;
// forThread's thread_local instance may outlive the application object at program exit; releasing
// the view then leaves the window undeleted.
LogonDialogLogic::~LogonDialogLogic()
{
    // After the application object a window can no longer be deleted.
    if (!QCoreApplication::instance())
        (void)m_ownedView.release();
}

LogonDialogLogic &LogonDialogLogic::forThread()
{
    // One logic per thread, made on the first call and destroyed when that thread exits.
    thread_local LogonDialogLogic logic;
    return logic;
}

bool LogonDialogLogic::Preferences(const Variant &ProductName, const Variant &CompanyName, const Variant &WindowsLogon,
                                   const Variant &AllowChangeDB)
{
    takeText(ProductName, productName);
    takeText(CompanyName, companyName);
    takeSwitch(WindowsLogon, windowsLogon);
    takeSwitch(AllowChangeDB, allowChangeDB);
    // Returns false whether or not the values converted.
    return false;
}

void LogonDialogLogic::beginShowing()
{
    // Clears the previous showing's outcome, so a cancelled showing never hands back an earlier
    // user.
    result = 0;
    userRecord = Variant::nothing();
    Variant con, source, server, user;
    ConnectionsManager::forThread().GetLastConnection(Variant(productName), con, source, server, user);
    conName = callerText(con);
    dsn = callerText(source);
    serverName = callerText(server);
    username = callerText(user);
    if (username.isEmpty())
        username = computer::username();
    prepare();
}

void LogonDialogLogic::prepare()
{
    // prepare also runs after a database change, so a typed password is cleared then too.
    password.clear();
    if (windowsLogon != 0) {
        username = computer::username();
        boxesEnabled = false;
        frameCaption = QStringLiteral("Logon using your windows username");
    } else {
        boxesEnabled = true;
        frameCaption = QStringLiteral("Enter your user name and password to logon");
    }
    versionPanel = QStringLiteral("v") + versionText(libraryVersion());
    databaseButtonVisible = allowChangeDB != 0;
    if (m_view)
        m_view->refresh();
}

qint32 LogonDialogLogic::ShowDialog(Variant &MyRecordset, QString &DSN, QString &ServerName)
{
    beginShowing();
    if (!m_view) {
        m_ownedView = makeLogonDialog(*this);
        m_view = m_ownedView.get();
    }
    m_view->refresh();
    firstPaint();
    m_view->runModal();
    // attempt sets result to -1 only on a successful logon; cancel, the close box and failures all
    // leave it at 0.
    if (result != 0) {
        MyRecordset = userRecord;
        DSN = dsn;
        ServerName = serverName;
        ConnectionsManager::forThread().SaveLastConnection(Variant(username));
    } else {
        MyRecordset = Variant::nothing();
        DSN.clear();
        ServerName.clear();
    }
    return result;
}

void LogonDialogLogic::firstPaint()
{
    if (!m_view)
        return;
    // Example: with the switch off and a remembered user 'ann', focus goes to the password box;
    // with no name, it goes to the name box.
    if (windowsLogon != 0)
        m_view->focus(LogonDialogView::LogonButton);
    else
        m_view->focus(username.isEmpty() ? LogonDialogView::UsernameBox : LogonDialogView::PasswordBox);
}

// Indices follow the Command enum, and any other index is ignored; a failed logon keeps the window
// open.
void LogonDialogLogic::command(int index)
{
    switch (index) {
    case LogonCommand:
        attempt();
        break;
    case CancelCommand:
        result = 0;
        if (m_view)
            m_view->closeModal();
        break;
    case DatabaseCommand:
        changeDatabase();
        break;
    default:
        break;
    }
}

void LogonDialogLogic::closedWithCloseBox()
{
    result = 0;
}

void LogonDialogLogic::attempt()
{
    gui::BusyPointer busy;
    // Both are trimmed and lower-cased, so '  Ann ' is sent as 'ann'.
    const QString name = username.trimmed().toLower();
    const QString typed = password.trimmed().toLower();
    result = 0;
    Variant record;
    if (LogonDB::Init(dsn, serverName, reason)) {
        // The Linux-user logon trusts the process's own user, not the text in the box.
        const bool ok = windowsLogon != 0 ? LogonDB::AttemptSystemLogon(record, reason)
                                          : LogonDB::AttemptLogon(name, typed, record, reason);
        if (ok) {
            result = -1;
            userRecord = record;
        }
    }
    if (result != 0) {
        // A success can still carry a reason, such as the days left before the password expires,
        // which is shown as a warning.
        if (!reason.isEmpty())
            gui::Desktop::message(QStringLiteral("Warning: ") + reason);
        if (m_view)
            m_view->closeModal();
    } else {
        gui::Desktop::message(QStringLiteral("Logon failed, reason: ") + reason);
    }
}

void LogonDialogLogic::changeDatabase()
{
    Variant con(conName), source(dsn), server(serverName);
    ConnectionsManager::forThread().ShowDialog(Variant(productName), con, source, server);
    conName = callerText(con);
    dsn = callerText(source);
    serverName = callerText(server);
    prepare();
}

} // namespace hv::utility
