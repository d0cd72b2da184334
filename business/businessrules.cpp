/*
 * Gives the program's business layer one object that forwards almost every read and write to a
 * data-layer object and holds the working state that refresh and expert-opinion work build on. All
 * BusinessRules objects on a thread share one thread-local record: the data object made by the
 * constructor and the working state of database name, phases, project, milestones, minutes and
 * documents. Most methods clear the error and pass their arguments to data() unchanged. Refresh
 * and ExpertOpinion objects get this thread's working state plus copies of this object's fields.
 * Only RefreshProject copies those fields back.
 */
#include "business/businessrules.h"

#include "business/expertopinion.h"
#include "business/refresh.h"
#include "platform/component/componentregistry.h"
#include "data/datarules.h"
#include "platform/settings/settingsstore.h"
#include "platform/values/conversion.h"
#include "platform/values/error.h"
#include "platform/values/operators.h"
#include "hvversion.h"

namespace hv::business {

namespace {

// Registers a factory under BusinessRules::progId that makes a new shared BusinessRules. It runs
// during static initialisation, before any object of this file exists.
const bool registered = ComponentRegistry::registerClass(QString::fromLatin1(BusinessRules::progId),
                                                         [] { return std::make_shared<BusinessRules>(); });

// What every business object of a thread shares.
struct ThreadState
{
    // Shared by every BusinessRules on the thread. One object's constructor replaces it, and one
    // object's destructor empties it for all of them.
    std::shared_ptr<data::DataRules> dataObject;
    // The recordsets and counts the accessors below hand out by reference. Writes through any
    // BusinessRules on this thread are seen by the others.
    WorkingState working;
};

ThreadState &state()
{
    // Each thread gets its own copy, built empty on that thread's first call.
    thread_local ThreadState s;
    return s;
}

// Both the name the constructor creates and the name its failure message reports.
const QString kDataProgId = QString::fromLatin1(data::DataRules::progId);

} // namespace

BusinessRules::BusinessRules()
{
    // Marks the registration flag as used so it draws no unused-variable warning.
    Q_UNUSED(registered);
    clearError();
    // Reads which server the data object should be created on.
    m_serverForDataObject = SettingsStore::getSetting(QStringLiteral("HVCorvena"), QStringLiteral("Server"),
                                                      QStringLiteral("ServerForDataObject"));
    // Stores the value just read back under the same key, whatever it was.
    SettingsStore::saveSetting(QStringLiteral("HVCorvena"), QStringLiteral("Server"),
                               QStringLiteral("ServerForDataObject"), m_serverForDataObject);
    // Runs the creation as a step. Any error raised inside is read through currentError() right
    // after, rather than leaving the constructor.
    tryStep([&] {
        // The cast gives null when the created object is not a DataRules, and that case raises
        // CannotCreateObject.
        auto object = std::dynamic_pointer_cast<data::DataRules>(createObject(kDataProgId, m_serverForDataObject));
        if (!object)
            raiseError(errnum::CannotCreateObject);
        state().dataObject = object;
    });
    // The error is always set afterwards. On failure it holds the creation error's number and a
    // message naming kDataProgId. On success it holds number 0 and "<productName> initialized OK".
    if (currentError().isSet())
        setError(currentError().number, QStringLiteral("Failed to create '%1'").arg(kDataProgId));
    else
        setError(0, QString::fromLatin1(productName) + QStringLiteral(" initialized OK"));
}

BusinessRules::~BusinessRules()
{
    // Clears the thread's shared data object, not just this object's part. Later dataObject()
    // calls on this thread raise ObjectNotSet until another BusinessRules is constructed.
    state().dataObject.reset();
}

QString BusinessRules::typeName() const
{
    return QStringLiteral("BusinessRules");
}

data::DataRules &BusinessRules::dataObject()
{
    // Empty when the constructor's creation failed or after a destructor ran on this thread.
    if (!state().dataObject)
        raiseError(errnum::ObjectNotSet);
    return *state().dataObject;
}

WorkingState &BusinessRules::workingState()
{
    return state().working;
}

// This and the accessors below return references into the thread's working state, so assigning
// through them changes it for every BusinessRules on the thread.
QString &BusinessRules::DatabaseName()
{
    return workingState().databaseName;
}

std::shared_ptr<Recordset> &BusinessRules::PhasesRS()
{
    return workingState().phases;
}

qint32 &BusinessRules::PhaseCount()
{
    return workingState().phaseCount;
}

std::shared_ptr<Recordset> &BusinessRules::ProjectRS()
{
    return workingState().project;
}

std::shared_ptr<Recordset> &BusinessRules::MilestonesRS()
{
    return workingState().milestones;
}

std::shared_ptr<Recordset> &BusinessRules::MinutesRS()
{
    return workingState().minutes;
}

std::shared_ptr<Recordset> &BusinessRules::DocumentsRS()
{
    return workingState().documents;
}

void BusinessRules::Init(const QString &ThisDatabase, const QString &Username)
{
    data().Init(ThisDatabase, Username);
}

QString BusinessRules::Version(const Variant &DataVersion)
{
    // A DataVersion that is missing or false gives the program's own version. For example, major
    // 3, minor 1 and patch 0 give "3.1.0".
    if (!DataVersion.isMissing() && isTrue(DataVersion))
        return data().Version();
    return QStringLiteral("%1.%2.%3").arg(HV_VERSION_MAJOR).arg(HV_VERSION_MINOR).arg(HV_VERSION_PATCH);
}

void BusinessRules::InitData()
{
    InitData(workingState());
}

// Loads the ListPhases list for State's database into State.phases, then counts it. When
// recordCount raises, phases is already replaced but phaseCount keeps its old value.
void BusinessRules::InitData(WorkingState &State)
{
    auto phases = dataObject().GetListForRead(State.databaseName, QStringLiteral("ListPhases")).objectAs<Recordset>();
    State.phases = phases;
    State.phaseCount = phases->recordCount(); // raises when the list could not be read
}

qint32 BusinessRules::GetUniqueID(const QString &ThisDatabase, const QString &UniqueName)
{
    clearError();
    return data().GetUniqueID(ThisDatabase, UniqueName);
}

Variant BusinessRules::GetTable(const QString &ThisDatabase, const QString &TableName)
{
    clearError();
    return data().GetTable(ThisDatabase, TableName);
}

Variant BusinessRules::GetListForRead(const QString &ThisDatabase, const QString &TableName)
{
    clearError();
    return data().GetListForRead(ThisDatabase, TableName);
}

Variant BusinessRules::GetListRS(const QString &ThisDatabase, const QString &TableName, const Variant &ActiveFlag)
{
    clearError();
    // Forwarded only when given, so that a missing flag still means every row.
    return data().GetListRS(ThisDatabase, TableName, ActiveFlag);
}

Variant BusinessRules::GetList(const QString &ThisDatabase, const QString &TableName)
{
    clearError();
    return data().GetList(ThisDatabase, TableName);
}

// This method, the project-summary overloads below, DeleteProject, ArchiveProject, SetDBoption,
// the wizard and graph methods and UpdateRS do not clear the error first. An earlier error stays
// set unless data() changes it.
Variant BusinessRules::SaveRecord(const QString &ThisDatabase, const std::shared_ptr<Recordset> &ThisRS,
                                  const QString &TableName)
{
    return data().SaveRecord(ThisDatabase, ThisRS, TableName);
}

Variant BusinessRules::GetProjectSummaryRS(const QString &ThisDatabase, const QString &SQLcriteria)
{
    return data().GetProjectSummaryRS(ThisDatabase, SQLcriteria);
}

Variant BusinessRules::GetProjectSummary(const QString &ThisDatabase, const QString &SQLcriteria)
{
    return data().GetProjectSummary(ThisDatabase, SQLcriteria);
}

Variant BusinessRules::GetProjectSummaryRS(const QString &ThisDatabase, const SearchCriteria &SQLcriteria)
{
    return data().GetProjectSummaryRS(ThisDatabase, SQLcriteria);
}

void BusinessRules::GetProjectSummary(const QString &ThisDatabase, const SearchCriteria &SQLcriteria,
                                      ProjectSummaryReceiver &receiver)
{
    data().GetProjectSummary(ThisDatabase, SQLcriteria, receiver);
}

Variant BusinessRules::GetProjectSummary(const QString &ThisDatabase, const SearchCriteria &SQLcriteria)
{
    return data().GetProjectSummary(ThisDatabase, SQLcriteria);
}

Variant BusinessRules::EditProject(const QString &ThisDatabase, qint32 &ProjectID, bool &CanEdit)
{
    clearError();
    return data().EditProject(ThisDatabase, ProjectID, CanEdit);
}

// The numeric key is handed on as its decimal text, so 42 becomes "42".
Variant BusinessRules::GetProjectRS(const QString &ThisDatabase, qint32 &ProjectID)
{
    clearError();
    return data().GetProjectRS(ThisDatabase, QString::number(ProjectID));
}

Variant BusinessRules::GetProject(const QString &ThisDatabase, qint32 &ProjectID)
{
    clearError();
    return data().GetProject(ThisDatabase, QString::number(ProjectID));
}

Variant BusinessRules::PutProjectRS(const QString &ThisDatabase, const std::shared_ptr<Recordset> &ProjectRS)
{
    clearError();
    return data().PutProjectRS(ThisDatabase, ProjectRS);
}

// Wrapped in a step, so a failing write returns a default Variant and is reported through
// currentError() instead of leaving this method.
Variant BusinessRules::PutProject(const QString &ThisDatabase, ProjectRecord &ThisProject)
{
    clearError();
    Variant result;
    tryStep([&] { result = data().PutProject(ThisDatabase, ThisProject); });
    return result;
}

// The outcome and the Stored record come straight from the data layer, which compares the record
// against AsLoaded.
WriteOutcome BusinessRules::PutProjectIfUnchanged(const QString &ThisDatabase, const ProjectRecord &ThisProject,
                                                  const ProjectRecord &AsLoaded, ProjectRecord &Stored)
{
    clearError();
    return data().PutProjectIfUnchanged(ThisDatabase, ThisProject, AsLoaded, Stored);
}

WriteOutcome BusinessRules::PutMinuteIfUnchanged(const QString &ThisDatabase, const MinuteRecord &ThisMinute,
                                                 const MinuteRecord &AsLoaded, MinuteRecord &Stored)
{
    clearError();
    return data().PutMinuteIfUnchanged(ThisDatabase, ThisMinute, AsLoaded, Stored);
}

WriteOutcome BusinessRules::PutDocumentIfUnchanged(const QString &ThisDatabase, const DocumentRecord &ThisDocument,
                                                   const DocumentRecord &AsLoaded, DocumentRecord &Stored)
{
    clearError();
    return data().PutDocumentIfUnchanged(ThisDatabase, ThisDocument, AsLoaded, Stored);
}

void BusinessRules::DeleteProject(const QString &ThisDatabase, qint32 ProjectID)
{
    // The project row and its history, milestone, document and minute rows
    // go together, in one transaction.
    data().DeleteProjectWithAssociations(ThisDatabase, ProjectID);
}

Variant BusinessRules::GetProjectMinutesRS(const QString &ThisDatabase, qint32 ProjectID)
{
    clearError();
    return data().GetProjectMinutesRS(ThisDatabase, ProjectID);
}

Variant BusinessRules::GetProjectMinutes(const QString &ThisDatabase, qint32 ProjectID)
{
    clearError();
    return data().GetProjectMinutes(ThisDatabase, ProjectID);
}

Variant BusinessRules::PutMinute(const QString &ThisDatabase, MinuteRecord &ThisMinute)
{
    clearError();
    return data().PutMinute(ThisDatabase, ThisMinute);
}

Variant BusinessRules::EditProjectMinute(const QString &ThisDatabase, qint32 &MinuteID)
{
    clearError();
    return data().EditProjectMinute(ThisDatabase, MinuteID);
}

void BusinessRules::DeleteProjectMinute(const QString &ThisDatabase, qint32 MinuteID)
{
    clearError();
    data().DeleteProjectMinute(ThisDatabase, MinuteID);
}

Variant BusinessRules::GetProjectDocumentsRS(const QString &ThisDatabase, qint32 ProjectID)
{
    clearError();
    return data().GetProjectDocumentsRS(ThisDatabase, ProjectID);
}

Variant BusinessRules::GetProjectDocuments(const QString &ThisDatabase, qint32 ProjectID)
{
    clearError();
    return data().GetProjectDocuments(ThisDatabase, ProjectID);
}

Variant BusinessRules::EditDocumentRS(const QString &ThisDatabase, qint32 &DocumentID)
{
    clearError();
    return data().EditDocumentRS(ThisDatabase, DocumentID);
}

Variant BusinessRules::PutDocument(const QString &ThisDatabase, DocumentRecord &ThisDocument)
{
    clearError();
    return data().PutDocument(ThisDatabase, ThisDocument);
}

Variant BusinessRules::GetDocumentFilename(const QString &ThisDatabase, qint32 DocumentID)
{
    clearError();
    return data().GetDocumentFilename(ThisDatabase, DocumentID);
}

void BusinessRules::DeleteProjectDocument(const QString &ThisDatabase, qint32 DocumentID)
{
    clearError();
    data().DeleteProjectDocument(ThisDatabase, DocumentID);
}

Variant BusinessRules::GetReportsRS(const QString &ThisDatabase, qint32 UserID)
{
    clearError();
    return data().GetReportsRS(ThisDatabase, UserID);
}

Variant BusinessRules::GetReports(const QString &ThisDatabase, qint32 UserID)
{
    clearError();
    return data().GetReports(ThisDatabase, UserID);
}

Variant BusinessRules::GetTemplatesRS(const QString &ThisDatabase)
{
    clearError();
    return data().GetTemplatesRS(ThisDatabase);
}

Variant BusinessRules::GetTemplates(const QString &ThisDatabase)
{
    clearError();
    return data().GetTemplates(ThisDatabase);
}

Variant BusinessRules::GetTemplatesFor(const QString &ThisDatabase, qint32 &PhaseID, qint32 &ComplexityID)
{
    clearError();
    return data().GetTemplatesFor(ThisDatabase, PhaseID, ComplexityID);
}

Variant BusinessRules::GetProjectHistory(const QString &ThisDatabase, qint32 ProjectID)
{
    clearError();
    return data().GetProjectHistory(ThisDatabase, ProjectID);
}

Variant BusinessRules::EditProjectHistory(const QString &ThisDatabase, qint32 &ProjectID)
{
    clearError();
    // Handed on as the history row's key, as callers of the data member expect.
    return data().EditProjectHistory(ThisDatabase, ProjectID);
}

Variant BusinessRules::GetDBoption(const Variant &ThisDatabase, const Variant &OptionCategory,
                                   const Variant &OptionItem, const Variant &OptionDefault)
{
    Variant result;
    // Like PutProject, a failed read returns a default Variant, with the error left in
    // currentError().
    tryStep([&] { result = data().GetDBoption(ThisDatabase, OptionCategory, OptionItem, OptionDefault); });
    return result;
}

void BusinessRules::SetDBoption(const Variant &ThisDatabase, const Variant &OptionCategory, const Variant &OptionItem,
                                const Variant &OptionValue)
{
    data().SetDBoption(ThisDatabase, OptionCategory, OptionItem, OptionValue);
}

Variant BusinessRules::GetWizardRS(const Variant &ThisDatabase, const QString &Group)
{
    // The database arrives as a Variant and is turned into a string by cstr before it is
    // forwarded. The graph methods below do the same.
    return data().GetWizardRS(cstr(ThisDatabase), Group);
}

Variant BusinessRules::GetWizard(const Variant &ThisDatabase, const QString &Group)
{
    return data().GetWizard(cstr(ThisDatabase), Group);
}

Variant BusinessRules::EditWizard(const Variant &ThisDatabase, const QString &Group)
{
    return data().EditWizard(cstr(ThisDatabase), Group);
}

Variant BusinessRules::GetHistoryGraphDataRS(const Variant &ThisDatabase, qint32 ProjectID)
{
    return data().GetHistoryGraphDataRS(cstr(ThisDatabase), ProjectID);
}

Variant BusinessRules::GetHistoryGraphData(const Variant &ThisDatabase, qint32 ProjectID)
{
    return data().GetHistoryGraphData(cstr(ThisDatabase), ProjectID);
}

Variant BusinessRules::GetProjectMilestonesRS(const QString &ThisDatabase, qint32 ProjectID)
{
    clearError();
    return data().GetProjectMilestonesRS(ThisDatabase, ProjectID);
}

Variant BusinessRules::GetProjectMilestones(const QString &ThisDatabase, qint32 ProjectID)
{
    clearError();
    return data().GetProjectMilestones(ThisDatabase, ProjectID);
}

void BusinessRules::ArchiveProject(const QString &ThisDatabase, qint32 ProjectID)
{
    // Projects, History, Documents, Minutes and Milestones into their archive
    // tables, in that order and in one transaction.
    data().ArchiveProject(ThisDatabase, ProjectID);
}

void BusinessRules::UpdateRS(Variant &ThisDatabase, Variant &RS)
{
    // Both the conversion of RS to a Recordset and the update run inside the step, so a failure in
    // either is caught by the step.
    tryStep([&] {
        auto rs = RS.objectAs<Recordset>();
        data().UpdateRS(ThisDatabase, rs);
    });
}

// --- Refresh and expert opinion: the thread's working state and this object's part, handed over.

Refresh BusinessRules::refresh()
{
    // Builds a Refresh over the thread's working state, with copies of this object's user name,
    // project, schedule document and schedule.
    Refresh made(*this, workingState());
    made.usersName = UsersName;
    made.projectID = CurrentProjectID;
    made.scheduleDocumentID = ScheduleDocumentID;
    made.schedule = Schedule;
    return made;
}

QString BusinessRules::RefreshProject(const QString &Database, const Variant &UsersName, qint32 ProjectID)
{
    // The refresh works on copies, so its changes to those four fields reach this object only
    // through the copying below.
    Refresh run = refresh();
    const QString result = run.RefreshProject(Database, UsersName, ProjectID);
    // What the refresh set of this object's part stays with the object.
    this->UsersName = run.usersName;
    CurrentProjectID = run.projectID;
    ScheduleDocumentID = run.scheduleDocumentID;
    Schedule = run.schedule;
    return result;
}

void BusinessRules::RefreshHistory()
{
    // The copied fields are dropped with the temporary Refresh, so whatever this step and the ones
    // below set in them never reaches this object.
    refresh().RefreshHistory();
}

void BusinessRules::RefreshProjectHeader(qint32 ProjectID)
{
    refresh().RefreshProjectHeader(ProjectID);
}

void BusinessRules::RefreshMilestones(qint32 ProjectID)
{
    refresh().RefreshMilestones(ProjectID);
}

void BusinessRules::ConvertCommentsToReport()
{
    refresh().ConvertCommentsToReport();
}

QString BusinessRules::NormaliseLineBreaks(const QString &Text)
{
    return Refresh::NormaliseLineBreaks(Text);
}

void BusinessRules::BuildExpertOpinion()
{
    // Works on the thread's working state, so the recordsets that GetExpertOpinion loads first are
    // what it reads.
    ExpertOpinion(*this, workingState()).BuildExpertOpinion();
}

void BusinessRules::GetExpertOpinion(const QString &Database, qint32 ProjectID)
{
    // Fills the working state for one project in order before building: database name and project
    // id first, then phases, then the project opened for editing, its documents, milestones and
    // minutes.
    WorkingState &working = workingState();
    working.databaseName = Database;
    CurrentProjectID = ProjectID;
    InitData(working);
    // Required by EditProject's signature; the value it comes back with is not used.
    bool canEdit = true;
    working.project = data().EditProject(Database, CurrentProjectID, canEdit).objectAs<Recordset>();
    working.documents = data().GetProjectDocumentsRS(Database, CurrentProjectID).objectAs<Recordset>();
    working.milestones = data().EditProjectMilestones(Database, CurrentProjectID).objectAs<Recordset>();
    working.minutes = data().GetProjectMinutesRS(Database, CurrentProjectID).objectAs<Recordset>();
    BuildExpertOpinion();
    working.projectRow();
    // Stores the project row that the opinion was built into.
    const bool stored = Refresh::StoreProjectRow(Database, working.project);
    // Released before any error is raised, so a failed store does not leave the project recordset
    // in the thread's working state.
    working.project.reset();
    // Raises with the current error's number, or DatabaseError when that number is 0. The current
    // description is kept either way.
    if (!stored)
        raiseError(currentError().number ? currentError().number : rserr::DatabaseError,
                   currentError().description);
}

} // namespace hv::business
