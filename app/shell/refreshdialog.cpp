/*
 * Builds the refresh dialog and runs its refresh loop, with the state in m_state moving from Ready
 * through Running (and InterruptRequested) to Finished. The caller first gives the projects
 * through prepare() or Execute(), which copy the array, reset the counters and text, and set
 * Ready. The action button's first click calls RunRefresh(), which walks elements 1..upperBound.
 * For each one it calls the Refresher and appends the returned text to the report. While the loop
 * runs, processEvents() lets either button, Escape or the close box set InterruptRequested, which
 * the loop checks before each project.
 */
#include "app/shell/refreshdialog.h"

#include "platform/gui/desktop.h"
#include "platform/gui/twips.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace hv::shell {

RefreshDialog::RefreshDialog(Refresher refresher, QWidget *parent) : QDialog(parent), m_refresher(std::move(refresher))
{
    setObjectName(QStringLiteral("frmRefresh"));
    setWindowTitle(QStringLiteral("Refresh project from schedule"));
    m_files = new QGroupBox(QStringLiteral("Refreshing file 1 of 1"), this);
    m_files->setObjectName(QStringLiteral("fraFiles"));
    auto *grid = new QGridLayout(m_files);
    auto *progressLabel = new QLabel(QStringLiteral("Progress"), m_files);
    progressLabel->setObjectName(QStringLiteral("Labels0"));
    m_progress = new QProgressBar(m_files);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setTextVisible(false);
    auto *currentLabel = new QLabel(QStringLiteral("Current project"), m_files);
    currentLabel->setObjectName(QStringLiteral("Labels2"));
    m_projectName = new QLabel(m_files);
    m_projectName->setObjectName(QStringLiteral("txtProjectName"));
    // Sizes here are given in twips and turned into pixels for the screen.
    m_projectName->setMinimumWidth(gui::twipsToPixels(5535));
    grid->addWidget(progressLabel, 0, 0);
    grid->addWidget(m_progress, 0, 1);
    grid->addWidget(currentLabel, 1, 0);
    grid->addWidget(m_projectName, 1, 1);

    auto *reportFrame = new QGroupBox(QStringLiteral("Report on progress"), this);
    reportFrame->setObjectName(QStringLiteral("Frames0"));
    auto *reportLayout = new QVBoxLayout(reportFrame);
    m_report = new QPlainTextEdit(reportFrame);
    m_report->setObjectName(QStringLiteral("txtReport"));
    m_report->setReadOnly(true);
    m_report->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_report->setMinimumHeight(gui::twipsToPixels(2715));
    reportLayout->addWidget(m_report);

    QFont big(QStringLiteral("Arial"), 12);
    big.setBold(true);
    m_action = new QPushButton(QStringLiteral("Refresh complete.   OK"), this);
    m_action->setObjectName(QStringLiteral("cmdAction0"));
    m_action->setFont(big);
    m_action->setMinimumHeight(gui::twipsToPixels(555));
    m_action->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cmdAction1"));
    m_cancel->setFont(big);
    m_cancel->setMinimumHeight(gui::twipsToPixels(555));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_action, 3);
    buttons->addWidget(m_cancel, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_files);
    layout->addWidget(reportFrame, 1);
    layout->addLayout(buttons);
    connect(m_action, &QPushButton::clicked, this, &RefreshDialog::actionClicked);
    connect(m_cancel, &QPushButton::clicked, this, &RefreshDialog::cancelClicked);
    resize(gui::twipsToPixels(7050), gui::twipsToPixels(5100));
}

void RefreshDialog::prepare(const RecordArray<ProjectSummaryRecord> &TheseProjects)
{
    m_projects = TheseProjects;
    // The array's elements run from 1 to upperBound, so upperBound is also the number of projects.
    m_count = m_projects.upperBound();
    m_done = 0;
    m_files->setTitle(QStringLiteral("Refreshed 0 of %1 projects").arg(m_count));
    m_action->setText(QStringLiteral("Start project refresh"));
    m_state = Ready;
    // With no projects the range would be 0..0, which QProgressBar shows as a busy indicator; this
    // case gives 0..1 at value 0 instead.
    m_progress->setRange(0, std::max(m_count, 1));
    m_progress->setValue(0);
    m_report->clear();
    m_projectName->clear();
}

void RefreshDialog::Execute(const RecordArray<ProjectSummaryRecord> &TheseProjects)
{
    prepare(TheseProjects);
    exec();
}

QString RefreshDialog::report() const
{
    return m_report->toPlainText();
}

void RefreshDialog::actionClicked()
{
    // The action button means something different in each state: start when Ready, ask for a stop
    // while Running, close with accept() once Finished. A second click while InterruptRequested
    // does nothing.
    switch (m_state) {
    case Ready:
        RunRefresh();
        break;
    case Running:
        m_state = InterruptRequested;
        break;
    case Finished:
        accept();
        break;
    default:
        break;
    }
}

void RefreshDialog::cancelClicked()
{
    // Cancel closes only when no refresh is running. During a run it only asks for a stop, so the
    // loop ends after the current project and the dialog stays open.
    if (m_state == Ready || m_state == Finished)
        reject();
    else if (m_state == Running)
        m_state = InterruptRequested;
}

void RefreshDialog::RunRefresh()
{
    m_action->setText(QStringLiteral("Interrupt refresh"));
    m_state = Running;
    m_done = 0;
    // m_done counts the projects started. When an interrupt comes in during processEvents() below,
    // the current project is still refreshed and counted, and the loop stops at the next pass.
    for (qint32 i = 1; i <= m_count; ++i) {
        if (m_state != Running)
            break;
        ++m_done;
        m_files->setTitle(QStringLiteral("Refreshing project %1 of %2").arg(m_done).arg(m_count));
        m_projectName->setText(m_projects[i].Name);
        // Lets the dialog repaint and a click reach the state before the next project.
        QCoreApplication::processEvents();
        if (m_state != Running && m_state != InterruptRequested)
            break;
        // Without a Refresher each project still gets a report line, with empty text after its
        // name.
        const QString text = m_refresher ? m_refresher(m_projects[i].ProjectID) : QString();
        m_progress->setValue(m_done);
        m_report->moveCursor(QTextCursor::End);
        m_report->insertPlainText(m_projectName->text() + QStringLiteral(": ") + text + QStringLiteral("\n"));
    }
    // A loop that ran to the end leaves Running, which chooses the "complete" text. Any stop
    // request leaves InterruptRequested.
    m_action->setText(m_state == Running ? QStringLiteral("Refresh complete. OK")
                                         : QStringLiteral("Refresh interrupted. OK"));
    m_state = Finished;
}

void RefreshDialog::closeEvent(QCloseEvent *event)
{
    // The close box acts as Cancel: never closes a running refresh.
    if (m_state == Running || m_state == InterruptRequested) {
        m_state = InterruptRequested;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void RefreshDialog::keyPressEvent(QKeyEvent *event)
{
    // Escape goes through cancelClicked() rather than QDialog's default reject(), so it cannot
    // close the dialog while a refresh runs.
    if (event->key() == Qt::Key_Escape) {
        cancelClicked();
        return;
    }
    if (event->key() == Qt::Key_F1) {
        gui::Desktop::current().help(QStringLiteral("projectlist.html"));
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace hv::shell
