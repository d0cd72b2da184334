#pragma once

#include "records/fieldrecord.h"

namespace hv {

// One project of the project list, with the names of its lookup rows.
// A default-constructed record is the zero record: numbers 0, texts empty,
// dates 0.
class ProjectSummaryRecord : public FieldRecord<ProjectSummaryRecord>
{
public:
    static constexpr const char *kTypeName = "ProjectSummaryRecord";
    static std::span<const FieldDef<ProjectSummaryRecord>> fields();

    qint32 ProjectID = 0;
    QString Name;
    QString ProgrammeName;
    QString GroupName;
    QString UnitName;
    QString Manager;
    QString Owner;
    QString Sponsor;
    QString Editors;
    QString StatusName;
    QString PhaseName;
    qint16 Priority = 0;
    float ConfidenceProject = 0;
    float ConfidenceAdmin = 0;
    Date ModifiedDate;
    Date RefreshedDate;
    Date CreatedDate;
    qint32 MSprojectDocumentID = 0;
    Date ActualStart;
    Date ActualFinish;
    double BaselineCost = 0;
    double ActualCost = 0;
    float PercentWorkComplete = 0;
};

} // namespace hv
