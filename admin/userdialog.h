/*
 * Declares the modal editor widget for one user account, the view side of UserLogic. It implements
 * ModalView so the logic can run it modally and ask it to redraw after each change. Text,
 * read-only and number widgets are kept in hashes keyed by field name, matching the field lists
 * UserLogic publishes. The other members are single widgets for the address, security list, active
 * and expiry controls, and password boxes.
 */
#pragma once

#include "admin/userlogic.h"

#include <QDialog>
#include <QHash>

#include <array>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTabBar;

namespace hv::controls {
class DataList;
}

namespace hv::admin {

// The user account editor (frmUser) over its decisions.
class UserDialog : public QDialog, public ModalView
{
    Q_OBJECT
public:
    explicit UserDialog(UserLogic &logic, QWidget *parent = nullptr);
    ~UserDialog() override;

    void runModal() override;
    void refresh() override;

protected:
    void reject() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *accountPage();
    QWidget *passwordPage();
    QWidget *historyPage();
    QWidget *detailsPage();
    QLineEdit *textBox(const QString &field);
    QLabel *readOnly(const QString &field);
    QSpinBox *spinner(const QString &field);

    // Held by reference and not owned, so the UserLogic must outlive the dialog.
    UserLogic &m_logic;
    bool m_refreshing = false;
    QTabBar *m_tabs = nullptr;
    QStackedWidget *m_pages = nullptr;
    QHash<QString, QLineEdit *> m_texts;
    QPlainTextEdit *m_address = nullptr;
    QHash<QString, QLabel *> m_labels;
    QHash<QString, QSpinBox *> m_spinners;
    controls::DataList *m_security = nullptr;
    QCheckBox *m_active = nullptr;
    QCheckBox *m_expires = nullptr;
    QLabel *m_expiryCaption = nullptr;
    QDateEdit *m_picker = nullptr;
    QLabel *m_neverExpires = nullptr;
    std::array<QRadioButton *, 3> m_choices{};
    QLineEdit *m_newPassword = nullptr;
    QLineEdit *m_verify = nullptr;
};

} // namespace hv::admin
