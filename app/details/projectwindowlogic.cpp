#include "app/details/projectwindowlogic.h"

#include "app/session/result.h"
#include "app/details/minutedialog.h"

#include "business/interface/projectbusiness.h"
#include "platform/gui/desktop.h"
#include "platform/gui/icons.h"
#include "app/reports/reportwindowcontext.h"
#include "app/shell/programstate.h"
#include "platform/values/conversion.h"
#include "platform/values/error.h"
#include "platform/values/format.h"

#include <QFileInfo>
#include <QStandardItemModel>

namespace hv::details {

ProjectWindowView::~ProjectWindowView() = default;

namespace {

QStandardItemModel *makeModel(const QStringList &columns, QObject *parent)
{
    auto *model = new QStandardItemModel(0, columns.size(), parent);
    model->setHorizontalHeaderLabels(columns);
    return model;
}

QStandardItem *cell(const QString &text, const QString &sortKey = {})
{
    auto *item = new QStandardItem(text);
    item->setEditable(false);
    item->setData(sortKey.isNull() ? text : sortKey, ProjectWindowLogic::SortRole);
    return item;
}

void setIcon(QStandardItem *item, const QString &key)
{
    item->setData(key, ProjectWindowLogic::IconKeyRole);
    item->setIcon(gui::Icons::icon(key));
}

QString shortDate(const Date &d)
{
    return formatShownDate(d, QStringLiteral("Short Date"));
}

QString sortDate(const Date &d)
{
    return format(Variant(d), QStringLiteral("yyyy/mm/dd hh:mm"));
}

QString yes(qint32 v)
{
    return v != 0 ? QStringLiteral("Yes") : QString();
}

const QString kTitle = QStringLiteral("Corvena");

} // namespace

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

// The window's steps run with errors trapped: a step that fails is skipped.
template<class F>
void ProjectWindowLogic::step(F &&f)
{
    session::trapped(std::forward<F>(f));
}

Date ProjectWindowLogic::now() const
{
    return Date::fromDateTime(gui::Desktop::current().now());
}

Date ProjectWindowLogic::today() const
{
    return now().datePart();
}

void ProjectWindowLogic::showError(const QString &stepText, qint32 number, const QString &description)
{
    gui::Desktop::message(stepText + QStringLiteral("\r\nError %1: %2").arg(number).arg(description), gui::Buttons::Ok,
                          gui::Icon::Exclamation, kTitle);
}

// ---------------------------------------------------------------- opening

void ProjectWindowLogic::NewProject()
{
    // Another project replaces the shown one: its unsaved changes are asked about first.
    if (!queryClose(true))
        return;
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
    m_changed = false;
}

void ProjectWindowLogic::EditProject(qint32 ProjectID, bool)
{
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
    SetupAccess();
}

// ---------------------------------------------------------------- saving

bool ProjectWindowLogic::SaveProject()
{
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
    if (!m_changed || !m_access.canEdit)
        return true;
    const auto answer = gui::Desktop::message(QStringLiteral("Do you want to save your changes"),
                                              programEnding ? gui::Buttons::YesNoCancel : gui::Buttons::YesNo,
                                              gui::Icon::Question, kTitle);
    if (answer == gui::Answer::Cancel)
        return false;
    if (answer == gui::Answer::Yes && !SaveProject() && programEnding)
        return false; // a failed save keeps the program and the edits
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
        m_context.hooks.getAccessRights(summary, a.canEdit, a.canRefresh);
    });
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
    a.refresh = a.canRefresh && m_project.MSprojectDocumentID >= 1;
    m_access = a;
    if (m_view)
        m_view->accessChanged();
}

// ---------------------------------------------------------------- commands

std::shared_ptr<Recordset> ProjectWindowLogic::projectRecordset()
{
    const QString db = m_context.database();
    const QString criteria = QStringLiteral("ProjectID = %1").arg(m_project.ProjectID);
    auto rs = m_context.state.session().call(
        [&](business::ProjectBusiness &b) { return b.GetProjectSummaryRS(db, criteria).objectAs<Recordset>(); });
    return rs.value;
}

