#pragma once

#include "records/projectsummaryrecord.h"
#include "records/recordarray.h"

class QWidget;

namespace hv::reports {

// The project list exported as a new plan: written as a Microsoft Project XML
// file where the person chooses, then opened with the desktop's program for
// such files.
class OutlineExport
{
public:
    // Returns the file written, or empty when the person cancelled or the
    // file could not be written (which is then reported).
    static QString ExportOutlineToMSProject(const RecordArray<ProjectSummaryRecord> &projects,
                                            QWidget *parent = nullptr);
};

} // namespace hv::reports
