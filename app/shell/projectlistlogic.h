#pragma once

#include "app/models/projectlistcolumns.h"
#include "records/projectsummaryrecord.h"
#include "records/recordarray.h"
#include "records/searchcriteria.h"

#include <QString>
#include <QStringList>

#include <array>

namespace hv::shell {

// The values of the search panel's controls.
struct SearchPanelValues
{
    // Name, Sponsor, Owner, Manager, ProjectID: the columns of the text boxes.
    static const std::array<const char *, 5> textColumns;
    // Status, Phase, Programme, Group, Unit: the columns of the filters.
    static const std::array<const char *, 5> filterColumns;

    std::array<QString, 5> texts;
    std::array<qint32, 5> filters{-1, -1, -1, -1, -1};
    bool issues = false;
    int priority = 0;    // "Priority >=", 0 to 100
    int confidence = 100; // "Confidence <=", 0 to 100
};

// Which toolbar commands are enabled.
struct ListCommandStates
{
    bool New = false;
    bool Wizard = false;
    bool Remove = false;
    bool Open = false;
    bool Refresh = false;
    bool RefreshAll = false;
};

// The decisions of the project list window, without its widgets: the listed
// projects, the selection and the rights on it, the columns and their sort
// twins, the count text, the icon rule and the search criteria.
class ProjectListLogic
{
public:
    static constexpr int ColumnCount = models::ProjectListColumns::Count;
    static constexpr int VisibleColumns = models::ProjectListColumns::Visible;
    static inline const std::array<const char *, ColumnCount> &captions = models::ProjectListColumns::captions;
    static QString columnText(const ProjectSummaryRecord &project, int column)
    {
        return models::ProjectListColumns::text(project, column);
    }
    static bool rightAligned(int column) { return models::ProjectListColumns::rightAligned(column); }
    static int sortColumnFor(int k) { return models::ProjectListColumns::sortColumnFor(k); }

    static QString countText(qint32 count);
    static QString iconKey(const ProjectSummaryRecord &project)
    {
        return models::ProjectListColumns::iconKey(project);
    }

    // The criteria of the search panel; every value is bound later, so the
    // texts are taken as typed.
    static SearchCriteria buildCriteria(const SearchPanelValues &values);
    // The number at the start of a spin box's text, held within min..max and
    // rounded half to even.
    static int applySpinText(const QString &text, int minimum, int maximum);

    // The commands for rights judged on the selection; New and Wizard need a
    // level that may create projects.
    static ListCommandStates commandStates(bool canEditSelected, bool canRefreshSelected, bool canRefreshAll,
                                           qint32 securityLevel);

    // A column click: the new sort column and order.
    void columnClicked(int k);
    int sortKey = 1;
    int sortOrder = 0; // 0 ascending, 1 descending

    // The listed summaries (element 0 empty): the list's own rows, not a copy.
    const RecordArray<ProjectSummaryRecord> &ListedProjects() const { return m_listed ? *m_listed : m_none; }
    void setListedProjects(const RecordArray<ProjectSummaryRecord> *listed) { m_listed = listed; }
    qint32 ListedCount = 0;
    qint32 SelectedProjectID = 0;
    bool CanEditSelected = false;
    bool CanRefreshSelected = false;
    bool CanRefreshAll = false;
    bool CanEditEverything = false;
    // Judges the rights on the selected project (element 0 when it is not listed).
    void judgeRights(const QString &userName, qint32 securityLevel);
    // The selected project's summary, or the empty element 0.
    const ProjectSummaryRecord &selectedProject() const;

private:
    const RecordArray<ProjectSummaryRecord> *m_listed = nullptr;
    RecordArray<ProjectSummaryRecord> m_none;
};

} // namespace hv::shell
