/*
 * Builds and opens the main program's windows from the shared ProgramState. install ties the main
 * window's Summary and Setup commands, and its first activation, to showSummary and showOptions.
 * The two context builders copy the database, the user, the options as text and the session's
 * business call into the report and analyses contexts, so every report window works through that
 * one business object. showSummary makes the project list once and wires its hooks to the wizard,
 * refresh, report, Boston and outline windows; later calls only bring the list forward. The report
 * window is likewise made on first use from m_reportContext, which the report hooks refill before
 * each use.
 */
#include "app/shell/programwindows.h"

#include "app/shell/mainwindow.h"
#include "app/shell/optionsdialog.h"
#include "app/shell/programstate.h"
#include "app/shell/refreshdialog.h"
#include "app/shell/projectlistwindow.h"

#include "business/interface/projectbusiness.h"
#include "app/reports/bostondialog.h"
#include "app/reports/wizarddialog.h"
#include "app/reports/outlineexport.h"
#include "app/reports/reportwindow.h"
#include "app/reports/reportwindowlogic.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace hv::shell {

namespace {

// Turns the seven options into the key-to-text table the contexts take: the whole-number options
// become decimal text (CrystalExportFormat 31 gives "31"), and the three display flags pass
// through as stored.
QHash<QString, QString> optionTexts(const OptionValues &o)
{
    return {{"DefaultMinuteFlag", QString::number(o.DefaultMinuteFlag)},
            {"MyDateFormat", o.MyDateFormat},
            {"DisplayGridlines", o.DisplayGridlines},
            {"DisplayFlatStyle", o.DisplayFlatStyle},
            {"DisplayClickOnce", o.DisplayClickOnce},
            {"CrystalExportFormat", QString::number(o.CrystalExportFormat)},
            {"AutoSaveReports", QString::number(o.AutoSaveReports)}};
}

} // namespace

reports::AnalysesContext makeReportsContext(ProgramState &state)
{
    reports::AnalysesContext context;
    context.database = state.ThisDatabase;
    context.userID = state.ThisUserID;
    context.userName = state.MyName();
    context.userOptions = optionTexts(state.UserOptions);
    context.business = state.session().businessCall();
    return context;
}

void fillReportContext(ProgramState &state, reports::ReportWindowContext &context)
{
    context.database = state.ThisDatabase;
    context.userId = state.ThisUserID;
    context.userName = state.MyName();
    context.canEditEverything = state.CanEditEverything;
    // Cleared first because m_reportContext is refilled many times; a key no longer produced would
    // otherwise linger from an earlier fill.
    context.options.clear();
    const auto texts = optionTexts(state.UserOptions);
    for (auto it = texts.begin(); it != texts.end(); ++it)
        context.options.insert(it.key(), it.value());
    context.business = state.session().businessCall();
    context.documentStatuses = state.codeLists().list(QStringLiteral("ListDocumentStatus"));
}

ProgramWindows::ProgramWindows(ProgramState &state, MainWindow &main) : m_state(state), m_main(main)
{
}

ProgramWindows::~ProgramWindows() = default;

void ProgramWindows::install()
{
    m_main.setCommand(MainWindow::Command::Summary, [this] { showSummary(); });
    m_main.setCommand(MainWindow::Command::Setup, [this] { showOptions(); });
    m_main.setFirstActivation([this] { showSummary(); });
}

reports::ReportWindow &ProgramWindows::reportWindow()
{
    // The window is built from m_reportContext, so the context is filled before the window is
    // made.
    if (!m_reportWindow) {
        fillReportContext(m_state, m_reportContext);
        m_reportWindow = std::make_unique<reports::ReportWindow>(m_reportContext, &m_main);
    }
    return *m_reportWindow;
}

