#pragma once

#include "platform/values/variant.h"

#include <QString>

#include <memory>

namespace hv::utility {

class LogonDialogLogic;

// What the logon window does for its decisions.
class LogonDialogView
{
public:
    enum Focus { UsernameBox, PasswordBox, LogonButton };
    virtual ~LogonDialogView();
    virtual void runModal() = 0;
    virtual void closeModal() = 0;
    virtual void refresh() = 0;
    virtual void focus(Focus target) = 0;
};

// The program's window, made on the first showing of a thread's dialog.
std::unique_ptr<LogonDialogView> makeLogonDialog(LogonDialogLogic &logic);

// The decisions of "Logon to the system": the connection the connections
// manager remembers for the product, a user name and password (or the Linux
// user the process runs as), a logon through the thread's logon rules, and
// the user's record, data source and server handed back.
class LogonDialogLogic
{
public:
    enum Command { LogonCommand = 0, CancelCommand = 1, DatabaseCommand = 2 };

    LogonDialogLogic();
    ~LogonDialogLogic();
    static LogonDialogLogic &forThread();
    void setView(LogonDialogView *view) { m_view = view; }

    bool Preferences(const Variant &ProductName, const Variant &CompanyName, const Variant &WindowsLogon,
                     const Variant &AllowChangeDB);
    qint32 ShowDialog(Variant &MyRecordset, QString &DSN, QString &ServerName);

    // A showing's start without the window (tests, gallery).
    void beginShowing();
    void prepare();

    // The window's steps.
    void firstPaint();
    void setUsername(const QString &text) { username = text; }
    void setPassword(const QString &text) { password = text; }
    void command(int index);
    void closedWithCloseBox();

    // Preferences.
    QString productName;
    QString companyName;
    qint32 windowsLogon = 0;
    qint32 allowChangeDB = 0;
    // The connection and the person.
    QString conName;
    QString dsn;
    QString serverName;
    QString username;
    QString password;
    qint32 result = 0;
    QString reason;
    Variant userRecord;

    // What the window shows.
    QString frameCaption;
    QString versionPanel;
    bool boxesEnabled = true;
    bool databaseButtonVisible = false;

private:
    void attempt();
    void changeDatabase();
    LogonDialogView *m_view = nullptr;
    std::unique_ptr<LogonDialogView> m_ownedView;
};

} // namespace hv::utility
