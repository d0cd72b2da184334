#pragma once

#include "platform/mail/mailsettings.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace hv::mail {

// Error numbers of the mail layer: the settings or the message are not
// usable, or the server refused (the transfer's own code follows the base).
namespace mailerr {
inline constexpr int NotConfigured = 32101;
inline constexpr int BadAddress = 32102;
inline constexpr int Attachment = 32103;
inline constexpr int Insecure = 32104;
inline constexpr int TransferBase = 32200; // + the transfer library's code
} // namespace mailerr

struct MailAttachment
{
    QString fileName;    // the file to attach
    QString displayName; // the name the receiver sees; the file's own name when empty
    QString mimeType = QStringLiteral("application/octet-stream");
};

struct MailMessage
{
    QStringList to; // addresses only; each gets its own envelope recipient
    QString subject;
    QString body;
    QList<MailAttachment> attachments;
};

struct MailResult
{
    int error = 0;
    QString text;
    bool ok() const { return error == 0; }
};

// Sends mail over SMTP: STARTTLS or SMTPS with the server's certificate
// checked, one MIME message with a text part and its attachments.
class SmtpMailer
{
public:
    static MailResult send(const MailSettings &settings, const MailMessage &message);

    // A header text on one line: line breaks become spaces, so that no text
    // a user typed can add a header or a recipient.
    static QString headerText(const QString &text);
    // A plain address: local part, "@", domain; no blanks, brackets or controls.
    static bool isAddress(const QString &text);
    // Names and addresses of a list written with ";", "," or line breaks between them.
    static QStringList splitList(const QString &text);
    // "localhost" or a loopback address.
    static bool isLoopback(const QString &server);
    // The MIME type of an attachment by its extension.
    static QString mimeTypeFor(const QString &fileName);
    // The Date: header's value: English day and month, and the zone as a
    // numeric offset ("+0100"), never a zone name.
    static QString dateHeader(const QDateTime &when);
};

} // namespace hv::mail
