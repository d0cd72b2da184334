/*
 * Connects the shell's windows and shared routines to the project window through one
 * DetailsContext that this object owns. The constructor first fills the context's hooks. It then
 * gives ProgramWindows lambdas that open or create the project window and pick folders or people,
 * and gives the template context hooks that forward to the context's document editor. Every lambda
 * captures this or a pointer into the owned context, so none may be called after the wiring is
 * destroyed. The project window is made the first time a lambda asks for it and is then kept in
 * the main window's MDI area.
 */
#include "app/programwiring.h"

#include "app/session/result.h"
#include "app/details/detailscontext.h"
#include "app/details/projectwindow.h"
#include "app/details/templates/templatecontext.h"

#include "business/interface/projectbusiness.h"

#include "app/reports/reportwindow.h"
#include "app/reports/reportwindowlogic.h"
#include "app/shell/mainwindow.h"
#include "app/shell/programstate.h"
#include "app/shell/programwindows.h"
#include "app/shell/refreshdialog.h"
#include "app/shell/routines/documentfiles.h"
#include "app/shell/routines/folderpickerdialog.h"
#include "app/shell/routines/peoplepickerdialog.h"
#include "app/shell/routines/projectroutines.h"
#include "app/shell/projectlistwindow.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace hv::details {

ProgramWiring::ProgramWiring(shell::ProgramState &state, shell::MainWindow &main, shell::ProgramWindows &windows,
                             templates::TemplateContext &templates)
    : m_state(state), m_main(main), m_windows(windows), m_context(std::make_unique<DetailsContext>(state))
{
    // The rights that hold before any project is chosen: what the user's
    // level grants everywhere.
    bool canEdit = false, canRefresh = false;
    shell::GetAccessRights(ProjectSummaryRecord(), canEdit, canRefresh, state.MyName(), state.securityLevel(),
                           state.CanRefreshAll, state.CanEditEverything);

    // The context's hooks are filled here, before any call below can build the project window from
    // that context.
    wireDetailsHooks();

    // Both calls go through projectWindow(), so whichever comes first creates the window.
    m_windows.newProject = [this] { projectWindow().NewProject(); };
    m_windows.editProject = [this](qint32 id, bool canEditProject) { projectWindow().EditProject(id, canEditProject); };
    m_windows.selectFolder = [this](QString &folder) { shell::FolderPickerDialog::Find(folder, &m_main); };
    m_windows.selectPeople = [this](QString &people) {
        shell::PeoplePickerDialog picker(m_state.codeLists().list(QStringLiteral("Users")), &m_main);
        picker.Find(people);
    };
    // The editor belongs to m_context; this pointer and the ones the template hooks capture stay
    // valid only while this wiring lives.
    m_windows.setDocumentEditor(&m_context->documents());

    // The template window edits its documents in the same document editor.
    reports::DocumentEditor *editor = &m_context->documents();
    templates.hooks.newDocument = [editor](qint32 type, qint32 project, qint32 user) {
        // The editor takes the document type as a 16-bit value, so the int from the template
        // window is narrowed here.
        return editor->NewDocument(qint16(type), project, user);
    };
    templates.hooks.editDocument = [editor](DocumentRecord &document, bool canEdit) {
        return editor->EditDocument(document, canEdit);
    };
    templates.hooks.addDocument = [editor](const QString &file, qint32 type, qint32 project, qint32 user, qint32 phase,
                                           qint32 complexity) {
        return editor->AddDocument(file, qint16(type), project, user, phase, complexity);
    };
    templates.hooks.documentStatus = [](const QString &path, DocumentRecord &document) {
        return shell::GetDocumentStatus(path, document);
    };
    templates.hooks.statusImageKey = [](qint32 status) { return shell::GetDocStatusImageKey(status); };
    templates.hooks.openFile = [this](const QString &file) { shell::ShellOpenFile(file, &m_main); };

    // Nothing typed in the project window is lost when the program ends.
    m_main.setCloseGuard([this] { return !m_details || m_details->queryProgramEnd(); });
}

