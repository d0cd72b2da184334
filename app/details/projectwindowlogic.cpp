// ProjectWindowLogic: opening, saving, fields and access; the lists, documents, milestones and
// commands are in the files beside it.
#include "app/details/projectwindowlogic.h"
#include "app/details/projectwindowlogic_p.h"

#include "app/details/minutedialog.h"
#include "app/reports/reportwindowcontext.h"
#include "app/shell/programstate.h"
#include "business/interface/projectbusiness.h"
#include "platform/gui/desktop.h"
#include "platform/values/conversion.h"
#include "platform/values/error.h"

#include <QFileInfo>
#include <QStandardItemModel>

namespace hv::details {

using namespace pwl;

ProjectWindowView::~ProjectWindowView() = default;

namespace {

// The column count comes from the header list; the model starts with no rows and is owned by
// parent.
QStandardItemModel *makeModel(const QStringList &columns, QObject *parent)
{
    auto *model = new ListModel(0, columns.size(), parent);
    model->setHorizontalHeaderLabels(columns);
    return model;
}

} // namespace

// All three models are parented to this object, so views built on them must not outlive it.
ProjectWindowLogic::ProjectWindowLogic(DetailsContext &context, QObject *parent)
    : QObject(parent),
      m_context(context),
      m_minuteModel(makeModel(minuteColumns(), this)),
      m_documentModel(makeModel(documentColumns(), this)),
      m_milestoneModel(makeModel(milestoneColumns(), this))
{
    m_context.completeHooks();
}

ProjectWindowLogic::~ProjectWindowLogic() = default;

// Built once and shared. The positions in these lists are the column numbers the window's sort
// pairings refer to.
const QStringList &ProjectWindowLogic::minuteColumns()
{
    static const QStringList c{"Name", "Who", "Type", "Done", "Started", "Due by", "Pending", "Flag",
                               "SORT started", "SORT Due by"};
    return c;
}

const QStringList &ProjectWindowLogic::documentColumns()
{
    static const QStringList c{"Name", "Status", "Mandatory", "Description", "Filename"};
    return c;
}

const QStringList &ProjectWindowLogic::milestoneColumns()
{
    static const QStringList c{"Name", "Status", "Base date", "Actual date", "SORT base date", "SORT Actual date"};
    return c;
}

Date ProjectWindowLogic::now() const
{
    return Date::fromDateTime(gui::Desktop::current().now());
}

// now() with its time part dropped, so dates derived from it fall at midnight.
Date ProjectWindowLogic::today() const
{
    return now().datePart();
}

void ProjectWindowLogic::showError(const QString &stepText, qint32 number, const QString &description)
{
    // The step text comes first, then the error on its own line; for example, number 5 and
    // description "x" end with "\r\nError 5: x".
    gui::Desktop::message(stepText + QStringLiteral("\r\nError %1: %2").arg(number).arg(description), gui::Buttons::Ok,
                          gui::Icon::Exclamation, kTitle);
}

// ---------------------------------------------------------------- opening

void ProjectWindowLogic::NewProject()
{
    // Another project replaces the shown one: its unsaved changes are asked about first.
    if (!queryClose(true))
        return;
    // A fresh record is started by the current user with start dates of today and finish dates
    // seven days later. m_loaded is reset to an empty record, which is what the first save checks
    // against.
    m_isNewProject = true;
    m_projectID = 0;
    ProjectRecord fresh;
    const QString user = m_context.userName();
    fresh.Name = QStringLiteral("New project");
    fresh.Manager = fresh.Editors = fresh.CreatedBy = user;
    fresh.CreatedDate = fresh.RepLastSent = fresh.MinutesLastSent = now();
    fresh.BaselineStart = fresh.ActualStart = today();
    fresh.BaselineFinish = fresh.ActualFinish = today().addDays(7);
    m_project = fresh;
    m_loaded = ProjectRecord();
    m_history = {};
    m_minutes = {};
    m_documents = {};
    m_milestones = {};
    DisplayProject();
    if (m_view)
        m_view->showWindow(true);
    // Cleared after the display, so the fresh project counts as unchanged until the user edits it.
    m_changed = false;
}

void ProjectWindowLogic::EditProject(qint32 ProjectID, bool)
{
    // An id of 0 is ignored before anything is asked about or replaced.
    if (ProjectID == 0)
        return;
    if (!queryClose(true))
        return;
    m_projectID = ProjectID;
    m_isNewProject = false;
    LoadProject();
    DisplayProject();
    if (m_view)
        m_view->showWindow(false);
    m_changed = false;
}

// Fetches the project, then history, minutes, documents and milestones, in that order, for
// m_projectID, which must already be set. The project record replaces both m_project and m_loaded,
// so a later save checks against what was loaded here.
void ProjectWindowLogic::LoadProject()
{
    auto &session = m_context.state.session();
    const QString db = m_context.database();
    qint32 id = m_projectID;
    // A failing fetch ends the loading; what was fetched is shown.
    auto project = session.call([&](business::ProjectBusiness &b) { return b.GetProject(db, id); });
    if (project.failed())
        return;
    if (const auto *r = project.value.recordAs<ProjectRecord>())
        m_project = m_loaded = *r;
    auto history = session.call([&](business::ProjectBusiness &b) {
        return RecordArray<HistoryPointRecord>::fromVariant(b.GetHistoryGraphData(db, id));
    });
    if (history.failed())
        return;
    m_history = history.value;
    auto minutes = session.call([&](business::ProjectBusiness &b) {
        return RecordArray<MinuteRecord>::fromVariant(b.GetProjectMinutes(db, id));
    });
    if (minutes.failed())
        return;
    m_minutes = minutes.value;
    auto documents = session.call([&](business::ProjectBusiness &b) {
        return RecordArray<DocumentRecord>::fromVariant(b.GetProjectDocuments(db, id));
    });
    if (documents.failed())
        return;
    m_documents = documents.value;
    auto milestones = session.call([&](business::ProjectBusiness &b) {
        return RecordArray<MilestoneRecord>::fromVariant(b.GetProjectMilestones(db, id));
    });
    if (milestones.failed())
        return;
    m_milestones = milestones.value;
}

void ProjectWindowLogic::DisplayProject()
{
    step([&] {
        if (m_view)
            m_view->showProjectFields(m_project);
    });
    // A record without an id shows "New project"; otherwise the title reads, for example, "Project
    // 42: Bridge".
    emit titleChanged(m_project.ProjectID != 0
                          ? QStringLiteral("Project %1: %2").arg(m_project.ProjectID).arg(m_project.Name)
                          : QStringLiteral("New project"));
    step([&] {
        if (m_view)
            m_view->graphChanged();
    });
    // The rights first: the schedule link enables "Refresh" by them.
    SetupAccess();
    FillMilestoneList();
    FillDocumentList();
    FillMinuteList();
    // This second call runs after the lists are filled and sets the access state again.
    SetupAccess();
}

// ---------------------------------------------------------------- saving

bool ProjectWindowLogic::SaveProject()
{
    // Without edit rights nothing is read back from the window and false is returned.
    if (!m_access.canEdit)
        return false;
    step([&] {
        if (m_view)
            m_view->readProjectFields(m_project);
    });
    auto &session = m_context.state.session();
    const QString db = m_context.database();
    // The row is written only while it still holds what this window loaded;
    // the check and the write are one step of the data tier, so a save that
    // commits in between is asked about, never overwritten.
    ProjectRecord toStore = m_project;
    ProjectRecord asLoaded = m_loaded;
    ProjectRecord stored;
    // Loops until the row is stored or the user gives up. ModifiedDate and ModifiedBy are stamped
    // afresh on every pass. Failed shows the error, Missing offers to store the project as new,
    // and any other outcome asks before overwriting.
    for (;;) {
        toStore.ModifiedDate = now();
        toStore.ModifiedBy = m_context.userName();
        auto put = session.call([&](business::ProjectBusiness &b) {
            return b.PutProjectIfUnchanged(db, toStore, asLoaded, stored);
        });
        if (put.failed() || put.value == WriteOutcome::Failed) {
            showError(QStringLiteral("The project could not be saved; your changes are kept on the window."), put.error,
                      put.description);
            return false;
        }
        if (put.value == WriteOutcome::Stored)
            break;
        if (put.value == WriteOutcome::Missing) {
            // Deleted or archived by someone else meanwhile.
            const auto answer = gui::Desktop::message(
                QStringLiteral("This project no longer exists in the database: another user has removed it.\r\n"
                               "Do you want to store it as a new project?"),
                gui::Buttons::YesNo, gui::Icon::Question, kTitle);
            if (answer != gui::Answer::Yes)
                return false;
            m_isNewProject = true;
            m_projectID = 0;
            // With id 0 and an empty record as the expected state, the next pass writes the
            // project as a new row.
            m_project.ProjectID = toStore.ProjectID = 0;
            asLoaded = ProjectRecord();
            continue;
        }
        const QString text = QStringLiteral("Warning: This project has just been modified by ") + stored.ModifiedBy
                             + QStringLiteral(" on ") + formatGeneralDate(stored.ModifiedDate)
                             + QStringLiteral("\r\nDo you want to overwrite those changes?");
        if (gui::Desktop::message(text, gui::Buttons::YesNo, gui::Icon::Question, kTitle) != gui::Answer::Yes)
            return false;
        asLoaded = stored; // overwrite what the question named, and nothing saved after it
    }
    // The stored record becomes both the shown and the loaded state, so the next save checks
    // against what was just written.
    m_project = m_loaded = stored;
    if (m_isNewProject) {
        m_projectID = stored.ProjectID;
        m_isNewProject = false;
        gui::Desktop::message(QStringLiteral("New project created: ProjectID = %1").arg(stored.ProjectID),
                              gui::Buttons::Ok, gui::Icon::None, kTitle);
        emit titleChanged(QStringLiteral("Project %1: %2").arg(m_project.ProjectID).arg(m_project.Name));
    }
    step([&] { m_context.hooks.updateProjectSummary(m_project); });
    m_changed = false;
    return true;
}

bool ProjectWindowLogic::queryClose(bool programEnding)
{
    // No question is asked when nothing changed or the user cannot edit.
    if (!m_changed || !m_access.canEdit)
        return true;
    // Only when the program is ending does the question offer Cancel.
    const auto answer = gui::Desktop::message(QStringLiteral("Do you want to save your changes"),
                                              programEnding ? gui::Buttons::YesNoCancel : gui::Buttons::YesNo,
                                              gui::Icon::Question, kTitle);
    if (answer == gui::Answer::Cancel)
        return false;
    if (answer == gui::Answer::Yes && !SaveProject() && programEnding)
        return false; // a failed save keeps the program and the edits
    // Answering No drops the changed flag, so the edits are discarded without asking again.
    if (answer == gui::Answer::No)
        m_changed = false;
    return true;
}

// ---------------------------------------------------------------- fields

QString ProjectWindowLogic::StampNotes(const QString &oldNotes, const QString &newNotes) const
{
    qsizetype from = 0, to = newNotes.size();
    while (from < to && newNotes[from] == u' ')
        ++from;
    while (to > from && newNotes[to - 1] == u' ')
        --to;
    QString t = newNotes.mid(from, to - from);
    if (t == oldNotes)
        return oldNotes;
    if (!t.endsWith(u'\n'))
        t += QStringLiteral("\r\n");
    return t + u'[' + m_context.userName() + QStringLiteral("  ") + formatGeneralDate(now()) + QStringLiteral("]\r\n");
}

QString ProjectWindowLogic::FormatDateText(const Date &date)
{
    // A zero date gives an empty string instead of a formatted date.
    if (date.toDouble() == 0)
        return {};
    return format(Variant(date), QStringLiteral("Medium Date"));
}

QString ProjectWindowLogic::StandardDateText(const Date &date)
{
    return formatShownDate(date);
}

QString ProjectWindowLogic::numberText(double value)
{
    return cstr(Variant(value));
}

// ---------------------------------------------------------------- access

void ProjectWindowLogic::SetupAccess()
{
    // The access state starts from AccessState's defaults, and only the rights granted below are
    // switched on.
    AccessState a;
    step([&] {
        ProjectSummaryRecord summary;
        summary.ProjectID = m_project.ProjectID;
        summary.Name = m_project.Name;
        summary.Manager = m_project.Manager;
        summary.Owner = m_project.Owner;
        summary.Sponsor = m_project.Sponsor;
        summary.Editors = m_project.Editors;
        summary.MSprojectDocumentID = m_project.MSprojectDocumentID;
        // The hook fills canEdit and canRefresh from the summary copied out of the current record.
        m_context.hooks.getAccessRights(summary, a.canEdit, a.canRefresh);
    });
    // A project not yet stored grants both rights, whatever the hook returned.
    if (m_projectID == 0)
        a.canEdit = a.canRefresh = true;
    if (a.canEdit) {
        a.save = a.schedule = a.expert = a.resize = a.listEditing = true;
        switch (m_project.StatusID) {
        case 0:
            a.goAheadShown = true;
            break;
        case 1:
            a.holdShown = true;
            // Status 1 offers the next phase only when ListPhases names PhaseID + 1; for example,
            // with PhaseID 3 there must be a name for 4, or the wizard close is offered instead.
            if (!m_context.state.codeLists().lookupName(QStringLiteral("ListPhases"), Variant(m_project.PhaseID + 1)).isEmpty())
                a.nextPhase = true;
            else
                a.wizardClose = true;
            break;
        case 2:
            a.holdShown = a.holdPressed = true;
            break;
        case 3:
            a.archiveShown = true;
            break;
        default:
            break;
        }
    }
    // Refresh needs both the refresh right and a linked schedule document, meaning an id of 1 or
    // more.
    a.refresh = a.canRefresh && m_project.MSprojectDocumentID >= 1;
    m_access = a;
    if (m_view)
        m_view->accessChanged();
}

} // namespace hv::details
