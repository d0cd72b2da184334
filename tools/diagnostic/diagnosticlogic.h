#pragma once

#include "platform/mail/mailsettings.h"

#include <QDateTime>
#include <QString>

#include <initializer_list>
#include <memory>
#include <optional>

namespace hv {
class Recordset;
class VariantObject;
} // namespace hv

namespace hv::logon {
class LogonBusiness;
}

namespace hv::diagnostic {

// What the run needs of its window: the report box and a repaint.
class DiagnosticView
{
public:
    virtual ~DiagnosticView() = default;
    // The report changed: show it whole, the latest line in view.
    virtual void reportChanged(const QString &report) = 0;
    // Lets the window repaint while a run goes on.
    virtual void yield() = 0;
    // The mail password for the user's SMTP account; nothing when cancelled.
    virtual std::optional<QString> askMailPassword(const QString &account) = 0;
    // Lets the person set the mail server and the support address; true when they were stored.
    virtual bool editMailSettings() = 0;
};

// The run of the diagnostic program: checks the logon and project tiers on a
// server and writes every step into a text report with a PASS/FAIL verdict.
class DiagnosticLogic
{
public:
    static constexpr const char *SettingsApp = "HVdiagnostic";

    explicit DiagnosticLogic(DiagnosticView *view = nullptr) : m_view(view) {}

    // False when the data source name is blank (the person is told) or a run
    // is already going on; the report is then unchanged.
    bool RunDiagnostic(const QString &dsn, const QString &server);

    void AddText(const QString &text, int newLines = 1);
    void ShowTable(const QString &tableName, bool showRecords = true);

    const QString &report() const { return m_report; }
    bool running() const { return m_running; }
    bool allPassed() const { return m_allPassed; }

    // "Post results": mails the report to the support address through the
    // user's SMTP settings, which the person is asked for first when they are
    // not set up. Nothing happens with an empty report or during a run. The
    // mail password is asked at the first send and kept in memory.
    bool PostResults();
    // "Diagnostic results from " and the organisation; without one, the user
    // and the computer, so that support can tell the mails apart.
    static QString mailSubject(const QString &organisation, const QString &user, const QString &computer);

    // Settings of the program (section "Mail" besides the mail layer's own).
    static QString supportAddress();
    static void setSupportAddress(const QString &address);
    // Whether a report can be mailed: the mail server and the sender are set.
    static bool mailSetUp();
    static QString organisationName();

private:
    void CheckLogonTier();
    void CheckProjectTier();
    void CheckEventsTable();
    void CheckOptionsTable();
    void CheckUsersTable();
    void CheckProjectsTable();
    void CheckLogon();
    void errorLine();
    void yield();
    void noteAdministratorPassword();
    void noteUnregistered(std::initializer_list<const char *> progIds);
    template<class Member>
    void checkTable(const QString &heading, int breaks, Member member, const QString &success,
                    const QString &failure, const QString &table, bool showRecords);

    DiagnosticView *m_view;
    QString m_report;
    QString m_dsn;
    QString m_server;
    std::shared_ptr<logon::LogonBusiness> m_logon;
    std::shared_ptr<VariantObject> m_project;
    std::shared_ptr<VariantObject> m_data;
    std::shared_ptr<Recordset> m_table;
    int m_indent = 0;
    bool m_allPassed = true;
    bool m_running = false;
    bool m_adminHasPassword = false;
    QString m_mailPassword; // asked once, never stored
    bool m_mailPasswordKnown = false;
};

} // namespace hv::diagnostic
