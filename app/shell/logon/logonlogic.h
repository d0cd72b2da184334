#pragma once

#include "app/shell/logon/databaselist.h"

#include "platform/recordset/recordset.h"
#include "platform/values/variant.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace hv::session {
class Session;
}

namespace hv::shell {

// What the logon window shows of the program that uses it.
struct LogonConfig
{
    QString productName = QStringLiteral("HV Corvena"); // across the top; settings application of WindowsLogon
    QString programTitle = QStringLiteral("Corvena");   // titles of the messages
    QString version;                                    // "major.minor.revision"
    QString companyName = QStringLiteral("Halvenor");
    QString helpPage = QStringLiteral("logon.html");
};

// The logon window's decisions, for its three pages: the logon attempt and
// its LogonResult dispatch, page switching, the Windows-logon mode, the
// password change with its minimum length, and the error report all pages
// use. Messages go through the desktop seam; the view shows the fields below
// after every call.
class LogonLogic
{
public:
    enum class Page { None, Logon, Database, Change };
    // The box that gets the focus (and, with selectFocus, its text selected).
    enum class Focus { None, LogonButton, Username, Password, Description, Old, New, Verify };

    static constexpr qint32 LogonOK = -1;
    static constexpr qint32 LogonFailed = 0;
    static constexpr qint32 LogonPasswordExpired = -2;
    static constexpr qint32 PasswordInvalid = -3;
    static constexpr qint32 PasswordUsedBefore = -4;

    LogonLogic(session::Session &session, LogonConfig config, DatabaseList::SourceCheck sourceExists = {});

    const LogonConfig &config() const { return m_config; }
    DatabaseList &databases() { return m_databases; }
    const DatabaseList &databases() const { return m_databases; }
    void setMessageParent(QWidget *parent) { m_parent = parent; }

    // Window load: entry 01 into slot 1, the panels.
    void load();
    // TryToLogon before the modal show; TryToChangeMyPassword likewise.
    void beginLogon();
    void beginChange(const std::shared_ptr<Recordset> &userRecord);
    // The first paint after a show chooses the page; true when the help page
    // should open once (the database list was found empty).
    bool firstPaint();

    void ShowLogonPage();
    void ShowDatabasePage();
    void ShowChangePage(bool expired);
    // "Save and resume".
    void saveAndResume();
    // A click on the status bar's database panel.
    void databasePanelClicked();

    void DoLogon();
    // Step 7 of the logon: acts on a LogonResult.
    void dispatch(const Variant &result);
    void DoChangePassword();
    // A key was released in one of the change boxes: the button follows the
    // minimum length of the trimmed new and verify texts.
    void changeKeyReleased();
    bool enterInVerify(); // Enter in the verify box: acts as the button when enabled
    void cancel();

    // What TryToLogon hands back once the window is hidden.
    Variant returnValue() const;
    // The logon succeeded (the window hides with a LogonResult to hand back).
    bool succeeded() const { return m_succeeded; }
    std::shared_ptr<Recordset> userRecord() const { return m_userRecord; }
    QString databaseUsed() const { return m_databases.selectedEntry().Name; }
    QString serverUsed() const { return m_databases.selectedEntry().Server; }

    // The text of ReportLogonError.
    static QString logonErrorText(qint32 number, const QString &place, const QString &server,
                                  const QString &description);
    static QString currentUsername();

    // Shown state.
    Page page = Page::None;
    QString caption = QStringLiteral("Logon to the system");
    QString frameLogonCaption;
    QString frameChangeCaption = QStringLiteral("Change your password");
    QString versionPanel;
    QString companyPanel;
    QString username;
    QString password;
    QString changeBoxes[3]; // old, new, verify
    bool credentialsEnabled = true;
    bool changeEnabled = false;
    bool busy = false; // a logon or a password change runs: the window shows that it works
    std::function<void()> busyChanged; // the view shows busy at once, not only after the call
    bool hidden = true;
    Focus focus = Focus::None;
    bool selectFocus = false;

    // Window state.
    Variant status = Variant(LogonFailed);
    bool logonMode = false;
    bool databasePanelAllowed = false;
    bool firstPaintDone = false;
    qint32 windowsLogon = 0;

private:
    void SetupLogonMode();
    void setBusy(bool working);
    void LogonSucceeded();
    void LogonRefused();
    void LogonWithWarning(qint32 failures);
    void PasswordHasExpired();
    void ReportLogonError(qint32 number, const QString &description, const QString &place, const QString &server);
    void changeFailed(qint32 number, const QString &description, const QString &server);
    void hide();
    void selectText(Focus box);
    qint32 minimumLength() const;
    qint32 requiredLength() const;
    void emptyPasswords();

    session::Session &m_session;
    LogonConfig m_config;
    DatabaseList m_databases;
    QWidget *m_parent = nullptr;
    std::shared_ptr<Recordset> m_userRecord;
    bool m_loaded = false;
    bool m_expired = false;
    bool m_succeeded = false;
};

} // namespace hv::shell