void ProjectWindowLogic::toolbarCommand(const QString &key, bool pressedAfterClick)
{
    const QString k = key.toUpper();
    auto &session = m_context.state.session();
    const QString db = m_context.database();
    if (k == u"SAVE") {
        if (SaveProject() && m_view)
            m_view->hideWindow();
    } else if (k == u"QUIT") {
        if (queryClose(false) && m_view)
            m_view->hideWindow();
    } else if (k == u"SCHEDULE") {
        EditProjectSchedule();
    } else if (k == u"OPEN") {
        const qint32 id = m_project.MSprojectDocumentID;
        if (id == 0) {
            gui::Desktop::current().beep();
            return;
        }
        auto file = session.call([&](business::ProjectBusiness &b) { return cstr(b.GetDocumentFilename(db, id)); });
        step([&] { m_context.hooks.shellOpenFile(file.value); });
    } else if (k == u"REFRESH") {
        if (m_access.canEdit && m_changed && !SaveProject())
            return;
        QList<ProjectSummaryRecord> list{ProjectSummaryRecord{}, ProjectSummaryRecord{}};
        list[1].ProjectID = m_project.ProjectID;
        list[1].Name = m_project.Name;
        list[1].MSprojectDocumentID = m_project.MSprojectDocumentID;
        step([&] { m_context.hooks.refreshProjects(list); });
        LoadProject();
        DisplayProject();
        m_changed = false;
    } else if (k == u"EXPERT") {
        if (!SaveProject())
            return;
        const qint32 id = m_projectID;
        session.call([&](business::ProjectBusiness &b) { b.GetExpertOpinion(db, id); });
        LoadProject();
        DisplayProject();
        m_changed = false;
    } else if (k == u"RESIZE") {
        WizardResize();
    } else if (k == u"SIMPLEPROJECTUPDATE") {
        WizardSimpleProjectUpdate();
    } else if (k == u"GOAHEAD") {
        m_project.StatusID = 1;
        if (m_view)
            m_view->setCodeField(1, 1);
        m_changed = true;
        SetupAccess();
    } else if (k == u"HOLD") {
        if (pressedAfterClick) {
            m_project.StatusID = 2;
            if (m_view)
                m_view->setCodeField(1, 2);
        } else {
            m_project.StatusID = 1;
            if (m_view)
                m_view->setCodeField(1, 1);
            gui::Desktop::message(QStringLiteral("You should now re-baseline your project"), gui::Buttons::Ok,
                                  gui::Icon::Information, kTitle);
        }
        m_changed = true;
        SetupAccess();
    } else if (k == u"NEXTPHASE") {
        WizardNextPhase();
        SetupAccess();
    } else if (k == u"WIZARDCLOSE") {
        WizardProjectCompletion();
        SetupAccess();
    } else if (k == u"ARCHIVE") {
        ArchiveThisProject();
    } else if (k == u"REPORT") {
        auto rs = projectRecordset();
        step([&] { m_context.hooks.chooseReport(rs); });
    } else if (k == u"MAIL") {
        MailReport(m_context.option(QStringLiteral("Reports"), QStringLiteral("StatusReportName"),
                                    QStringLiteral("Status report")));
    } else if (k == u"PERSON") {
        SelectPeopleForField();
    } else if (k == u"FOLDER") {
        SelectProjectFolder();
    }
}

void ProjectWindowLogic::menuCommand(const QString &buttonKey, const QString &entryText)
{
    const QString k = buttonKey.toUpper();
    if (k == u"REPORT") {
        auto rs = projectRecordset();
        step([&] { m_context.hooks.viewReport(rs, entryText); });
    } else if (k == u"WIZARD") {
        WizardCustom(entryText);
    } else {
        MailReport(entryText);
    }
}

void ProjectWindowLogic::calculateNPV()
{
    const double rate = val(m_context.option(QStringLiteral("NPV"), QStringLiteral("DiscountRate"), QStringLiteral("0.15")));
    const qint32 periods =
        qint32(val(m_context.option(QStringLiteral("NPV"), QStringLiteral("Periods"), QStringLiteral("3"))));
    double value = 0;
    bool ok = false;
    step([&] { ok = m_context.hooks.getNPV(rate, periods, value); });
    if (ok && m_view) {
        m_view->setNpvText(format(Variant(value), QStringLiteral("Currency")));
        m_changed = true;
    }
}

