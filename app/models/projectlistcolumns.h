#pragma once

#include "records/projectsummaryrecord.h"

#include <QString>

#include <array>

namespace hv::models {

// The columns of the project list: 16 shown, then the seven hidden twins that
// number and date columns sort by.
struct ProjectListColumns
{
    static constexpr int Count = 23;
    static constexpr int Visible = 16;
    static const std::array<const char *, Count> captions;
    // The column's text for a project, in the column table's format.
    static QString text(const ProjectSummaryRecord &project, int column);
    static bool rightAligned(int column);
    // The column whose text sorts a click on column k.
    static int sortColumnFor(int k);
    // The image key of a project's item: its status, and for "Current" the
    // health from its confidence.
    static QString iconKey(const ProjectSummaryRecord &project);
};

} // namespace hv::models