ProjectListWindow &ProgramWindows::showSummary()
{
    // m_summary is a QPointer: once closing the frame deletes the list, it reads null and the next
    // call builds and loads a new list.
    if (m_summary) {
        m_main.mdiArea()->setActiveSubWindow(m_summaryWindow);
        m_summaryWindow->showNormal();
        return *m_summary;
    }
    auto *list = new ProjectListWindow(m_state);
    SummaryHooks &h = list->hooks;
    // The hooks look up newProject and editProject when they run, so wiring them after showSummary
    // still takes effect; while they are unset the commands do nothing.
    h.NewProject = [this] {
        if (newProject)
            newProject();
    };
    h.EditProject = [this](qint32 id, bool canEdit) {
        if (editProject)
            editProject(id, canEdit);
    };
    h.WizardExecute = [this, list](const QString &group) {
        auto context = makeReportsContext(m_state);
        context.selectFolder = selectFolder;
        context.selectPeople = selectPeople;
        // Each wizard run replaces m_wizard and destroys the previous dialog; WizardProcessAnswers
        // acts on the latest one and does nothing before the first run.
        m_wizard = std::make_unique<reports::WizardDialog>(context, list);
        return m_wizard->Execute(group, 0);
    };
    h.WizardProcessAnswers = [this](ProjectRecord &project) {
        if (m_wizard)
            m_wizard->ProcessAnswers(project);
    };
    h.RefreshExecute = [this, list](const RecordArray<ProjectSummaryRecord> &projects) {
        RefreshDialog dialog(
            [this](qint32 id) {
                // Each project is refreshed through the session's business object; a failed call
                // yields its error text, which the dialog gets in place of the result for that
                // project.
                const auto text = m_state.session().call([&](business::ProjectBusiness &b) {
                    return b.RefreshProject(m_state.ThisDatabase, Variant(m_state.MyName()), id);
                });
                return text.failed() ? text.errorText() : text.value;
            },
            list);
        dialog.Execute(projects);
    };
    h.ChooseReport = [this](const std::shared_ptr<Recordset> &rs) {
        // Refilled before each use so the report window sees the current options and rights, for
        // example after the options dialog changed them.
        fillReportContext(m_state, m_reportContext);
        reportWindow().logic().ChooseReport(rs);
    };
    h.ViewReport = [this](const std::shared_ptr<Recordset> &rs, const QString &name) {
        fillReportContext(m_state, m_reportContext);
        reportWindow().logic().ViewReport(rs, name);
    };
    h.BostonAnalyse = [this, list](const std::shared_ptr<Recordset> &rs) {
        reports::BostonDialog boston(makeReportsContext(m_state), list);
        return boston.Analyse(Variant(rs));
    };
    h.ExportOutline = [list](const RecordArray<ProjectSummaryRecord> &projects) {
        reports::OutlineExport::ExportOutlineToMSProject(projects, list);
    };
    m_summary = list;
    // The frame takes the list as its widget; with WA_DeleteOnClose, closing it deletes both,
    // which is why the list is tracked by QPointer rather than owned here.
    m_summaryWindow = m_main.mdiArea()->addSubWindow(list);
    m_summaryWindow->setAttribute(Qt::WA_DeleteOnClose);
    m_summaryWindow->setWindowIcon(list->windowIcon());
    const bool placed = m_state.settings().hasStoredPlace(QStringLiteral("Summary"));
    list->load();
    // Loading places the list over the whole frame, unless a place was kept from the last run.
    if (!placed)
        m_summaryWindow->setGeometry(QRect(QPoint(0, 0), m_main.mdiArea()->viewport()->size()));
    m_summaryWindow->show();
    return *list;
}

void ProgramWindows::showOptions()
{
    if (!m_options)
        m_options = std::make_unique<OptionsDialog>(m_state, &m_main);
    // exec returns once a button hides the dialog; the object is kept so a reopen shows its
    // controls as left. The list re-applies its preferences even after Cancel.
    m_options->exec();
    if (m_summary)
        m_summary->SetupPreferences();
}

} // namespace hv::shell
