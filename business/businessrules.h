#pragma once

#include "business/workingstate.h"
#include "records/documentrecord.h"
#include "records/minuterecord.h"
#include "records/projectrecord.h"
#include "records/searchcriteria.h"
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
class BusinessRules : public VariantObject
{
public:
    static constexpr const char *progId = "HVCorvenaBusiness.BusinessRules";
    static constexpr const char *productName = "HV Corvena business object";

    // Never fails: the outcome is the thread's current error (0 and
    // "... initialized OK", or the failed creation's number with
    // "Failed to create 'HVCorvenaData.DataRules'").
    BusinessRules();
    ~BusinessRules() override; // releases the thread's data object
    QString typeName() const override;

    void Init(const QString &ThisDatabase, const QString &Username);
    QString Version(const Variant &DataVersion = Variant::missing());
    void InitData();

    // Handed on to the data object. Without one they raise 91, except
    // PutProject, GetDBoption and UpdateRS, which then return empty.
    qint32 GetUniqueID(const QString &ThisDatabase, const QString &UniqueName);
    Variant GetTable(const QString &ThisDatabase, const QString &TableName);
    Variant GetListForRead(const QString &ThisDatabase, const QString &TableName);
    Variant GetListRS(const QString &ThisDatabase, const QString &TableName,
                      const Variant &ActiveFlag = Variant::missing());
    Variant GetList(const QString &ThisDatabase, const QString &TableName);
    Variant SaveRecord(const QString &ThisDatabase, const std::shared_ptr<Recordset> &ThisRS,
                       const QString &TableName);
    Variant GetProjectSummaryRS(const QString &ThisDatabase, const QString &SQLcriteria);
    Variant GetProjectSummary(const QString &ThisDatabase, const QString &SQLcriteria);
    Variant GetProjectSummaryRS(const QString &ThisDatabase, const SearchCriteria &SQLcriteria);
    Variant GetProjectSummary(const QString &ThisDatabase, const SearchCriteria &SQLcriteria);
    Variant EditProject(const QString &ThisDatabase, qint32 &ProjectID, bool &CanEdit);
    Variant GetProjectRS(const QString &ThisDatabase, qint32 &ProjectID);
    Variant GetProject(const QString &ThisDatabase, qint32 &ProjectID);
    Variant PutProjectRS(const QString &ThisDatabase, const std::shared_ptr<Recordset> &ProjectRS);
    Variant PutProject(const QString &ThisDatabase, ProjectRecord &ThisProject);
    void DeleteProject(const QString &ThisDatabase, qint32 ProjectID);
    Variant GetProjectMinutesRS(const QString &ThisDatabase, qint32 ProjectID);
    Variant GetProjectMinutes(const QString &ThisDatabase, qint32 ProjectID);
    Variant PutMinute(const QString &ThisDatabase, MinuteRecord &ThisMinute);
    Variant EditProjectMinute(const QString &ThisDatabase, qint32 &MinuteID);
    void DeleteProjectMinute(const QString &ThisDatabase, qint32 MinuteID);
    Variant GetProjectDocumentsRS(const QString &ThisDatabase, qint32 ProjectID);
    Variant GetProjectDocuments(const QString &ThisDatabase, qint32 ProjectID);
    Variant EditDocumentRS(const QString &ThisDatabase, qint32 &DocumentID);
    Variant PutDocument(const QString &ThisDatabase, DocumentRecord &ThisDocument);
    Variant GetDocumentFilename(const QString &ThisDatabase, qint32 DocumentID);
    void DeleteProjectDocument(const QString &ThisDatabase, qint32 DocumentID);
    Variant GetReportsRS(const QString &ThisDatabase, qint32 UserID);
    Variant GetReports(const QString &ThisDatabase, qint32 UserID);
    Variant GetTemplatesRS(const QString &ThisDatabase);
    Variant GetTemplates(const QString &ThisDatabase);
    Variant GetTemplatesFor(const QString &ThisDatabase, qint32 &PhaseID, qint32 &ComplexityID);
    Variant GetProjectHistory(const QString &ThisDatabase, qint32 ProjectID);
    Variant EditProjectHistory(const QString &ThisDatabase, qint32 &ProjectID);
    Variant GetDBoption(const Variant &ThisDatabase, const Variant &OptionCategory, const Variant &OptionItem,
                        const Variant &OptionDefault);
    void SetDBoption(const Variant &ThisDatabase, const Variant &OptionCategory, const Variant &OptionItem,
                     const Variant &OptionValue);
    Variant GetWizardRS(const Variant &ThisDatabase, const QString &Group);
    Variant GetWizard(const Variant &ThisDatabase, const QString &Group);
    Variant EditWizard(const Variant &ThisDatabase, const QString &Group);
    Variant GetHistoryGraphDataRS(const Variant &ThisDatabase, qint32 ProjectID);
    Variant GetHistoryGraphData(const Variant &ThisDatabase, qint32 ProjectID);
    Variant GetProjectMilestonesRS(const QString &ThisDatabase, qint32 ProjectID);
    Variant GetProjectMilestones(const QString &ThisDatabase, qint32 ProjectID);
    void ArchiveProject(const QString &ThisDatabase, qint32 ProjectID);
    void UpdateRS(Variant &ThisDatabase, Variant &RS);

    // Brings a project up to date from its schedule file and gives the expert
    // opinion; returns the outcome text, which is also stored with the project.
    QString RefreshProject(const QString &Database, const Variant &UsersName, qint32 ProjectID);
    // Judges a project and stores the opinion in its row. Raises on failure.
    void GetExpertOpinion(const QString &Database, qint32 ProjectID);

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