void ProjectWindowLogic::MailReport(const QString &reportName)
{
    QString recipients = m_project.RepEmailTo;
    enum { Other, Status, MinutesReport } kind = Other;
    if (reportName == m_context.option(QStringLiteral("Reports"), QStringLiteral("StatusReport"), QStringLiteral("Status report")))
        kind = Status;
    else if (reportName == m_context.option(QStringLiteral("Reports"), QStringLiteral("Minutes"), QStringLiteral("Minutes"))) {
        kind = MinutesReport;
        recipients = m_project.MinutesEmailTo;
    }
    if (recipients.isEmpty())
        return;
    auto rs = projectRecordset();
    reports::EmailResult result;
    step([&] { result = m_context.hooks.emailReport(rs, reportName, recipients); });
    // Stamped as sent only when the mail went out.
    if (result.sent() && kind != Other) {
        const Date stamp = now();
        if (kind == Status) {
            m_project.RepLastSent = stamp;
            if (m_view)
                m_view->setRepLastSentText(StandardDateText(stamp));
        } else {
            m_project.MinutesLastSent = stamp;
            if (m_view)
                m_view->setMinutesLastSentText(FormatDateText(stamp));
        }
        m_changed = true;
        SaveProject();
    }
    if (result.savedDocumentId > 0 || m_context.state.UserOptions.AutoSaveReports == 1) {
        const QString db = m_context.database();
        const qint32 id = m_projectID;
        auto docs = m_context.state.session().call([&](business::ProjectBusiness &b) {
            return RecordArray<DocumentRecord>::fromVariant(b.GetProjectDocuments(db, id));
        });
        if (!docs.failed()) {
            m_documents = docs.value;
            FillDocumentList();
        }
    }
}

void ProjectWindowLogic::SelectPeopleForField()
{
    if (m_personFieldIndex == 0 || !m_view)
        return;
    QString text = m_view->fieldText(m_personFieldIndex);
    step([&] { m_context.hooks.pickPeople(text); });
    m_view->setFieldText(m_personFieldIndex, text);
    m_changed = true;
}

void ProjectWindowLogic::SelectProjectFolder()
{
    if (!m_view)
        return;
    QString folder = m_view->fieldText(3);
    step([&] { m_context.hooks.pickFolder(folder); });
    if (!folder.isEmpty() && folder != m_view->fieldText(3)) {
        m_view->setFieldText(3, folder);
        m_changed = true;
    }
}

void ProjectWindowLogic::ArchiveThisProject()
{
    if (gui::Desktop::message(QStringLiteral("Are you sure you want to archive this project"), gui::Buttons::YesNo,
                              gui::Icon::Question, kTitle)
        != gui::Answer::Yes)
        return;
    const QString db = m_context.database();
    const qint32 id = m_projectID;
    auto archived = m_context.state.session().call([&](business::ProjectBusiness &b) { b.ArchiveProject(db, id); });
    if (archived.failed()) {
        showError(QStringLiteral("The project could not be archived."), archived.error, archived.description);
        return;
    }
    step([&] { m_context.hooks.removeProjectFromList(id); });
    m_changed = false;
    if (m_view)
        m_view->hideWindow();
}

QList<QPair<QString, QString>> ProjectWindowLogic::SetupToolbarWizardCustom()
{
    return toolbarOptions(QStringLiteral("SetupToolbarWizardCustom"), QStringLiteral("Wizard"),
                          QStringLiteral("Custom"));
}

QList<QPair<QString, QString>> ProjectWindowLogic::SetupToolbarReports()
{
    return toolbarOptions(QStringLiteral("SetupToolbarReports"), QStringLiteral("Reports"),
                          QStringLiteral("StandardReportName"));
}

