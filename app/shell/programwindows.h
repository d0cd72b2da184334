#pragma once

#include "app/reports/reportwindowcontext.h"
#include "app/reports/analysescontext.h"
#include "app/shell/projectlistwindow.h"

#include <QPointer>

#include <functional>
#include <memory>

#include <QMdiSubWindow>

namespace hv::reports {
class WizardDialog;
class ReportWindow;
}

namespace hv::shell {

class OptionsDialog;
class MainWindow;
class ProgramState;

// The one place where the program state becomes the context of the report,
// wizard and analyses windows: they all get the session's one business object.
reports::AnalysesContext makeReportsContext(ProgramState &state);
void fillReportContext(ProgramState &state, reports::ReportWindowContext &context);

// The windows of the main program that the shell opens: the project list
// (the "Summary" command and the first activation), the options dialog (the
// "Setup" command), and the report, wizard and analyses windows the list's
// commands call.
class ProgramWindows
{
public:
    ProgramWindows(ProgramState &state, MainWindow &main);
    ~ProgramWindows();

    // The project window's members, wired by the program when it exists.
    std::function<void()> newProject;
    std::function<void(qint32 ProjectID, bool CanEdit)> editProject;
    // The program's folder and people pickers for the wizard.
    std::function<void(QString &)> selectFolder;
    std::function<void(QString &)> selectPeople;

    // Attaches the commands and the first activation to the main window.
    void install();
    // Shows the list, loading it at its first showing.
    ProjectListWindow &showSummary();
    ProjectListWindow *summary() const { return m_summary; }
    // Opens the options dialog modally and re-applies the options to the list.
    void showOptions();
    // Loads the report window hidden (start-up).
    reports::ReportWindow &reportWindow();
    // The document editor of the report window (the project window's).
    void setDocumentEditor(reports::DocumentEditor *editor) { m_reportContext.documentEditor = editor; }

private:
    ProgramState &m_state;
    MainWindow &m_main;
    reports::ReportWindowContext m_reportContext;
    std::unique_ptr<reports::ReportWindow> m_reportWindow;
    std::unique_ptr<reports::WizardDialog> m_wizard;
    std::unique_ptr<OptionsDialog> m_options;
    QPointer<ProjectListWindow> m_summary;
    QPointer<QMdiSubWindow> m_summaryWindow;
};

} // namespace hv::shell
