/*
 * Defines ProjectRecord's field table, which fixes the position of each of its 100 fields for
 * access by name and by position. It also defines a visiting order that walks those positions with
 * two groups rearranged. visitingOrder is computed once, by looking up the Baseline and Actual
 * groups in the table, so it depends on both groups keeping their five-field layout.
 * visitingOrderNames turns that order into field names.
 */
#include "records/projectrecord.h"

#include <algorithm>
#include <array>

namespace hv {

std::span<const FieldDef<ProjectRecord>> ProjectRecord::fields()
{
    // Positions follow this table, 100 entries in all, which is the size visitingOrder's array is
    // built for. ProjectID is at 0 and StartSlip at 99. The Baseline group takes 78 to 82 and the
    // Actual group 83 to 87, each held as Cost, Duration, Work, Start, Finish, and the reversal in
    // visitingOrder relies on that layout. Moving or inserting a field shifts positions and
    // changes the visiting order.
    static const FieldDef<ProjectRecord> kFields[] = {
        {"ProjectID", &ProjectRecord::ProjectID},
        {"HistoryID", &ProjectRecord::HistoryID},
        {"Name", &ProjectRecord::Name},
        {"ProgrammeID", &ProjectRecord::ProgrammeID},
        {"StatusID", &ProjectRecord::StatusID},
        {"PhaseID", &ProjectRecord::PhaseID},
        {"GroupID", &ProjectRecord::GroupID},
        {"UnitID", &ProjectRecord::UnitID},
        {"Complexity", &ProjectRecord::Complexity},
        {"ComplexityID", &ProjectRecord::ComplexityID},
        {"Sponsor", &ProjectRecord::Sponsor},
        {"Owner", &ProjectRecord::Owner},
        {"Manager", &ProjectRecord::Manager},
        {"Editors", &ProjectRecord::Editors},
        {"Team", &ProjectRecord::Team},
        {"Goal", &ProjectRecord::Goal},
        {"Objectives", &ProjectRecord::Objectives},
        {"Scope", &ProjectRecord::Scope},
        {"AcceptanceCriteria", &ProjectRecord::AcceptanceCriteria},
        {"Notes", &ProjectRecord::Notes},
        {"MSprojectDocumentID", &ProjectRecord::MSprojectDocumentID},
        {"Folder", &ProjectRecord::Folder},
        {"Priority", &ProjectRecord::Priority},
        {"NPV", &ProjectRecord::NPV},
        {"CapexCode", &ProjectRecord::CapexCode},
        {"TypeInCosts", &ProjectRecord::TypeInCosts},
        {"RepLastSent", &ProjectRecord::RepLastSent},
        {"RepReadFromProject", &ProjectRecord::RepReadFromProject},
        {"RepEmailTo", &ProjectRecord::RepEmailTo},
        {"RepPeriod", &ProjectRecord::RepPeriod},
        {"RepIssuesFlag", &ProjectRecord::RepIssuesFlag},
        {"MinutesEmailTo", &ProjectRecord::MinutesEmailTo},
        {"MinutesLastSent", &ProjectRecord::MinutesLastSent},
        {"MinutesPeriod", &ProjectRecord::MinutesPeriod},
        {"CreatedBy", &ProjectRecord::CreatedBy},
        {"CreatedDate", &ProjectRecord::CreatedDate},
        {"ModifiedBy", &ProjectRecord::ModifiedBy},
        {"ModifiedDate", &ProjectRecord::ModifiedDate},
        {"CompletedBy", &ProjectRecord::CompletedBy},
        {"CompletedDate", &ProjectRecord::CompletedDate},
        {"RefreshedBy", &ProjectRecord::RefreshedBy},
        {"RefreshedDate", &ProjectRecord::RefreshedDate},
        {"RefreshStatus", &ProjectRecord::RefreshStatus},
        {"ConfidenceCost", &ProjectRecord::ConfidenceCost},
        {"ConfidenceDuration", &ProjectRecord::ConfidenceDuration},
        {"ConfidenceWork", &ProjectRecord::ConfidenceWork},
        {"ConfidenceMilestones", &ProjectRecord::ConfidenceMilestones},
        {"ConfidenceResources", &ProjectRecord::ConfidenceResources},
        {"ConfidenceProject", &ProjectRecord::ConfidenceProject},
        {"ConfidenceAdmin", &ProjectRecord::ConfidenceAdmin},
        {"AdminKPI", &ProjectRecord::AdminKPI},
        {"AdminKPIcount", &ProjectRecord::AdminKPIcount},
        {"AdminKPIdate", &ProjectRecord::AdminKPIdate},
        {"OnTimeKPI", &ProjectRecord::OnTimeKPI},
        {"InCostKPI", &ProjectRecord::InCostKPI},
        {"BenefitsKPI", &ProjectRecord::BenefitsKPI},
        {"CustomerKPI", &ProjectRecord::CustomerKPI},
        {"CompletionKPI", &ProjectRecord::CompletionKPI},
        {"OnTimeComments", &ProjectRecord::OnTimeComments},
        {"InCostComments", &ProjectRecord::InCostComments},
        {"BenefitsComments", &ProjectRecord::BenefitsComments},
        {"CustomerComments", &ProjectRecord::CustomerComments},
        {"RefreshDate", &ProjectRecord::RefreshDate},
        {"ExpertOpinion", &ProjectRecord::ExpertOpinion},
        {"RepSummary", &ProjectRecord::RepSummary},
        {"RepIssues", &ProjectRecord::RepIssues},
        {"RepWorkDone", &ProjectRecord::RepWorkDone},
        {"RepWorkToDo", &ProjectRecord::RepWorkToDo},
        {"Title", &ProjectRecord::Title},
        {"Subject", &ProjectRecord::Subject},
        {"Author", &ProjectRecord::Author},
        {"Company", &ProjectRecord::Company},
        {"KeyWords", &ProjectRecord::KeyWords},
        {"Comments", &ProjectRecord::Comments},
        {"ProjectStart", &ProjectRecord::ProjectStart},
        {"ProjectFinish", &ProjectRecord::ProjectFinish},
        {"CreationDate", &ProjectRecord::CreationDate},
        {"LastSaveDate", &ProjectRecord::LastSaveDate},
        {"BaselineCost", &ProjectRecord::BaselineCost},
        {"BaselineDuration", &ProjectRecord::BaselineDuration},
        {"BaselineWork", &ProjectRecord::BaselineWork},
        {"BaselineStart", &ProjectRecord::BaselineStart},
        {"BaselineFinish", &ProjectRecord::BaselineFinish},
        {"ActualCost", &ProjectRecord::ActualCost},
        {"ActualDuration", &ProjectRecord::ActualDuration},
        {"ActualWork", &ProjectRecord::ActualWork},
        {"ActualStart", &ProjectRecord::ActualStart},
        {"ActualFinish", &ProjectRecord::ActualFinish},
        {"PercentWorkComplete", &ProjectRecord::PercentWorkComplete},
        {"PercentDurationComplete", &ProjectRecord::PercentDurationComplete},
        {"PercentCostComplete", &ProjectRecord::PercentCostComplete},
        {"NumberOfResources", &ProjectRecord::NumberOfResources},
        {"ResourcesOverallocated", &ProjectRecord::ResourcesOverallocated},
        {"NumberOfTasks", &ProjectRecord::NumberOfTasks},
        {"NumberOfMilestones", &ProjectRecord::NumberOfMilestones},
        {"RemainingCost", &ProjectRecord::RemainingCost},
        {"RemainingDuration", &ProjectRecord::RemainingDuration},
        {"RemainingWork", &ProjectRecord::RemainingWork},
        {"FinishSlip", &ProjectRecord::FinishSlip},
        {"StartSlip", &ProjectRecord::StartSlip},
    };
    // The span refers to the static table, so it stays valid after the call returns.
    return kFields;
}

// Yields a rearrangement of the positions 0 to 99: each position maps to itself except three
// entries in each of the two groups.
std::span<const int> ProjectRecord::visitingOrder()
{
    // The lambda runs only on the first call; every later call returns a span over the same array.
    static const std::array<int, 100> kOrder = [] {
        std::array<int, 100> order{};
        // Starts from the identity order, so any position the loop below leaves alone is visited
        // in table order.
        for (int i = 0; i < 100; ++i)
            order[i] = i;
        // Each group is held Cost, Duration, Work, Start, Finish and visited
        // Cost, Duration, Finish, Start, Work.
        for (const char *cost : {"BaselineCost", "ActualCost"}) {
            // indexOf is a member function, so a temporary default record is made just for the
            // look-up. The name is lowered before matching, giving 78 for BaselineCost and 83 for
            // ActualCost; both names must stay in the table for the reversal to land on its group.
            const int first = ProjectRecord().indexOf(QLatin1String(cost));
            // Reverses the three entries from first + 2 up to, but not including, first + 5. For
            // BaselineCost at 78, positions 80, 81 and 82 (Work, Start, Finish) become 82, 81 and
            // 80, so the group reads Cost, Duration, Finish, Start, Work with Start left in the
            // middle.
            std::reverse(order.begin() + first + 2, order.begin() + first + 5);
        }
        return order;
    }();
    return kOrder;
}

// Names the fields in visiting order. Entries 80 to 82 read BaselineFinish, BaselineStart,
// BaselineWork and entries 85 to 87 read ActualFinish, ActualStart, ActualWork; every other entry
// keeps table order.
QStringList ProjectRecord::visitingOrderNames()
{
    QStringList names;
    const auto all = fields();
    // Each position indexes the field table directly; the order holds only positions 0 to 99, all
    // of which lie inside the 100-entry table.
    for (int position : visitingOrder())
        names << QString::fromLatin1(all[position].name);
    return names;
}

} // namespace hv
