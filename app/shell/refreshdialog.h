#pragma once

#include "records/projectsummaryrecord.h"
#include "records/recordarray.h"

#include <QDialog>

#include <functional>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace hv::shell {

// "Refresh project from schedule" (frmRefresh): refreshes projects one after
// the other, with progress and a report line each; a click on either button
// while it runs stops it before the next project.
class RefreshDialog : public QDialog
{
    Q_OBJECT
public:
    enum State { Ready = 0, Running = 1, InterruptRequested = 2, Finished = 3 };
    // Refreshes one project and returns how it went ("Refreshed project OK" or the failure).
    using Refresher = std::function<QString(qint32 ProjectID)>;

    explicit RefreshDialog(Refresher refresher, QWidget *parent = nullptr);

    // Prepares the dialog for the projects (elements 1..N) and shows it modally.
    void Execute(const RecordArray<ProjectSummaryRecord> &TheseProjects);
    // Execute without the modal run.
    void prepare(const RecordArray<ProjectSummaryRecord> &TheseProjects);

    int RefreshState() const { return m_state; }
    qint32 done() const { return m_done; }
    QString report() const;
    // The two buttons' clicks.
    void actionClicked();
    void cancelClicked();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void RunRefresh();

    Refresher m_refresher;
    RecordArray<ProjectSummaryRecord> m_projects;
    qint32 m_count = 0;
    qint32 m_done = 0;
    int m_state = Ready;
    QGroupBox *m_files;
    QProgressBar *m_progress;
    QLabel *m_projectName;
    QPlainTextEdit *m_report;
    QPushButton *m_action;
    QPushButton *m_cancel;
};

} // namespace hv::shell
