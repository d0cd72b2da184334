#pragma once

#include "records/fieldrecord.h"

#include <QStringList>

#include <span>

namespace hv {

// One project: one field per column of its row, in the row's column order.
// A default-constructed record is the zero record: numbers 0, texts empty,
// dates 0.
class ProjectRecord : public FieldRecord<ProjectRecord>
{
public:
    static constexpr const char *kTypeName = "ProjectRecord";
    static std::span<const FieldDef<ProjectRecord>> fields();

    // Positions of the fields in the order a row is read into the record and
    // written from it: record order, except that the baseline group and the
    // actual group each go Cost, Duration, Finish, Start, Work.
    static std::span<const int> visitingOrder();
    static QStringList visitingOrderNames();

    qint32 ProjectID = 0;
    qint32 HistoryID = 0;
    QString Name;
    qint32 ProgrammeID = 0;
    qint32 StatusID = 0;
    qint32 PhaseID = 0;
    qint32 GroupID = 0;
    qint32 UnitID = 0;
    float Complexity = 0;
    qint32 ComplexityID = 0;
    QString Sponsor;
    QString Owner;
    QString Manager;
    QString Editors;
    QString Team;
    QString Goal;
    QString Objectives;
    QString Scope;
    QString AcceptanceCriteria;
    QString Notes;
    qint32 MSprojectDocumentID = 0;
    QString Folder;
    qint32 Priority = 0;
    double NPV = 0;
    QString CapexCode;
    qint32 TypeInCosts = 0;
    Date RepLastSent;
    qint32 RepReadFromProject = 0;
    QString RepEmailTo;
    qint32 RepPeriod = 0;
    qint32 RepIssuesFlag = 0;
    QString MinutesEmailTo;
    Date MinutesLastSent;
    qint32 MinutesPeriod = 0;
    QString CreatedBy;
    Date CreatedDate;
    QString ModifiedBy;
    Date ModifiedDate;
    QString CompletedBy;
    Date CompletedDate;
    QString RefreshedBy;
    Date RefreshedDate;
    QString RefreshStatus;
    float ConfidenceCost = 0;
    float ConfidenceDuration = 0;
    float ConfidenceWork = 0;
    float ConfidenceMilestones = 0;
    float ConfidenceResources = 0;
    float ConfidenceProject = 0;
    float ConfidenceAdmin = 0;
    float AdminKPI = 0;
    float AdminKPIcount = 0;
    Date AdminKPIdate;
    float OnTimeKPI = 0;
    float InCostKPI = 0;
    float BenefitsKPI = 0;
    float CustomerKPI = 0;
    float CompletionKPI = 0;
    QString OnTimeComments;
    QString InCostComments;
    QString BenefitsComments;
    QString CustomerComments;
    Date RefreshDate;
    QString ExpertOpinion;
    QString RepSummary;
    QString RepIssues;
    QString RepWorkDone;
    QString RepWorkToDo;
    QString Title;
    QString Subject;
    QString Author;
    QString Company;
    QString KeyWords;
    QString Comments;
    Date ProjectStart;
    Date ProjectFinish;
    Date CreationDate;
    Date LastSaveDate;
    double BaselineCost = 0;
    double BaselineDuration = 0;
    double BaselineWork = 0;
    Date BaselineStart;
    Date BaselineFinish;
    double ActualCost = 0;
    double ActualDuration = 0;
    double ActualWork = 0;
    Date ActualStart;
    Date ActualFinish;
    float PercentWorkComplete = 0;
    float PercentDurationComplete = 0;
    float PercentCostComplete = 0;
    float NumberOfResources = 0;
    float ResourcesOverallocated = 0;
    float NumberOfTasks = 0;
    float NumberOfMilestones = 0;
    float RemainingCost = 0;
    float RemainingDuration = 0;
    float RemainingWork = 0;
    float FinishSlip = 0;
    float StartSlip = 0;
};

} // namespace hv
