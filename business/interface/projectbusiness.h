/*
 * Declares the abstract interface that the desktop programs call on the project business
 * component, a VariantObject whose ProgID is given by progId. Most methods pass a database name
 * and row keys on to the data object and return a Variant. Many reads come in pairs whose names
 * differ by an RS suffix. Three saves return a WriteOutcome and compare against the copy a window
 * loaded. RefreshProject and GetExpertOpinion are the two calls that do business work of their
 * own.
 */
#pragma once

#include "records/documentrecord.h"
#include "records/minuterecord.h"
#include "records/projectrecord.h"
#include "records/projectsummaryreceiver.h"
#include "records/searchcriteria.h"
#include "records/writeoutcome.h"
#include "platform/values/variant.h"

#include <QString>

#include <memory>

namespace hv {
class Recordset;
}

namespace hv::business {

// What the desktop programs call on the project business component
// ("HVCorvenaBusiness.BusinessRules"): made by ProgID through component
// creation, so that no window links the component.
class ProjectBusiness : public VariantObject
{
public:
    // The ProgID string that component creation looks the component up by, so it has to match the
    // name the component is registered under.
    static constexpr const char *progId = "HVCorvenaBusiness.BusinessRules";

    virtual void Init(const QString &ThisDatabase, const QString &Username) = 0;
    // DataVersion defaults to Variant::missing(), so callers may leave it out, as with an optional
    // argument.
    virtual QString Version(const Variant &DataVersion = Variant::missing()) = 0;
    virtual void InitData() = 0;

