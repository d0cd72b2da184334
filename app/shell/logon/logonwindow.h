#pragma once

#include "app/shell/logon/logonlogic.h"

#include <QDialog>

#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QGroupBox;
class QStatusBar;

namespace hv::shell {

// The modal logon window of the desktop programs: the logon page, the
// database-list page and the change-password page. The decisions live in
// LogonLogic; this shows them and hands the person's input on.
class LogonWindow : public QDialog
{
    Q_OBJECT
public:
    LogonWindow(session::Session &session, LogonConfig config, QWidget *parent = nullptr,
                DatabaseList::SourceCheck sourceExists = {});
    ~LogonWindow() override;

    // The modal logon: the user's row, database and server of the chosen
    // entry, and the LogonResult (LogonFailed after Cancel).
    Variant TryToLogon(std::shared_ptr<Recordset> &MyRecord, QString &DBused, QString &ServerUsed);
    // The modal password change of a logged-on user; returns LogonFailed.
    Variant TryToChangeMyPassword(const std::shared_ptr<Recordset> &MyUserRecord);
    static QString GetCurrentUsername() { return LogonLogic::currentUsername(); }

    LogonLogic &logic() { return m_logic; }
    // Prepares the window as the modal calls do, without running it (tests, gallery).
    void prepareLogon();
    void prepareChange(const std::shared_ptr<Recordset> &userRecord);
    // Shows the decisions' state in the widgets.
    void refresh();
    // Work that runs once after a successful logon, while the window still
    // shows (it reads what the program's first window needs).
    void setAfterLogon(std::function<void()> work) { m_afterLogon = std::move(work); }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    void build();
    QWidget *buildLogonPage();
    QWidget *buildDatabasePage();
    QWidget *buildChangePage();
    QPushButton *makeButton(int index, const QString &caption, const QString &tip);
    QLineEdit *makeBox(const QString &name, bool masked);
    void buttonClicked(int index);
    void applyFocus();
    void refreshList();
    void showWorking(const QString &text);
    void finishShown();

    LogonLogic m_logic;
    QLabel *m_logonLabel = nullptr;
    QGroupBox *m_frameLogon = nullptr;
    QGroupBox *m_frameDb = nullptr;
    QGroupBox *m_frameChange = nullptr;
    QLineEdit *m_username = nullptr;
    QLineEdit *m_password = nullptr;
    std::array<QLineEdit *, 3> m_setup{};
    std::array<QLineEdit *, 3> m_change{};
    QListWidget *m_list = nullptr;
    std::array<QPushButton *, 10> m_buttons{};
    QLabel *m_versionPanel = nullptr;
    QLabel *m_dbPanel = nullptr;
    QLabel *m_companyPanel = nullptr;
    bool m_refreshing = false;
    QStatusBar *m_status = nullptr;
    bool m_working = false;
    std::function<void()> m_afterLogon;
};

} // namespace hv::shell
