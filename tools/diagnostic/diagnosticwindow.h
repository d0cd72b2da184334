/*
 * Declares a window that is both the Qt widget and the DiagnosticView its own DiagnosticLogic
 * reports to. runDiagnostic and postResults drive the logic, which calls back through
 * reportChanged, yield, askMailPassword and editMailSettings. The accessors let other code fill
 * the input boxes, read the results box or reach the logic directly.
 */
#pragma once

#include "tools/diagnostic/diagnosticlogic.h"

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QGroupBox;

namespace hv::diagnostic {

// The program's one window: data source and server, Diagnose and Post
// results, and the report. Its inputs and geometry live under "HVdiagnostic".
class DiagnosticWindow : public QWidget, public DiagnosticView
{
public:
    explicit DiagnosticWindow(QWidget *parent = nullptr);
    ~DiagnosticWindow() override;

    DiagnosticLogic &logic() { return m_logic; }
    QLineEdit *dsnBox() const { return m_dsn; }
    QLineEdit *serverBox() const { return m_server; }
    QPlainTextEdit *resultsBox() const { return m_results; }

    QSize sizeHint() const override { return {640, 420}; }

    void runDiagnostic();
    void postResults();

    void reportChanged(const QString &report) override;
    void yield() override;
    std::optional<QString> askMailPassword(const QString &account) override;
    bool editMailSettings() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void loadSettings();
    void saveSettings();

    // Built with this window as its view, so the logic's callbacks land in the overrides above;
    // base classes are built before members, so the pointer is usable.
    DiagnosticLogic m_logic{this};
    QLineEdit *m_dsn;
    QLineEdit *m_server;
    QPushButton *m_diagnose;
    QPushButton *m_post;
    QPushButton *m_mailSettings;
    QGroupBox *m_frame;
    QPlainTextEdit *m_results;
    bool m_saved = false;
};

} // namespace hv::diagnostic
