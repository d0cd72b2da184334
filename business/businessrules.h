#pragma once

#include "business/interface/projectbusiness.h"
#include "business/workingstate.h"
#include "records/documentrecord.h"
#include "records/minuterecord.h"
#include "records/projectrecord.h"
#include "records/searchcriteria.h"
#include "records/writeoutcome.h"
#include "platform/recordset/recordset.h"
#include "platform/values/variant.h"

#include <QString>

#include <memory>

namespace hv::data {
class DataRules;
}

namespace hv {
class ScheduleProject;
}

namespace hv::business {

class Refresh;

// The project business component ("HVCorvenaBusiness.BusinessRules"): the
// object the desktop programs call. It creates the data object on the machine
// its settings name and hands plain data requests on to it unchanged.
//
// The data object and the working state are kept per thread and shared by
// every business object of that thread; one business object per thread is the
// supported use.
class BusinessRules : public ProjectBusiness
{
public:
    static constexpr const char *productName = "HV Corvena business object";

    // Never fails: the outcome is the thread's current error (0 and
    // "... initialized OK", or the failed creation's number with
    // "Failed to create 'HVCorvenaData.DataRules'").
    BusinessRules();
    ~BusinessRules() override; // releases the thread's data object
    QString typeName() const override;

    void Init(const QString &ThisDatabase, const QString &Username) override;
    QString Version(const Variant &DataVersion = Variant::missing()) override;
    void InitData() override;

    // Handed on to the data object. Without one they raise 91, except
    // PutProject, GetDBoption and UpdateRS, which then return empty.
    qint32 GetUniqueID(const QString &ThisDatabase, const QString &UniqueName) override;
    Variant GetTable(const QString &ThisDatabase, const QString &TableName) override;
    Variant GetListForRead(const QString &ThisDatabase, const QString &TableName) override;
    Variant GetListRS(const QString &ThisDatabase, const QString &TableName,
                      const Variant &ActiveFlag = Variant::missing()) override;
    Variant GetList(const QString &ThisDatabase, const QString &TableName) override;
    Variant SaveRecord(const QString &ThisDatabase, const std::shared_ptr<Recordset> &ThisRS,
                       const QString &TableName) override;
    Variant GetProjectSummaryRS(const QString &ThisDatabase, const QString &SQLcriteria) override;
    Variant GetProjectSummary(const QString &ThisDatabase, const QString &SQLcriteria) override;
    Variant GetProjectSummaryRS(const QString &ThisDatabase, const SearchCriteria &SQLcriteria) override;
    Variant GetProjectSummary(const QString &ThisDatabase, const SearchCriteria &SQLcriteria) override;
    void GetProjectSummary(const QString &ThisDatabase, const SearchCriteria &SQLcriteria,
                           ProjectSummaryReceiver &receiver) override;
    Variant EditProject(const QString &ThisDatabase, qint32 &ProjectID, bool &CanEdit) override;
    Variant GetProjectRS(const QString &ThisDatabase, qint32 &ProjectID) override;
    Variant GetProject(const QString &ThisDatabase, qint32 &ProjectID) override;
    Variant PutProjectRS(const QString &ThisDatabase, const std::shared_ptr<Recordset> &ProjectRS) override;
    Variant PutProject(const QString &ThisDatabase, ProjectRecord &ThisProject) override;
    void DeleteProject(const QString &ThisDatabase, qint32 ProjectID) override;
    // The windows' saves: written only while the stored row still holds the
    // copy the window loaded (see the data object's members of these names).
    WriteOutcome PutProjectIfUnchanged(const QString &ThisDatabase, const ProjectRecord &ThisProject,
                                       const ProjectRecord &AsLoaded, ProjectRecord &Stored) override;
    WriteOutcome PutMinuteIfUnchanged(const QString &ThisDatabase, const MinuteRecord &ThisMinute,
                                      const MinuteRecord &AsLoaded, MinuteRecord &Stored) override;
    WriteOutcome PutDocumentIfUnchanged(const QString &ThisDatabase, const DocumentRecord &ThisDocument,
                                        const DocumentRecord &AsLoaded, DocumentRecord &Stored) override;
    Variant GetProjectMinutesRS(const QString &ThisDatabase, qint32 ProjectID) override;
    Variant GetProjectMinutes(const QString &ThisDatabase, qint32 ProjectID) override;
    Variant PutMinute(const QString &ThisDatabase, MinuteRecord &ThisMinute) override;
    Variant EditProjectMinute(const QString &ThisDatabase, qint32 &MinuteID) override;
    void DeleteProjectMinute(const QString &ThisDatabase, qint32 MinuteID) override;
    Variant GetProjectDocumentsRS(const QString &ThisDatabase, qint32 ProjectID) override;
    Variant GetProjectDocuments(const QString &ThisDatabase, qint32 ProjectID) override;
    Variant EditDocumentRS(const QString &ThisDatabase, qint32 &DocumentID) override;
    Variant PutDocument(const QString &ThisDatabase, DocumentRecord &ThisDocument) override;
    Variant GetDocumentFilename(const QString &ThisDatabase, qint32 DocumentID) override;
    void DeleteProjectDocument(const QString &ThisDatabase, qint32 DocumentID) override;
    Variant GetReportsRS(const QString &ThisDatabase, qint32 UserID) override;
    Variant GetReports(const QString &ThisDatabase, qint32 UserID) override;
    Variant GetTemplatesRS(const QString &ThisDatabase) override;
    Variant GetTemplates(const QString &ThisDatabase) override;
    Variant GetTemplatesFor(const QString &ThisDatabase, qint32 &PhaseID, qint32 &ComplexityID) override;
    Variant GetProjectHistory(const QString &ThisDatabase, qint32 ProjectID) override;
    Variant EditProjectHistory(const QString &ThisDatabase, qint32 &ProjectID) override;
    Variant GetDBoption(const Variant &ThisDatabase, const Variant &OptionCategory, const Variant &OptionItem,
                        const Variant &OptionDefault) override;
    void SetDBoption(const Variant &ThisDatabase, const Variant &OptionCategory, const Variant &OptionItem,
                     const Variant &OptionValue) override;
    Variant GetWizardRS(const Variant &ThisDatabase, const QString &Group) override;
    Variant GetWizard(const Variant &ThisDatabase, const QString &Group) override;
    Variant EditWizard(const Variant &ThisDatabase, const QString &Group) override;
    Variant GetHistoryGraphDataRS(const Variant &ThisDatabase, qint32 ProjectID) override;
    Variant GetHistoryGraphData(const Variant &ThisDatabase, qint32 ProjectID) override;
    Variant GetProjectMilestonesRS(const QString &ThisDatabase, qint32 ProjectID) override;
    Variant GetProjectMilestones(const QString &ThisDatabase, qint32 ProjectID) override;
    void ArchiveProject(const QString &ThisDatabase, qint32 ProjectID) override;
    void UpdateRS(Variant &ThisDatabase, Variant &RS) override;

