/*
 * Reads and writes a project's minutes, documents, history and milestones for DataRules. Most
 * reads come in pairs built from one statement: an RS form that returns the open recordset and a
 * plain form that returns typed records. Minutes and documents are read from the ReportMinutes and
 * ReportDocuments sources but written, edited and deleted in the Minutes and Documents tables,
 * keyed by their ID column. ofProject chooses between one project and every project and fills the
 * parameter list only when it filters.
 */
#include "data/datarules.h"

#include "data/datarules_p.h"
#include "platform/odbc/dialect.h"
#include "records/historypointrecord.h"
#include "records/milestonerecord.h"
#include "platform/values/conversion.h"
#include "platform/values/error.h"

namespace hv::data {

namespace {

// Rows of one project, or of every project when the ID is 0.
QString ofProject(const QString &from, qint32 projectId, QList<Variant> &parameters)
{
    // With ID 0 the statement has no mark and the list is left as the caller passed it (empty in
    // every caller here); for ID 7 it gets one mark and the list becomes {7}.
    if (projectId == 0)
        return QStringLiteral("SELECT * FROM %1").arg(odbc::Dialect::quoteIdentifier(from));
    // The list is replaced, not appended to, so it holds exactly the one value the single mark
    // needs.
    parameters = {Variant(projectId)};
    return odbc::sql("SELECT * FROM %1 WHERE {ProjectID} = ?").arg(odbc::Dialect::quoteIdentifier(from));
}

// Shared by the RS and record forms, so both return the same four columns, highest HistoryID
// first.
const QString kHistoryGraph = odbc::sql(
    "SELECT {RefreshedDate}, {PercentDurationComplete}, {PercentCostComplete}, {PercentWorkComplete} "
    "FROM {History} WHERE {ProjectID} = ? ORDER BY {HistoryID} DESC");

} // namespace

Variant DataRules::GetProjectMinutesRS(const QString &ThisDatabase, qint32 ProjectID)
{
    QList<Variant> parameters;
    const QString sql = ofProject(QStringLiteral("ReportMinutes"), ProjectID, parameters);
    return readRecordset(ThisDatabase, sql, parameters);
}

Variant DataRules::GetProjectMinutes(const QString &ThisDatabase, qint32 ProjectID)
{
    QList<Variant> parameters;
    const QString sql = ofProject(QStringLiteral("ReportMinutes"), ProjectID, parameters);
    return readRecords<MinuteRecord>(ThisDatabase, sql, parameters);
}

Variant DataRules::PutMinute(const QString &ThisDatabase, const MinuteRecord &ThisMinute)
{
    return putRecord(ThisDatabase, QStringLiteral("Minutes"), ThisMinute, true);
}

// Comparing against AsLoaded and filling Stored are both left to putRecordIfUnchanged; its
// WriteOutcome is passed back unchanged.
WriteOutcome DataRules::PutMinuteIfUnchanged(const QString &ThisDatabase, const MinuteRecord &ThisMinute,
                                             const MinuteRecord &AsLoaded, MinuteRecord &Stored)
{
    return putRecordIfUnchanged(ThisDatabase, QStringLiteral("Minutes"), ThisMinute, AsLoaded, Stored);
}

Variant DataRules::EditProjectMinute(const QString &ThisDatabase, qint32 &MinuteID)
{
    return editRow(ThisDatabase, QStringLiteral("Minutes"), QStringLiteral("MinuteID"), MinuteID);
}

void DataRules::DeleteProjectMinute(const QString &ThisDatabase, qint32 MinuteID)
{
    // Minutes and documents are deleted through a static cursor, history rows through a keyset
    // cursor.
    deleteRow(ThisDatabase, QStringLiteral("Minutes"), QStringLiteral("MinuteID"), MinuteID, adOpenStatic);
}

Variant DataRules::GetProjectDocumentsRS(const QString &ThisDatabase, qint32 ProjectID)
{
    QList<Variant> parameters;
    const QString sql = ofProject(QStringLiteral("ReportDocuments"), ProjectID, parameters);
    return readRecordset(ThisDatabase, sql, parameters);
}

Variant DataRules::GetProjectDocuments(const QString &ThisDatabase, qint32 ProjectID)
{
    QList<Variant> parameters;
    const QString sql = ofProject(QStringLiteral("ReportDocuments"), ProjectID, parameters);
    return readRecords<DocumentRecord>(ThisDatabase, sql, parameters);
}

Variant DataRules::EditDocumentRS(const QString &ThisDatabase, qint32 &DocumentID)
{
    return editRow(ThisDatabase, QStringLiteral("Documents"), QStringLiteral("DocumentID"), DocumentID);
}

Variant DataRules::PutDocument(const QString &ThisDatabase, const DocumentRecord &ThisDocument)
{
    return putRecord(ThisDatabase, QStringLiteral("Documents"), ThisDocument, true);
}

WriteOutcome DataRules::PutDocumentIfUnchanged(const QString &ThisDatabase, const DocumentRecord &ThisDocument,
                                               const DocumentRecord &AsLoaded, DocumentRecord &Stored)
{
    return putRecordIfUnchanged(ThisDatabase, QStringLiteral("Documents"), ThisDocument, AsLoaded, Stored);
}

// Gives an empty string when the open fails, when no row has the ID, or when the FileName read
// fails; otherwise the stored value.
Variant DataRules::GetDocumentFilename(const QString &ThisDatabase, qint32 DocumentID)
{
    auto rs = std::make_shared<Recordset>();
    Variant result(QString{});
    if (!openRecordset(rs, ThisDatabase, odbc::sql("SELECT * FROM {Documents} WHERE {DocumentID} = ?"),
                       adUseClient, adOpenForwardOnly, adLockReadOnly, {Variant(DocumentID)}))
        return result; // the connection's error stays for the caller
    // FileName is read only once moveFirst has succeeded, so an ID with no row leaves the empty
    // result.
    if (tryStep([&] { rs->moveFirst(); }))
        tryStep([&] { result = rs->value(QStringLiteral("FileName")); });
    // Close is attempted whether or not the read worked, once the open has succeeded.
    tryStep([&] { rs->close(); });
    return result;
}

void DataRules::DeleteProjectDocument(const QString &ThisDatabase, qint32 DocumentID)
{
    deleteRow(ThisDatabase, QStringLiteral("Documents"), QStringLiteral("DocumentID"), DocumentID, adOpenStatic);
}

// Unlike the ofProject reads, ID 0 is a filter value here and does not mean every project.
Variant DataRules::GetProjectHistory(const QString &ThisDatabase, qint32 ProjectID)
{
    return readRecordset(ThisDatabase,
                         odbc::sql("SELECT * FROM {History} WHERE {ProjectID} = ? ORDER BY {HistoryID} DESC"),
                         {Variant(ProjectID)});
}

Variant DataRules::GetHistoryGraphDataRS(const QString &ThisDatabase, qint32 ProjectID)
{
    return readRecordset(ThisDatabase, kHistoryGraph, {Variant(ProjectID)});
}

Variant DataRules::GetHistoryGraphData(const QString &ThisDatabase, qint32 ProjectID)
{
    return readRecords<HistoryPointRecord>(ThisDatabase, kHistoryGraph, {Variant(ProjectID)});
}

Variant DataRules::EditProjectHistory(const QString &ThisDatabase, qint32 &HistoryID)
{
    return editRow(ThisDatabase, QStringLiteral("History"), QStringLiteral("HistoryID"), HistoryID);
}

void DataRules::DeleteProjectHistory(const QString &ThisDatabase, qint32 HistoryID)
{
    deleteRow(ThisDatabase, QStringLiteral("History"), QStringLiteral("HistoryID"), HistoryID, adOpenKeyset);
}

Variant DataRules::GetProjectMilestonesRS(const QString &ThisDatabase, qint32 ProjectID)
{
    QList<Variant> parameters;
    const QString sql = ofProject(QStringLiteral("Milestones"), ProjectID, parameters);
    return readRecordset(ThisDatabase, sql, parameters);
}

Variant DataRules::GetProjectMilestones(const QString &ThisDatabase, qint32 ProjectID)
{
    QList<Variant> parameters;
    const QString sql = ofProject(QStringLiteral("Milestones"), ProjectID, parameters);
    return readRecords<MilestoneRecord>(ThisDatabase, sql, parameters);
}

// A server-side keyset cursor with optimistic locking, so the caller can edit the rows in place;
// the open's outcome is not checked, and the recordset is wrapped either way.
Variant DataRules::EditProjectMilestones(const QString &ThisDatabase, qint32 ProjectID)
{
    auto rs = std::make_shared<Recordset>();
    openRecordset(rs, ThisDatabase, odbc::sql("SELECT * FROM {Milestones} WHERE {ProjectID} = ?"),
                  adUseServer, adOpenKeyset, adLockOptimistic, {Variant(ProjectID)});
    return Variant(rs);
}

} // namespace hv::data
