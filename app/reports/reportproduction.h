#pragma once

#include "app/reports/reportwindowcontext.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace hv {
class Recordset;
}
namespace hv::report {
class Report;
}

namespace hv::reports {

enum class ReportMode { Mail, Choose, View };

// What a mailing came to; the project window stamps "sent" only on success.
struct EmailResult
{
    enum Status { Sent, ReportNotFound, NoRecipients, UnresolvedRecipients, ExportFailed, MailFailed, NotProduced };
    Status status = NotProduced;
    QString text;                 // what went wrong, as told to the person
    QStringList recipients;       // the addresses mailed
    QStringList unresolved;       // names without an address
    QString savedCopy;            // the saved copy's path, when one was written
    qint32 savedDocumentId = 0;   // its new document record; 0 when none was added
    bool sent() const { return status == Sent; }
};

// Turns one report definition into a report: opens it, binds its tables, and
// hands it to the viewer or mails it with an optional saved copy. Every
// message goes through the desktop.
class ReportProduction
{
public:
    explicit ReportProduction(ReportWindowContext &context) : m_context(context) {}

    struct Result
    {
        bool opened = false;
        std::shared_ptr<report::Report> report; // the open report (kept until the next production)
        EmailResult mail;
    };

    // The steps of a production. mode Mail mails to mailList with subject and
    // message; the others only open and bind, for the caller to show.
    Result produce(const QString &fileName, const QString &mailList, ReportMode mode,
                   const std::shared_ptr<Recordset> &projects, const QString &reportName, const QString &subject,
                   const QString &message);

    // The rows bound to a report table of that name.
    std::shared_ptr<Recordset> sourceFor(const QString &tableName, const std::shared_ptr<Recordset> &projects);
    // Tables of the logon database that no report may read.
    static bool isLogonTable(const QString &tableName);

    QString fillMailPlaceholders(const QString &text, const std::shared_ptr<Recordset> &projects,
                                 const QString &reportName) const;
    static QString mailListFromText(const QString &text);

    struct Recipients
    {
        QStringList addresses;
        QStringList unresolved;
    };
    // Addresses stay; other names are looked up among the users (logon name,
    // or first and last name) and replaced by their Email.
    Recipients resolveRecipients(const QString &mailList);

    // "<name> yy-mm-dd.<ext>" reduced to one file-name component.
    static QString savedCopyName(const QString &reportName, const QDate &date, int formatCode);
    static QString safeFileComponent(const QString &text);

    // Called while a report is laid out with rows done and rows in all; false cancels.
    void setProgress(std::function<bool(qint64, qint64)> progress) { m_progress = std::move(progress); }

    // The recordsets bound by name in the last production.
    const QList<std::shared_ptr<Recordset>> &boundByName() const { return m_boundByName; }

private:
    EmailResult mail(report::Report &report, const QString &mailList, const std::shared_ptr<Recordset> &projects,
                     const QString &reportName, const QString &subject, const QString &message);
    void saveCopy(report::Report &report, const std::shared_ptr<Recordset> &projects, const QString &reportName,
                  EmailResult &result);

    ReportWindowContext &m_context;
    std::shared_ptr<Recordset> m_minutes, m_milestones, m_documents;
    QList<std::shared_ptr<Recordset>> m_boundByName;
    std::function<bool(qint64, qint64)> m_progress;
};

} // namespace hv::reports