// The options <prefix>1 to <prefix>9 of a category that hold a value, each
// failed read reported under the routine's name and skipped.
QList<QPair<QString, QString>> ProjectWindowLogic::toolbarOptions(const QString &routine, const QString &category,
                                                                  const QString &prefix)
{
    QList<QPair<QString, QString>> entries;
    const QString db = m_context.database();
    for (int i = 1; i <= 9; ++i) {
        const QString item = prefix + QString::number(i);
        auto value = m_context.state.session().call([&](business::ProjectBusiness &b) {
            return cstr(b.GetDBoption(Variant(db), Variant(category), Variant(item), Variant(QString())));
        });
        if (value.failed() || value.error != 0) {
            gui::Desktop::message(routine + QStringLiteral("  - Error GetDBoption = '") + item + QStringLiteral("'\r\n")
                                      + value.errorText(),
                                  gui::Buttons::Ok, gui::Icon::None, kTitle);
            continue;
        }
        if (!value.value.isEmpty())
            entries.append({item, value.value});
    }
    return entries;
}

// ---------------------------------------------------------------- wizards

void ProjectWindowLogic::runWizard(const QString &name, qint32 projectId, const std::function<void()> &after)
{
    int result = 2;
    step([&] { result = m_context.hooks.wizardExecute(name, projectId); });
    if (result == 2)
        return;
    gui::BusyPointer busy;
    step([&] { m_context.hooks.wizardProcessAnswers(m_project); });
    after();
}

void ProjectWindowLogic::WizardProjectCompletion()
{
    runWizard(QStringLiteral("Project completion"), 0, [&] {
        m_project.CompletedBy = m_context.userName();
        m_project.CompletedDate = now();
        m_project.StatusID = 3;
        step([&] { m_context.hooks.completionOpinion(m_project); });
        if (m_view)
            m_view->showProjectFields(m_project);
        m_changed = true;
    });
}

void ProjectWindowLogic::WizardNextPhase()
{
    runWizard(QStringLiteral("NextPhase"), 0, [&] {
        step([&] { m_context.hooks.copyTemplatesForProject(m_project); });
        if (m_view)
            m_view->showProjectFields(m_project);
        const QString db = m_context.database();
        const qint32 id = m_projectID;
        auto docs = m_context.state.session().call([&](business::ProjectBusiness &b) {
            return RecordArray<DocumentRecord>::fromVariant(b.GetProjectDocuments(db, id));
        });
        if (!docs.failed())
            m_documents = docs.value;
        FillDocumentList();
        SetupAccess();
        m_changed = true;
    });
}

void ProjectWindowLogic::WizardResize()
{
    runWizard(QStringLiteral("Resize"), 0, [&] {
        m_project.Priority = qint32(m_project.Complexity * 100);
        step([&] {
            auto list = m_context.state.codeLists().list(QStringLiteral("ListComplexity"));
            m_project.ComplexityID = clng(session::CodeLists::pickIdByFraction(list.get(), m_project.Complexity));
        });
        if (m_view)
            m_view->showProjectFields(m_project);
        m_changed = true;
    });
}

void ProjectWindowLogic::WizardSimpleProjectUpdate()
{
    runWizard(QStringLiteral("SimpleProjectUpdate"), m_projectID, [&] {
        if (m_view)
            m_view->showProjectFields(m_project);
        m_changed = true;
        if (!SaveProject())
            return;
        const QString db = m_context.database();
        const qint32 id = m_projectID;
        m_context.state.session().call([&](business::ProjectBusiness &b) { b.GetExpertOpinion(db, id); });
        LoadProject();
        DisplayProject();
        m_changed = false;
    });
}

void ProjectWindowLogic::WizardCustom(const QString &WizardName)
{
    runWizard(WizardName, m_projectID, [&] {
        if (m_view)
            m_view->showProjectFields(m_project);
        // The answers changed the shown project: they must not be lost unasked.
        m_changed = true;
    });
}

// ---------------------------------------------------------------- lists

QStandardItem *ProjectWindowLogic::findItem(QStandardItemModel *model, const QString &key) const
{
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->item(r, 0)->data(KeyRole).toString() == key)
            return model->item(r, 0);
    return nullptr;
}

qint32 ProjectWindowLogic::findMinuteIndex(qint32 id) const
{
    qint32 found = 0;
    for (qint32 i = 1; i <= m_minutes.upperBound(); ++i)
        if (m_minutes[i].MinuteID == id)
            found = i;
    return found;
}

