#pragma once

#include "records/projectsummaryrecord.h"
#include "records/recordarray.h"
#include "platform/schedule/schedulewriter.h"

#include <QDateTime>

namespace hv::reports {

// The project list as a plan outline: a line for each programme and, one
// level below it, a line for each of its projects with their dates, costs,
// manager, sponsor, owner and progress.
class ProjectOutline
{
public:
    // Records in array order; a new programme line whenever the programme
    // name differs from the one before (letter case counts), none for
    // records before the first non-empty programme name.
    static ScheduleWriter::Plan build(const RecordArray<ProjectSummaryRecord> &projects, const QDateTime &created);
    // The file name offered in the save dialog.
    static QString suggestedFileName();
};

} // namespace hv::reports
