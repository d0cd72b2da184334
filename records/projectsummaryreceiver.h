#pragma once

#include "records/projectsummaryrecord.h"

#include <vector>

namespace hv {

// Takes the project list as it is read, a batch at a time, on the thread
// that reads it: a caller can show the first projects of a long list while
// the rest arrive, and stop the read.
class ProjectSummaryReceiver
{
public:
    virtual ~ProjectSummaryReceiver() = default;
    // The next projects in the list's order. False stops the read.
    virtual bool projectsRead(std::vector<ProjectSummaryRecord> &&projects) = 0;
    // The projects handed so far are void: the read begins again.
    virtual void startOver() = 0;
};

} // namespace hv