qint32 ProjectWindowLogic::findDocumentIndex(qint32 id) const
{
    qint32 found = 0;
    for (qint32 i = 1; i <= m_documents.upperBound(); ++i)
        if (m_documents[i].DocumentID == id)
            found = i;
    return found;
}

QString ProjectWindowLogic::minuteIconKey(const MinuteRecord &m, const Date &today)
{
    if (m.Type == 1)
        return QStringLiteral("Comment");
    if (m.Type == 2)
        return QStringLiteral("Decision");
    if (m.Done != 0)
        return QStringLiteral("ToDoDone");
    return m.DueBy > today ? QStringLiteral("ToDo") : QStringLiteral("ToDoLate");
}

void ProjectWindowLogic::FillMinuteList()
{
    m_minuteModel->removeRows(0, m_minuteModel->rowCount());
    if (m_projectID == 0)
        return;
    for (qint32 i = 1; i <= m_minutes.upperBound(); ++i)
        step([&] { ShowThisMinute(m_minutes[i]); });
}

void ProjectWindowLogic::ShowThisMinute(const MinuteRecord &m)
{
    if (m.MinuteID <= 0)
        return;
    const QString key = QStringLiteral("K%1").arg(m.MinuteID);
    QStandardItem *item = findItem(m_minuteModel, key);
    int row;
    if (!item) {
        row = m_minuteModel->rowCount();
        m_minuteModel->appendRow(QList<QStandardItem *>{cell(m.Name)});
        item = m_minuteModel->item(row, 0);
        item->setData(key, KeyRole);
    } else {
        row = item->row();
    }
    item->setText(m.Name);
    item->setData(m.Name, SortRole);
    const QString type = m.Type == 1 ? QStringLiteral("Comment") : m.Type == 2 ? QStringLiteral("Decision") : QStringLiteral("Action");
    const QStringList cells{m.Who, type, yes(m.Done), shortDate(m.StartDate), shortDate(m.DueBy), yes(m.Pending),
                            yes(m.Flag), sortDate(m.StartDate), sortDate(m.DueBy)};
    for (int c = 0; c < cells.size(); ++c) {
        QString sortKey = cells[c];
        if (c + 1 == 4)
            sortKey = sortDate(m.StartDate);
        else if (c + 1 == 5)
            sortKey = sortDate(m.DueBy);
        m_minuteModel->setItem(row, c + 1, cell(cells[c], sortKey));
    }
    setIcon(item, minuteIconKey(m, today()));
}

void ProjectWindowLogic::SelectMinute(qint32 MinuteID)
{
    if (m_minuteModel->rowCount() == 0) {
        m_selectedMinuteID = 0;
        return;
    }
    QStandardItem *item = MinuteID >= 1 ? findItem(m_minuteModel, QStringLiteral("K%1").arg(MinuteID)) : nullptr;
    if (!item)
        item = m_minuteModel->item(0, 0);
    m_selectedMinuteID = item->data(KeyRole).toString().mid(1).toInt();
}

void ProjectWindowLogic::NewMinute()
{
    if (!m_access.canEdit)
        return;
    MinuteRecord added = m_context.minutes().NewItem(m_projectID);
    if (added.MinuteID < 1)
        return;
    m_minutes.append(added);
    ShowThisMinute(added);
    SelectMinute(added.MinuteID);
}

void ProjectWindowLogic::EditMinute()
{
    const qint32 i = findMinuteIndex(m_selectedMinuteID);
    if (i == 0)
        return;
    const qint32 before = m_minutes[i].MinuteID;
    if (!m_context.minutes().EditItem(m_minutes[i], m_access.canEdit))
        return;
    if (m_minutes[i].MinuteID == before) {
        ShowThisMinute(m_minutes[i]);
        return;
    }
    // Removed by another user and stored anew: its line takes the new key.
    FillMinuteList();
    SelectMinute(m_minutes[i].MinuteID);
}

