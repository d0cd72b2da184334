/*
 * Works out a user's rights on a project from a security level and the project's Manager and
 * Editors names, finds records by ID in 1-based record arrays, fills in a new project record dated
 * from the desktop's clock, copies a full project into its list summary with code-list names
 * looked up, and filters keys for number boxes. The functions keep no shared state. The struct
 * overload of GetAccessRights only wraps the one with out-parameters.
 */
#include "app/shell/routines/projectroutines.h"

#include "app/session/result.h"
#include "app/session/codelists.h"

#include "platform/gui/desktop.h"
#include "platform/values/dates.h"
#include "platform/values/error.h"

#include <QLocale>

namespace hv::shell {

void GetAccessRights(const ProjectSummaryRecord &project, bool &canEdit, bool &canRefresh, const QString &userName,
                     qint32 securityLevel, bool &CanRefreshAll, bool &CanEditEverything)
{
    // All four flags are cleared first, so a level that no case names leaves every right false.
    canEdit = canRefresh = CanRefreshAll = CanEditEverything = false;
    // Both lists are wrapped in semicolons and lowered so that only a whole entry matches. For
    // example, Manager "Ann" and Editors "bob;carl" give ";ann;bob;carl;". User "Bob" is sought as
    // ";bob;" and is found, while "bo" is sought as ";bo;" and is not.
    const QString list = (u';' + project.Manager.trimmed() + u';' + project.Editors.trimmed() + u';').toLower();
    const QString sought = (u';' + userName.trimmed() + u';').toLower();
    // A blank name would match the empty entry of ";;": nobody is listed by it.
    const bool listed = !userName.trimmed().isEmpty() && list.contains(sought);
    switch (securityLevel) {
    // Level 1: only a listed user edits or refreshes this project, and the program-wide flags stay
    // false.
    case 1:
        canEdit = canRefresh = listed;
        break;
    // Level 2: everyone refreshes, every project included, but only a listed user edits.
    case 2:
        canEdit = listed;
        canRefresh = CanRefreshAll = true;
        break;
    // Level 4 edits and refreshes any project whether listed or not; only level 8 also sets
    // CanEditEverything.
    case 4:
        canEdit = canRefresh = CanRefreshAll = true;
        break;
    case 8:
        canEdit = canRefresh = CanRefreshAll = CanEditEverything = true;
        break;
    default:
        break;
    }
}

AccessRights GetAccessRights(const ProjectSummaryRecord &project, const QString &userName, qint32 securityLevel)
{
    AccessRights r;
    GetAccessRights(project, r.canEdit, r.canRefresh, userName, securityLevel, r.CanRefreshAll, r.CanEditEverything);
    return r;
}

bool CanCreateProjects(qint32 securityLevel)
{
    // These are the same four levels the switch in GetAccessRights grants rights to; level 0 and
    // any other value give false.
    return securityLevel == 1 || securityLevel == 2 || securityLevel == 4 || securityLevel == 8;
}

namespace {

template<class T, class Id>
qint32 findIndex(const RecordArray<T> &array, qint32 id, Id idOf)
{
    // The loop starts at 1 and never breaks, so a later match overwrites an earlier one. An empty
    // array, or one without the ID, leaves 0.
    qint32 found = 0;
    for (qint32 i = 1; i <= array.upperBound(); ++i)
        if (idOf(array[i]) == id)
            found = i;
    return found;
}

} // namespace

qint32 FindSummaryIndex(const RecordArray<ProjectSummaryRecord> &projects, qint32 ProjectID)
{
    return findIndex(projects, ProjectID, [](const ProjectSummaryRecord &r) { return r.ProjectID; });
}

qint32 FindDocumentIndex(const RecordArray<DocumentRecord> &documents, qint32 DocumentID)
{
    return findIndex(documents, DocumentID, [](const DocumentRecord &r) { return r.DocumentID; });
}

qint32 FindMinuteIndex(const RecordArray<MinuteRecord> &minutes, qint32 MinuteID)
{
    return findIndex(minutes, MinuteID, [](const MinuteRecord &r) { return r.MinuteID; });
}

void InitNewProject(ProjectRecord &project, const QString &userName)
{
    // Resetting to a default record first clears every field the lines below do not set, including
    // any ID of a former project.
    project = ProjectRecord();
    project.Name = QStringLiteral("New project");
    project.Manager = project.Editors = project.CreatedBy = userName;
    // The time comes from gui::Desktop::current(), so an installed scripted desktop decides the
    // dates.
    const Date now = Date::fromDateTime(gui::Desktop::current().now());
    project.CreatedDate = project.RepLastSent = project.MinutesLastSent = now;
    const Date today = now.datePart();
    project.BaselineStart = project.ActualStart = today;
    // The finish dates add 7 to today's numeric value. For example, 45000 gives 45007.
    project.BaselineFinish = project.ActualFinish = Date(today.toDouble() + 7);
}

void ProjectToSummary(const ProjectRecord &project, ProjectSummaryRecord &summary, const session::CodeLists &lists)
{
    // The assignment runs inside session::trapped, so target is assigned only when lookupName
    // returns.
    auto name = [&](const char *table, qint32 id, QString &target) {
        session::trapped([&] { target = lists.lookupName(QString::fromLatin1(table), Variant(id)); });
    };
    summary.ProjectID = project.ProjectID;
    summary.Name = project.Name;
    name("ListProgrammes", project.ProgrammeID, summary.ProgrammeName);
    name("ListGroups", project.GroupID, summary.GroupName);
    name("ListUnits", project.UnitID, summary.UnitName);
    summary.Manager = project.Manager;
    summary.Owner = project.Owner;
    summary.Sponsor = project.Sponsor;
    summary.Editors = project.Editors;
    name("ListStatus", project.StatusID, summary.StatusName);
    name("ListPhases", project.PhaseID, summary.PhaseName);
    // Narrowed to 16 bits; a priority outside that range is left as it was.
    if (project.Priority >= -32768 && project.Priority <= 32767)
        summary.Priority = static_cast<qint16>(project.Priority);
    summary.ConfidenceProject = project.ConfidenceProject;
    summary.ConfidenceAdmin = project.ConfidenceAdmin;
    summary.ModifiedDate = project.ModifiedDate;
    summary.RefreshedDate = project.RefreshedDate;
    summary.CreatedDate = project.CreatedDate;
    summary.MSprojectDocumentID = project.MSprojectDocumentID;
    summary.ActualStart = project.ActualStart;
    summary.ActualFinish = project.ActualFinish;
    summary.BaselineCost = project.BaselineCost;
    summary.ActualCost = project.ActualCost;
    summary.PercentWorkComplete = project.PercentWorkComplete;
}

void FilterNumericKey(qint16 &KeyAscii)
{
    // The value 8 in the test below is backspace.
    const char16_t key = static_cast<char16_t>(KeyAscii);
    if ((key >= u'0' && key <= u'9') || key == 8 || key == u'-' || key == u'.' || key == u',')
        return;
    // The locale's separator is compared only when it is one character. A key equal to it passes
    // even when it is none of the characters already allowed.
    const QString separator = QLocale().decimalPoint();
    if (separator.size() == 1 && separator[0] == QChar(key))
        return;
    KeyAscii = 0;
}

} // namespace hv::shell
