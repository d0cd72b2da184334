/*
 * A Qt dialog serving as the LogonDialogView of a LogonDialogLogic, which keeps the typed text,
 * captions and result and calls runModal, closeModal, refresh and focus on it. The dialog holds
 * the logic by reference, so the logic must outlive it; ShowDialog makes one that the logic owns.
 */
#pragma once

#include "utility/logon/logondialoglogic.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace hv::utility {

// "Logon to the system": shows a LogonDialogLogic and hands the person's input to it.
class LogonDialog : public QDialog, public LogonDialogView
{
    Q_OBJECT
public:
    explicit LogonDialog(LogonDialogLogic &logic, QWidget *parent = nullptr);
    ~LogonDialog() override;

    void runModal() override;
    void closeModal() override;
    void refresh() override;
    void focus(Focus target) override;

protected:
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paintBox(QLineEdit *box, bool focused);

    LogonDialogLogic &m_logic;
    QGroupBox *m_frame = nullptr;
    QLabel *m_product = nullptr;
    QLineEdit *m_username = nullptr;
    QLineEdit *m_password = nullptr;
    QPushButton *m_commands[3] = {};
    QLabel *m_panels[3] = {};
    bool m_closing = false;
};

} // namespace hv::utility