void ProjectWindowLogic::RemoveMinute()
{
    if (m_selectedMinuteID == 0 || !m_access.canEdit)
        return;
    const qint32 i = findMinuteIndex(m_selectedMinuteID);
    if (i == 0)
        return;
    if (gui::Desktop::message(QStringLiteral("Confirm removal of minute item '") + m_minutes[i].Name + u'\'',
                              gui::Buttons::OkCancel, gui::Icon::None, QStringLiteral("Corvena - confirm"))
        != gui::Answer::Ok)
        return;
    const QString db = m_context.database();
    const qint32 id = m_selectedMinuteID;
    auto removed = m_context.state.session().call([&](business::ProjectBusiness &b) { b.DeleteProjectMinute(db, id); });
    if (removed.failed())
        return;
    if (QStandardItem *item = findItem(m_minuteModel, QStringLiteral("K%1").arg(id)))
        m_minuteModel->removeRow(item->row());
    // Dropped from the array, so no later command writes it again.
    RecordArray<MinuteRecord> kept;
    for (qint32 k = 1; k <= m_minutes.upperBound(); ++k)
        if (k != i)
            kept.append(m_minutes[k]);
    m_minutes = kept;
    m_selectedMinuteID = 0;
}

void ProjectWindowLogic::SetMinuteDone()
{
    if (m_selectedMinuteID == 0 || !m_access.canEdit)
        return;
    const qint32 i = findMinuteIndex(m_selectedMinuteID);
    if (i == 0)
        return;
    m_minutes[i].Done = 1;
    m_minutes[i].DoneDate = today();
    ShowThisMinute(m_minutes[i]);
    const QString db = m_context.database();
    MinuteRecord copy = m_minutes[i];
    m_context.state.session().call([&](business::ProjectBusiness &b) { return b.PutMinute(db, copy); });
}

void ProjectWindowLogic::MarkMinutesPending()
{
    if (!m_access.canEdit)
        return;
    const QString db = m_context.database();
    for (qint32 i = 1; i <= m_minutes.upperBound(); ++i) {
        MinuteRecord &m = m_minutes[i];
        if (m.Done != 0 || m.Pending == 1)
            continue;
        m.Pending = 1;
        MinuteRecord copy = m;
        m_context.state.session().call([&](business::ProjectBusiness &b) { return b.PutMinute(db, copy); });
        ShowThisMinute(m);
    }
}

// Documents.

void ProjectWindowLogic::FillDocumentList()
{
    m_access.refresh = false;
    m_scheduleStatus.clear();
    if (m_view)
        m_view->setScheduleStatusText(QString());
    m_documentModel->removeRows(0, m_documentModel->rowCount());
    if (m_projectID != 0)
        for (qint32 i = 1; i <= m_documents.upperBound(); ++i)
            step([&] { ShowThisDocument(m_documents[i]); });
    if (m_view)
        m_view->accessChanged();
}

void ProjectWindowLogic::ShowThisDocument(DocumentRecord &d)
{
    if (d.DocumentID <= 0)
        return;
    const QString key = QStringLiteral("K%1").arg(d.DocumentID);
    QStandardItem *item = findItem(m_documentModel, key);
    int row;
    if (!item) {
        row = m_documentModel->rowCount();
        m_documentModel->appendRow(QList<QStandardItem *>{cell(d.Name)});
        item = m_documentModel->item(row, 0);
        item->setData(key, KeyRole);
    } else {
        row = item->row();
    }
    item->setText(d.Name);
    item->setData(d.Name, SortRole);
    item->setData(d.DocumentStatusID, StatusRole);
    const QString status =
        m_context.state.codeLists().lookupName(QStringLiteral("ListDocumentStatus"), Variant(d.DocumentStatusID));
    m_documentModel->setItem(row, 1, cell(status));
    m_documentModel->setItem(row, 2, cell(yes(d.Mandatory)));
    m_documentModel->setItem(row, 3, cell(d.Description));
    m_documentModel->setItem(row, 4, cell(d.FileName));
    static const QStringList statusKeys{"DocEmpty", "DocDoesNotExist", "DocBlank", "DocLocal", "DocNetwork"};
    setIcon(item, d.DocumentStatusID >= 1 && d.DocumentStatusID <= 4 ? statusKeys[d.DocumentStatusID] : statusKeys[0]);
    // The first schedule file listed becomes the schedule of a project without one.
    const QString suffix = QFileInfo(d.FileName).suffix().toLower();
    if (m_project.MSprojectDocumentID == 0 && (suffix == u"mpp" || suffix == u"xml"))
        m_project.MSprojectDocumentID = d.DocumentID;
    if (d.DocumentID == m_project.MSprojectDocumentID)
        SetProjectSchedule(d.DocumentID);
    if (!d.FileName.isEmpty() && QFileInfo(d.FileName).isDir())
        setIcon(item, QStringLiteral("Folder"));
}

