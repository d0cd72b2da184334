#include "business/businessrules.h"

#include "component/componentregistry.h"
#include "data/datarules.h"
#include "settings/settingsstore.h"
#include "values/vbconvert.h"
#include "values/vberror.h"
#include "values/vboperators.h"

namespace hv::business {

namespace {

const bool registered = ComponentRegistry::registerClass(QString::fromLatin1(BusinessRules::progId),
                                                         [] { return std::make_shared<BusinessRules>(); });

// What every business object of a thread shares.
struct ThreadState
{
    std::shared_ptr<data::DataRules> dataObject;
    QString databaseName;
    std::shared_ptr<Recordset> phases;
    qint32 phaseCount = 0;
};

ThreadState &state()
{
    thread_local ThreadState s;
    return s;
}

const QString kDataProgId = QString::fromLatin1(data::DataRules::progId);

} // namespace

BusinessRules::BusinessRules()
{
    Q_UNUSED(registered);
    clearError();
    m_serverForDataObject = SettingsStore::getSetting(QStringLiteral("HVCorvena"), QStringLiteral("Server"),
                                                      QStringLiteral("ServerForDataObject"));
    SettingsStore::saveSetting(QStringLiteral("HVCorvena"), QStringLiteral("Server"),
                               QStringLiteral("ServerForDataObject"), m_serverForDataObject);
    tryStep([&] {
        auto object = std::dynamic_pointer_cast<data::DataRules>(createObject(kDataProgId, m_serverForDataObject));
        if (!object)
            raiseError(vberr::CannotCreateObject);
        state().dataObject = object;
    });
    if (currentError().isSet())
        setError(currentError().number, QStringLiteral("Failed to create '%1'").arg(kDataProgId));
    else
        setError(0, QString::fromLatin1(productName) + QStringLiteral(" initialized OK"));
}

BusinessRules::~BusinessRules()
{
    state().dataObject.reset();
}

QString BusinessRules::typeName() const
{
    return QStringLiteral("BusinessRules");
}

data::DataRules &BusinessRules::data()
{
    if (!state().dataObject)
        raiseError(vberr::ObjectNotSet);
    return *state().dataObject;
}

QString &BusinessRules::DatabaseName()
{
    return state().databaseName;
}

std::shared_ptr<Recordset> &BusinessRules::PhasesRS()
{
    return state().phases;
}

qint32 &BusinessRules::PhaseCount()
{
    return state().phaseCount;
}

void BusinessRules::Init(const QString &ThisDatabase, const QString &Username)
{
    data().Init(ThisDatabase, Username);
}

QString BusinessRules::Version(const Variant &DataVersion)
{
    if (!DataVersion.isMissing() && isTrue(DataVersion))
        return data().Version();
    return QStringLiteral("%1.%2.%3").arg(HV_VERSION_MAJOR).arg(HV_VERSION_MINOR).arg(HV_VERSION_PATCH);
}

void BusinessRules::InitData()
{
    auto phases = data().GetListForRead(DatabaseName(), QStringLiteral("ListPhases")).objectAs<Recordset>();
    state().phases = phases;
    state().phaseCount = phases->recordCount(); // raises when the list could not be read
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

Variant BusinessRules::EditProject(const QString &ThisDatabase, qint32 &ProjectID, bool &CanEdit)
{
    clearError();
    return data().EditProject(ThisDatabase, ProjectID, CanEdit);
}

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

Variant BusinessRules::PutProject(const QString &ThisDatabase, ProjectRecord &ThisProject)
{
    clearError();
    Variant result;
    tryStep([&] { result = data().PutProject(ThisDatabase, ThisProject); });
    return result;
}

void BusinessRules::DeleteProject(const QString &ThisDatabase, qint32 ProjectID)
{
    data::DataRules &d = data();
    d.DeleteProject(ThisDatabase, ProjectID);
    for (const char *table : {"History", "Milestones", "Documents", "Minutes"})
        d.DeleteProjectAssociations(ThisDatabase, ProjectID, QString::fromLatin1(table));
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
    data::DataRules &d = data();
    for (const auto &[table, archive] : {std::pair{"Projects", "ArchiveProjects"}, std::pair{"History", "ArchiveHistory"},
                                         std::pair{"Documents", "ArchiveDocuments"},
                                         std::pair{"Minutes", "ArchiveMinutes"},
                                         std::pair{"Milestones", "ArchiveMilestones"}})
        d.ArchiveTable(ThisDatabase, QString::fromLatin1(table), QString::fromLatin1(archive), ProjectID);
}

void BusinessRules::UpdateRS(Variant &ThisDatabase, Variant &RS)
{
    tryStep([&] {
        auto rs = RS.objectAs<Recordset>();
        data().UpdateRS(ThisDatabase, rs);
    });
}

} // namespace hv::business
