/*
 * Implements the widget-free decisions of the project list. It builds the count caption and turns
 * the search panel's values into SearchCriteria. It clamps spin-box text, enables toolbar commands
 * from rights, and flips the sort on column clicks. Rights and the selection work over the listed
 * rows handed in through setListedProjects.
 */
#include "app/shell/projectlistlogic.h"

#include "app/shell/routines/projectroutines.h"

#include "platform/values/conversion.h"
#include "platform/values/format.h"

#include <cmath>

namespace hv::shell {

// Index i here pairs with texts[i] and filters[i]; reordering one array alone would bind a box's
// value to the wrong column.
const std::array<const char *, 5> SearchPanelValues::textColumns = {"Name", "Sponsor", "Owner", "Manager",
                                                                    "ProjectID"};
const std::array<const char *, 5> SearchPanelValues::filterColumns = {"StatusID", "PhaseID", "ProgrammeID",
                                                                      "GroupID", "UnitID"};

QString ProjectListLogic::countText(qint32 count)
{
    if (count == 0)
        return QStringLiteral("Showing no projects");
    if (count == 1)
        return QStringLiteral("Showing 1 project");
    return QStringLiteral("Showing %1 projects").arg(count);
}

SearchCriteria ProjectListLogic::buildCriteria(const SearchPanelValues &values)
{
    SearchCriteria criteria;
    // Only filled boxes add a criterion, each a StartsWith on its column: "Ab" typed in the
    // Sponsor box gives Sponsor StartsWith "Ab".
    for (size_t i = 0; i < values.texts.size(); ++i)
        if (!values.texts[i].isEmpty())
            criteria.append({QString::fromLatin1(SearchPanelValues::textColumns[i]), SearchComparison::StartsWith,
                             Variant(values.texts[i])});
    for (size_t i = 0; i < values.filters.size(); ++i) {
        const qint32 v = values.filters[i];
        const QString column = QString::fromLatin1(SearchPanelValues::filterColumns[i]);
        // -1 means no filter and adds nothing; -2 selects the active statuses with no value; any
        // other number must match exactly, so StatusID 3 gives StatusID EqualTo 3.
        if (v == -2)
            criteria.append({column, SearchComparison::InActiveStatuses, Variant()});
        else if (v != -1)
            criteria.append({column, SearchComparison::EqualTo, Variant(v)});
    }
    if (values.issues)
        criteria.append({QStringLiteral("RepIssuesFlag"), SearchComparison::NotZero, Variant()});
    if (values.priority > 0)
        criteria.append({QStringLiteral("Priority"), SearchComparison::AtLeast, Variant(qint32(values.priority))});
    // 100 adds nothing; below it the percentage becomes a fraction with half a point added, so 40
    // gives LessThan 0.405, letting stored values that round to 40% pass.
    if (values.confidence < 100)
        criteria.append({QStringLiteral("ConfidenceSummary"), SearchComparison::LessThan,
                         Variant((values.confidence + 0.5) / 100.0)});
    return criteria;
}

int ProjectListLogic::applySpinText(const QString &text, int minimum, int maximum)
{
    // The value is clamped before rounding: with 0..100, "150" gives 100, and "2.5" gives 2 by
    // half-to-even.
    double v = val(text);
    if (v > maximum)
        v = maximum;
    if (v < minimum)
        v = minimum;
    return static_cast<int>(roundHalfEven(v));
}

ListCommandStates ProjectListLogic::commandStates(bool canEditSelected, bool canRefreshSelected, bool canRefreshAll,
                                              qint32 securityLevel)
{
    ListCommandStates s;
    s.New = s.Wizard = CanCreateProjects(securityLevel);
    s.Remove = s.Open = canEditSelected;
    s.Refresh = canRefreshSelected;
    s.RefreshAll = canRefreshAll;
    return s;
}

void ProjectListLogic::columnClicked(int k)
{
    // Clicking the current sort column flips the order between 0 and 1; another column becomes the
    // key and keeps the present order.
    const int mapped = sortColumnFor(k);
    if (sortKey == mapped)
        sortOrder = sortOrder == 0 ? 1 : 0;
    else
        sortKey = mapped;
}

void ProjectListLogic::judgeRights(const QString &userName, qint32 securityLevel)
{
    GetAccessRights(selectedProject(), CanEditSelected, CanRefreshSelected, userName, securityLevel, CanRefreshAll,
                    CanEditEverything);
}

const ProjectSummaryRecord &ProjectListLogic::selectedProject() const
{
    const RecordArray<ProjectSummaryRecord> &listed = ListedProjects();
    return listed[FindSummaryIndex(listed, SelectedProjectID)];
}

} // namespace hv::shell
