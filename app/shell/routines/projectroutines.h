#pragma once

#include "records/documentrecord.h"
#include "records/minuterecord.h"
#include "records/projectrecord.h"
#include "records/projectsummaryrecord.h"
#include "records/recordarray.h"

#include <QString>

namespace hv::session {
class CodeLists;
}

namespace hv::shell {

// The user's rights on one project and the two program-wide flags that the
// same judgement sets.
struct AccessRights
{
    bool canEdit = false;
    bool canRefresh = false;
    bool CanRefreshAll = false;
    bool CanEditEverything = false;
};

// The rights of a user of that name and security level on the project. Only
// the levels 0, 1, 2, 4 and 8 grant anything; names in Manager and Editors
// match whole and without regard to letter case.
void GetAccessRights(const ProjectSummaryRecord &project, bool &canEdit, bool &canRefresh, const QString &userName,
                     qint32 securityLevel, bool &CanRefreshAll, bool &CanEditEverything);
AccessRights GetAccessRights(const ProjectSummaryRecord &project, const QString &userName, qint32 securityLevel);
// Whether a user of that level may create projects at all (level 0 edits nothing).
bool CanCreateProjects(qint32 securityLevel);

// The index (from 1) of the element with that ID, the last one when several
// have it; 0 when none has.
qint32 FindSummaryIndex(const RecordArray<ProjectSummaryRecord> &projects, qint32 ProjectID);
qint32 FindDocumentIndex(const RecordArray<DocumentRecord> &documents, qint32 DocumentID);
qint32 FindMinuteIndex(const RecordArray<MinuteRecord> &minutes, qint32 MinuteID);

// The record of a new, unsaved project of that user, dated from "now".
void InitNewProject(ProjectRecord &project, const QString &userName);

// The list's summary of a full project; names from the code lists (a missing
// row gives an empty name).
void ProjectToSummary(const ProjectRecord &project, ProjectSummaryRecord &summary, const session::CodeLists &lists);

// Key filter of the number boxes: digits, backspace, "-", "." and "," and the
// locale's own decimal separator pass; every other key becomes 0.
void FilterNumericKey(qint16 &KeyAscii);

} // namespace hv::shell