void ProjectWindowLogic::setDocumentIcon(qint32 documentId, const QString &iconKey)
{
    if (QStandardItem *item = findItem(m_documentModel, QStringLiteral("K%1").arg(documentId)))
        setIcon(item, iconKey);
}

void ProjectWindowLogic::SetProjectSchedule(qint32 DocumentID)
{
    if (DocumentID == 0)
        return;
    const bool linkChanged = DocumentID != m_project.MSprojectDocumentID;
    if (m_project.MSprojectDocumentID > 0 && linkChanged) {
        if (QStandardItem *old = findItem(m_documentModel, QStringLiteral("K%1").arg(m_project.MSprojectDocumentID))) {
            static const QStringList keys{"DocEmpty", "DocDoesNotExist", "DocBlank", "DocLocal", "DocNetwork"};
            const int code = old->data(StatusRole).toInt();
            setIcon(old, code >= 1 && code <= 4 ? keys[code] : keys[0]);
        }
    }
    m_project.MSprojectDocumentID = DocumentID;
    QStandardItem *item = findItem(m_documentModel, QStringLiteral("K%1").arg(DocumentID));
    if (item) {
        setIcon(item, QStringLiteral("ProjectOpen"));
        m_scheduleStatus = m_documentModel->item(item->row(), 1)->text();
    }
    if (m_view)
        m_view->setScheduleStatusText(m_scheduleStatus);
    // The refresh status belongs to the old schedule: emptied only when the
    // user links another one, not at every display.
    if (linkChanged) {
        m_project.RefreshStatus.clear();
        if (m_view)
            m_view->setRefreshStatusText(QString());
        m_changed = true;
    }
    m_access.refresh = m_access.canRefresh && m_project.MSprojectDocumentID >= 1;
    if (m_view)
        m_view->accessChanged();
}

void ProjectWindowLogic::documentClicked(qint32 DocumentID)
{
    m_selectedDocumentID = DocumentID;
}

void ProjectWindowLogic::NewDocument()
{
    if (!m_access.canEdit)
        return;
    DocumentRecord added = m_context.documents().NewDocument(0, m_projectID, 0);
    if (added.DocumentID < 1)
        return;
    m_documents.append(added);
    ShowThisDocument(m_documents[m_documents.upperBound()]);
}

void ProjectWindowLogic::EditSelectedDocument()
{
    if (m_selectedDocumentID < 1)
        return;
    const qint32 i = findDocumentIndex(m_selectedDocumentID);
    if (i == 0)
        return;
    const qint32 before = m_documents[i].DocumentID;
    m_context.documents().EditDocument(m_documents[i], m_access.canEdit);
    if (m_documents[i].DocumentID == before) {
        ShowThisDocument(m_documents[i]);
        return;
    }
    // Removed by another user and stored anew: its line takes the new key.
    FillDocumentList();
    documentClicked(m_documents[i].DocumentID);
}

void ProjectWindowLogic::OpenSelectedDocument()
{
    const qint32 i = findDocumentIndex(m_selectedDocumentID);
    const QString file = i > 0 ? m_documents[i].FileName : QString();
    if (!file.isEmpty())
        step([&] { m_context.hooks.shellOpenFile(file); });
}

