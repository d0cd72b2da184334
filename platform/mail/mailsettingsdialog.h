#pragma once

#include <QDialog>

class QComboBox;
class QFormLayout;
class QLineEdit;
class QSpinBox;

namespace hv::mail {

// The person's SMTP settings of one program: server, port, security, user,
// password and sender address. A program adds rows of its own settings and
// stores them in its own save().
class MailSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit MailSettingsDialog(const QString &application, QWidget *parent = nullptr);

    // Stores the settings; tells the person when they cannot be stored.
    virtual bool save();
    void accept() override;

protected:
    void addRow(const QString &label, QWidget *field);
    // For a program that asks the password when it sends: the row goes, and the stored password stays.
    void leaveOutPassword();

private:
    QString m_application;
    QFormLayout *m_form;
    QLineEdit *m_server;
    QSpinBox *m_port;
    QComboBox *m_security;
    QLineEdit *m_user;
    QLineEdit *m_password;
    QLineEdit *m_sender;
    bool m_withPassword = true;
};

} // namespace hv::mail