    // Handed on to the data object. Without one they raise 91, except
    // PutProject, GetDBoption and UpdateRS, which then return empty.
    virtual qint32 GetUniqueID(const QString &ThisDatabase, const QString &UniqueName) = 0;
    virtual Variant GetTable(const QString &ThisDatabase, const QString &TableName) = 0;
    virtual Variant GetListForRead(const QString &ThisDatabase, const QString &TableName) = 0;
    virtual Variant GetListRS(const QString &ThisDatabase, const QString &TableName,
                              const Variant &ActiveFlag = Variant::missing()) = 0;
    virtual Variant GetList(const QString &ThisDatabase, const QString &TableName) = 0;
    virtual Variant SaveRecord(const QString &ThisDatabase, const std::shared_ptr<Recordset> &ThisRS,
                               const QString &TableName) = 0;
    virtual Variant GetProjectSummaryRS(const QString &ThisDatabase, const QString &SQLcriteria) = 0;
    virtual Variant GetProjectSummary(const QString &ThisDatabase, const QString &SQLcriteria) = 0;
    // Overloads taking SearchCriteria sit beside the ones taking the criteria as SQL text, and C++
    // picks between them by the type of the second argument.
    virtual Variant GetProjectSummaryRS(const QString &ThisDatabase, const SearchCriteria &SQLcriteria) = 0;
    virtual Variant GetProjectSummary(const QString &ThisDatabase, const SearchCriteria &SQLcriteria) = 0;
    // The same list handed to receiver, on the calling thread, as it is read.
    virtual void GetProjectSummary(const QString &ThisDatabase, const SearchCriteria &SQLcriteria,
                                   ProjectSummaryReceiver &receiver) = 0;
    // ProjectID and CanEdit are taken by non-const reference, so the call can hand values back.
    // The refresh reads projectID after EditProject to choose how the milestone rows are loaded.
    virtual Variant EditProject(const QString &ThisDatabase, qint32 &ProjectID, bool &CanEdit) = 0;
    virtual Variant GetProjectRS(const QString &ThisDatabase, qint32 &ProjectID) = 0;
    virtual Variant GetProject(const QString &ThisDatabase, qint32 &ProjectID) = 0;
    virtual Variant PutProjectRS(const QString &ThisDatabase, const std::shared_ptr<Recordset> &ProjectRS) = 0;
    virtual Variant PutProject(const QString &ThisDatabase, ProjectRecord &ThisProject) = 0;
    virtual void DeleteProject(const QString &ThisDatabase, qint32 ProjectID) = 0;
    // The windows' saves: written only while the stored row still holds the
    // copy the window loaded.
    virtual WriteOutcome PutProjectIfUnchanged(const QString &ThisDatabase, const ProjectRecord &ThisProject,
                                               const ProjectRecord &AsLoaded, ProjectRecord &Stored) = 0;
    virtual WriteOutcome PutMinuteIfUnchanged(const QString &ThisDatabase, const MinuteRecord &ThisMinute,
                                              const MinuteRecord &AsLoaded, MinuteRecord &Stored) = 0;
    virtual WriteOutcome PutDocumentIfUnchanged(const QString &ThisDatabase, const DocumentRecord &ThisDocument,
                                                const DocumentRecord &AsLoaded, DocumentRecord &Stored) = 0;
    virtual Variant GetProjectMinutesRS(const QString &ThisDatabase, qint32 ProjectID) = 0;
    virtual Variant GetProjectMinutes(const QString &ThisDatabase, qint32 ProjectID) = 0;
    virtual Variant PutMinute(const QString &ThisDatabase, MinuteRecord &ThisMinute) = 0;
    virtual Variant EditProjectMinute(const QString &ThisDatabase, qint32 &MinuteID) = 0;
    virtual void DeleteProjectMinute(const QString &ThisDatabase, qint32 MinuteID) = 0;
    virtual Variant GetProjectDocumentsRS(const QString &ThisDatabase, qint32 ProjectID) = 0;
    virtual Variant GetProjectDocuments(const QString &ThisDatabase, qint32 ProjectID) = 0;
    virtual Variant EditDocumentRS(const QString &ThisDatabase, qint32 &DocumentID) = 0;
    virtual Variant PutDocument(const QString &ThisDatabase, DocumentRecord &ThisDocument) = 0;
    virtual Variant GetDocumentFilename(const QString &ThisDatabase, qint32 DocumentID) = 0;
    virtual void DeleteProjectDocument(const QString &ThisDatabase, qint32 DocumentID) = 0;
    virtual Variant GetReportsRS(const QString &ThisDatabase, qint32 UserID) = 0;
    virtual Variant GetReports(const QString &ThisDatabase, qint32 UserID) = 0;
    virtual Variant GetTemplatesRS(const QString &ThisDatabase) = 0;
    virtual Variant GetTemplates(const QString &ThisDatabase) = 0;
    // PhaseID and ComplexityID are passed by non-const reference, like the IDs of the Edit calls.
    virtual Variant GetTemplatesFor(const QString &ThisDatabase, qint32 &PhaseID, qint32 &ComplexityID) = 0;
    virtual Variant GetProjectHistory(const QString &ThisDatabase, qint32 ProjectID) = 0;
    virtual Variant EditProjectHistory(const QString &ThisDatabase, qint32 &ProjectID) = 0;
    // Every argument is a Variant. OptionDefault is the value given back when the option is
    // absent: the refresh asks for "Reports" items with English defaults such as "Summary" or
    // "None.".
    virtual Variant GetDBoption(const Variant &ThisDatabase, const Variant &OptionCategory, const Variant &OptionItem,
                                const Variant &OptionDefault) = 0;
    virtual void SetDBoption(const Variant &ThisDatabase, const Variant &OptionCategory, const Variant &OptionItem,
                             const Variant &OptionValue) = 0;
    virtual Variant GetWizardRS(const Variant &ThisDatabase, const QString &Group) = 0;
    virtual Variant GetWizard(const Variant &ThisDatabase, const QString &Group) = 0;
    virtual Variant EditWizard(const Variant &ThisDatabase, const QString &Group) = 0;
    virtual Variant GetHistoryGraphDataRS(const Variant &ThisDatabase, qint32 ProjectID) = 0;
    virtual Variant GetHistoryGraphData(const Variant &ThisDatabase, qint32 ProjectID) = 0;
    virtual Variant GetProjectMilestonesRS(const QString &ThisDatabase, qint32 ProjectID) = 0;
    virtual Variant GetProjectMilestones(const QString &ThisDatabase, qint32 ProjectID) = 0;
    virtual void ArchiveProject(const QString &ThisDatabase, qint32 ProjectID) = 0;
    // Both arguments are non-const references, so callers must pass named variables. The refresh
    // builds a local Variant of the database name for this reason.
    virtual void UpdateRS(Variant &ThisDatabase, Variant &RS) = 0;

    // Brings a project up to date from its schedule file and gives the expert
    // opinion; returns the outcome text, which is also stored with the project.
    virtual QString RefreshProject(const QString &Database, const Variant &UsersName, qint32 ProjectID) = 0;
    // Judges a project and stores the opinion in its row. Raises on failure.
    virtual void GetExpertOpinion(const QString &Database, qint32 ProjectID) = 0;
};

} // namespace hv::business
