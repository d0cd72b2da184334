#pragma once

#include "tools/configure/configurelogic.h"

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabBar;

namespace hv::configure {

// The wizard of the configuration program: four steps in one window, the
// buttons below them, and the apply report on the last step. Its position
// lives under "HVcorvenaConfigure"; the run-as password is never kept.
class ConfigureWindow : public QDialog, public ConfigureView
{
public:
    explicit ConfigureWindow(ConfigureLogic::Places places = ConfigureLogic::Places::installed(),
                             QWidget *parent = nullptr);
    ~ConfigureWindow() override;

    ConfigureLogic &logic() { return m_logic; }
    // False when the utility component could not be made: the person was
    // told and the program ends.
    bool loaded() const { return m_logic.loaded(); }

    void nextStep();
    void previousStep();
    void apply();

    QSize sizeHint() const override { return {640, 470}; }

    void reportChanged(const QString &report) override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    QGroupBox *makeFrame(int step);
    void showState();
    void loadSettings();
    void saveSettings();

    ConfigureLogic m_logic;
    QTabBar *m_tabs;
    QStackedWidget *m_frames;
    QRadioButton *m_client;
    QRadioButton *m_server;
    QStackedWidget *m_accountPlace;
    QGroupBox *m_account;
    QLabel *m_already;
    QLineEdit *m_username;
    QLineEdit *m_password;
    QPlainTextEdit *m_beenDone;
    QPushButton *m_previous;
    QPushButton *m_next;
    QPushButton *m_cancel;
    QPushButton *m_apply;
    bool m_saved = false;
};

} // namespace hv::configure