void ProjectWindowLogic::RemoveDocument()
{
    if (m_selectedDocumentID == 0 || !m_access.canEdit)
        return;
    QStandardItem *item = findItem(m_documentModel, QStringLiteral("K%1").arg(m_selectedDocumentID));
    const QString name = item ? item->text() : QString();
    if (gui::Desktop::message(QStringLiteral("Confirm removal of document '") + name + u'\'', gui::Buttons::OkCancel,
                              gui::Icon::None, QStringLiteral("Corvena - confirm"))
        != gui::Answer::Ok)
        return;
    const QString db = m_context.database();
    const qint32 id = m_selectedDocumentID;
    auto removed = m_context.state.session().call([&](business::ProjectBusiness &b) { b.DeleteProjectDocument(db, id); });
    if (removed.failed())
        return;
    if (item)
        m_documentModel->removeRow(item->row());
    RecordArray<DocumentRecord> kept;
    for (qint32 k = 1; k <= m_documents.upperBound(); ++k)
        if (m_documents[k].DocumentID != id)
            kept.append(m_documents[k]);
    m_documents = kept;
    if (id == m_project.MSprojectDocumentID) {
        m_project.MSprojectDocumentID = 0;
        m_scheduleStatus.clear();
        m_access.refresh = false;
        m_changed = true;
        if (m_view) {
            m_view->setScheduleStatusText(QString());
            m_view->accessChanged();
        }
    }
    m_selectedDocumentID = 0;
}

void ProjectWindowLogic::EditProjectSchedule()
{
    if (m_project.MSprojectDocumentID <= 0) {
        DocumentRecord added = m_context.documents().NewDocument(0, m_projectID, 0);
        if (added.DocumentID < 1)
            return;
        m_documents.append(added);
        ShowThisDocument(m_documents[m_documents.upperBound()]);
        SetProjectSchedule(added.DocumentID);
    } else {
        const qint32 i = findDocumentIndex(m_project.MSprojectDocumentID);
        if (i == 0)
            return;
        m_context.documents().EditDocument(m_documents[i], m_access.canEdit);
        ShowThisDocument(m_documents[i]);
        m_changed = true;
    }
}

void ProjectWindowLogic::dropFiles(const QStringList &files)
{
    if (!m_access.canEdit)
        return;
    for (const QString &file : files) {
        DocumentRecord added = m_context.documents().AddDocument(file, 0, m_projectID, 0, 0, 0);
        if (added.DocumentID < 1)
            continue;
        m_documents.append(added);
        ShowThisDocument(m_documents[m_documents.upperBound()]);
    }
}

// Milestones.

QString ProjectWindowLogic::milestoneStatus(const MilestoneRecord &m, const Date &today, QString *iconKey)
{
    QString key, status;
    if (m.PercentComplete != 0) {
        key = status = QStringLiteral("Done");
    } else if (m.Start > today) {
        key = QStringLiteral("ToDo");
    } else {
        key = status = QStringLiteral("Late");
    }
    if (iconKey)
        *iconKey = key;
    return status;
}

void ProjectWindowLogic::FillMilestoneList()
{
    m_milestoneModel->removeRows(0, m_milestoneModel->rowCount());
    if (m_projectID == 0)
        return;
    const Date t = today();
    for (const MilestoneRecord &m : m_milestones.rows()) {
        QString key;
        const QString status = milestoneStatus(m, t, &key);
        auto *name = cell(m.Name);
        static const QHash<QString, QString> icons{{"Done", "ToDoDone"}, {"ToDo", "ToDo"}, {"Late", "ToDoLate"}};
        setIcon(name, icons.value(key));
        name->setData(key, IconKeyRole);
        m_milestoneModel->appendRow(QList<QStandardItem *>{
            name, cell(status), cell(shortDate(m.BaselineStart), sortDate(m.BaselineStart)),
            cell(shortDate(m.Start), sortDate(m.Start)), cell(sortDate(m.BaselineStart)), cell(sortDate(m.Start))});
    }
}

QList<GraphPoint> ProjectWindowLogic::graphPoints() const
{
    QList<GraphPoint> points;
    if (m_projectID == 0 || m_history.upperBound() == 0)
        return points;
    points.append({m_project.RefreshedDate.toDouble(), m_project.PercentDurationComplete, m_project.PercentWorkComplete,
                   m_project.PercentCostComplete});
    for (const HistoryPointRecord &h : m_history.rows())
        points.append({h.RefreshedDate.toDouble(), h.PercentDurationComplete, h.PercentWorkComplete, h.PercentCostComplete});
    points.append({m_project.ActualStart.toDouble(), 0, 0, 0});
    return points;
}

} // namespace hv::details