    // Brings a project up to date from its schedule file and gives the expert
    // opinion; returns the outcome text, which is also stored with the project.
    QString RefreshProject(const QString &Database, const Variant &UsersName, qint32 ProjectID) override;
    // Judges a project and stores the opinion in its row. Raises on failure.
    void GetExpertOpinion(const QString &Database, qint32 ProjectID) override;

    // The thread's data object; raises 91 when there is none.
    static data::DataRules &dataObject();

    // The steps of a refresh from the schedule file, on the thread's working
    // state and this object's part (see Refresh).
    void RefreshHistory();
    void RefreshProjectHeader(qint32 ProjectID);
    void RefreshMilestones(qint32 ProjectID);
    void ConvertCommentsToReport();
    static QString NormaliseLineBreaks(const QString &Text);

    // The phase list and count of the given working state, read with its database name.
    static void InitData(WorkingState &State);

    // The thread's working state, filled by the refresh and the expert opinion
    // and handed to them whole; one item each below.
    static WorkingState &workingState();
    static QString &DatabaseName();
    static std::shared_ptr<Recordset> &PhasesRS();
    static qint32 &PhaseCount();
    static std::shared_ptr<Recordset> &ProjectRS();
    static std::shared_ptr<Recordset> &MilestonesRS();
    static std::shared_ptr<Recordset> &MinutesRS();
    static std::shared_ptr<Recordset> &DocumentsRS();

    // The object's own part of it.
    qint32 CurrentProjectID = 0;
    std::shared_ptr<ScheduleProject> Schedule; // the open schedule file during a refresh
    qint32 ScheduleDocumentID = 0;
    QString UsersName;
    const QString &ServerForDataObject() const { return m_serverForDataObject; }

private:
    static data::DataRules &data() { return dataObject(); }
    // A refresh on the thread's working state, with this object's part.
    Refresh refresh();
    void BuildExpertOpinion();

    QString m_serverForDataObject;
};

} // namespace hv::business
