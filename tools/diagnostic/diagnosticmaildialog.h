#pragma once

#include "platform/mail/mailsettingsdialog.h"

class QLineEdit;

namespace hv::diagnostic {

// The diagnostic's mail settings: the mail server as every program keeps it, and the support address
// that "Post results" sends to. The password is asked when the report is sent, never stored here.
class DiagnosticMailDialog : public mail::MailSettingsDialog
{
    Q_OBJECT
public:
    explicit DiagnosticMailDialog(QWidget *parent = nullptr);

    bool save() override;

private:
    QLineEdit *m_support;
};

} // namespace hv::diagnostic