ProgramWiring::~ProgramWiring() = default;

void ProgramWiring::wireDetailsHooks()
{
    DetailsHooks &h = m_context->hooks;
    h.getAccessRights = [this](const ProjectSummaryRecord &project, bool &canEdit, bool &canRefresh) {
        shell::GetAccessRights(project, canEdit, canRefresh, m_state.MyName(), m_state.securityLevel(),
                               m_state.CanRefreshAll, m_state.CanEditEverything);
    };
    h.documentStatus = [](const QString &path, DocumentRecord &record) {
        return shell::GetDocumentStatus(path, record);
    };
    h.convertToUNC = [](const QString &path) {
        // Only the converted path reaches the hook; the local flag handed to ConvertToUNC is
        // dropped.
        bool local = true;
        return shell::ConvertToUNC(path, local);
    };
    h.pickFolder = [this](QString &folder) { shell::FolderPickerDialog::Find(folder, &m_main); };
    h.pickPeople = [this](QString &people) {
        shell::PeoplePickerDialog picker(m_state.codeLists().list(QStringLiteral("Users")), &m_main);
        picker.Find(people);
    };
    h.updateProjectSummary = [this](const ProjectRecord &project) {
        // The list window may not exist; then the change is shown nowhere and no error follows.
        if (auto *list = m_windows.summary())
            list->UpdateProjectSummary(project);
    };
    h.removeProjectFromList = [this](qint32 id) {
        if (auto *list = m_windows.summary())
            list->RemoveProjectFromList(id);
    };
    h.shellOpenFile = [this](const QString &file) { shell::ShellOpenFile(file, &m_main); };
    h.copyTemplatesForProject = [this](ProjectRecord &project) {
        auto business = m_state.session().sharedBusinessObject();
        // Without a shared business object no templates are copied, and the caller is not told.
        if (business)
            shell::CopyTemplatesForProject(project, *business, m_state.ThisDatabase);
    };
    h.refreshProjects = [this](const QList<ProjectSummaryRecord> &projects) {
        RecordArray<ProjectSummaryRecord> array;
        for (int i = 1; i < projects.size(); ++i)
            array.append(projects[i]);
        shell::RefreshDialog dialog(
            [this](qint32 id) {
                // Each project is refreshed through its own business call. A failed call gives its
                // error text as the dialog's message for that project; otherwise the dialog gets
                // the text the business object returned.
                const auto text = m_state.session().call([&](business::ProjectBusiness &b) {
                    return b.RefreshProject(m_state.ThisDatabase, Variant(m_state.MyName()), id);
                });
                return text.failed() ? text.errorText() : text.value;
            },
            &m_main);
        dialog.Execute(array);
    };
    // All three report hooks reach the same report window held by ProgramWindows.
    h.chooseReport = [this](const std::shared_ptr<Recordset> &rs) { m_windows.reportWindow().logic().ChooseReport(rs); };
    h.viewReport = [this](const std::shared_ptr<Recordset> &rs, const QString &name) {
        m_windows.reportWindow().logic().ViewReport(rs, name);
    };
    h.emailReport = [this](const std::shared_ptr<Recordset> &rs, const QString &name, const QString &to) {
        return m_windows.reportWindow().logic().EmailReport(rs, name, to);
    };
    // Called only after every hook above is set.
    m_context->completeHooks();
}

ProjectWindow &ProgramWiring::projectWindow()
{
    // Made on first request from the shared context and added to the MDI area, whose sub-window
    // then owns it.
    if (!m_details) {
        m_details = new ProjectWindow(*m_context);
        QMdiSubWindow *sub = m_main.mdiArea()->addSubWindow(m_details);
        // Without delete-on-close, the sub-window and m_details survive a close. The next call
        // then shows the same window instead of using a deleted pointer.
        sub->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    return *m_details;
}

} // namespace hv::details
