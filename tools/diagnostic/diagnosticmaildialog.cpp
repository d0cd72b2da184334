/*
 * Extends the shared mail settings dialog, kept under DiagnosticLogic::SettingsApp, with a field
 * for the support address, stored only when it is a valid mail address.
 */
#include "tools/diagnostic/diagnosticmaildialog.h"

#include "tools/diagnostic/diagnosticlogic.h"

#include "platform/gui/desktop.h"
#include "platform/mail/smtpmailer.h"
#include "platform/settings/settingsstore.h"

#include <QLineEdit>

namespace hv::diagnostic {

DiagnosticMailDialog::DiagnosticMailDialog(QWidget *parent)
    : mail::MailSettingsDialog(QString::fromLatin1(DiagnosticLogic::SettingsApp), parent)
{
    leaveOutPassword();
    m_support = new QLineEdit(DiagnosticLogic::supportAddress(), this);
    m_support->setObjectName(QStringLiteral("txtSupport"));
    m_support->setToolTip(QStringLiteral("Where \"Post results\" sends the diagnostic results"));
    addRow(tr("Su&pport address:"), m_support);
}

bool DiagnosticMailDialog::save()
{
    const QString support = m_support->text().trimmed();
    // Checked first, so a bad address stops the save before any mail setting is written; the
    // support address is stored only after the base save has succeeded.
    if (!mail::SmtpMailer::isAddress(support)) {
        gui::Desktop::message(tr("The support address \"%1\" is not a mail address.").arg(support), gui::Buttons::Ok,
                              gui::Icon::Exclamation, windowTitle(), this);
        return false;
    }
    if (!mail::MailSettingsDialog::save())
        return false;
    DiagnosticLogic::setSupportAddress(support);
    return true;
}

} // namespace hv::diagnostic
