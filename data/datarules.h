#pragma once

#include "records/searchcriteria.h"
#include "data/summarycriteria.h"
#include "records/documentrecord.h"
#include "records/minuterecord.h"
#include "records/projectrecord.h"
#include "records/projectsummaryreceiver.h"
#include "records/writeoutcome.h"
#include "datatier/datacomponentframe.h"
#include "platform/values/record.h"
#include "platform/recordset/recordset.h"
#include "platform/values/variant.h"

#include <QString>

#include <memory>
#include <span>

namespace hv::odbc {
class OdbcConnection;
}

namespace hv::data {

// The project data component ("HVCorvenaData.DataRules"): the only code that
// reads and writes the project tables. Every member runs with its failures
// trapped step by step and answers with its normal result shape; the failure
// stays the thread's current error. Each section of members below has a
// source file of its own (tables, lists, summary, project, projectitems,
// associations, options, wizards, reports); datarules.cpp holds the settings
// and the record shapes they share.
class DataRules : public VariantObject, public DataComponentFrame
{
public:
    static constexpr const char *progId = "HVCorvenaData.DataRules";
    static constexpr const char *settingsApplication = "HVCorvena";

    DataRules(); // reads (and writes back) the settings
    ~DataRules() override;
    QString typeName() const override;

    // ID counters, generic tables and batch write-back.
    qint32 GetUniqueID(const QString &ThisDatabase, const QString &UniqueName) override;
    // Count values of the counter in one step (a refresh's new milestone rows):
    // the first of the block, 0 when none could be drawn.
    qint32 GetUniqueIDs(const QString &ThisDatabase, const QString &UniqueName, qint32 Count);
    Variant GetTable(const QString &ThisDatabase, const QString &TableName);
    Variant SaveRecord(const QString &ThisDatabase, const std::shared_ptr<Recordset> &ThisRS,
                       const QString &TableName);
    void UpdateRS(Variant &ThisDatabase, std::shared_ptr<Recordset> &RS);

    // Lookup lists: the nine List tables and Users.
    Variant GetListForRead(const QString &ThisDatabase, const QString &TableName);
    Variant GetListRS(const QString &ThisDatabase, const QString &TableName,
                      const Variant &ActiveFlag = Variant::missing());
    Variant GetList(const QString &ThisDatabase, const QString &TableName);

    // The project list: rows of ReportProjects matching a criteria text.
    Variant GetProjectSummaryRS(const QString &ThisDatabase, const QString &SQLcriteria);
    Variant GetProjectSummary(const QString &ThisDatabase, const QString &SQLcriteria);
    // The same from structured criteria, every value bound; a criterion whose
    // column or value its comparison does not allow gives no rows.
    Variant GetProjectSummaryRS(const QString &ThisDatabase, const SearchCriteria &SQLcriteria);
    Variant GetProjectSummary(const QString &ThisDatabase, const SearchCriteria &SQLcriteria);
    // The same list handed to receiver as it is read.
    void GetProjectSummary(const QString &ThisDatabase, const SearchCriteria &SQLcriteria,
                           ProjectSummaryReceiver &receiver);

    // The project record: reading and writing rows of Projects.
    Variant GetProjectRS(const QString &ThisDatabase, const QString &ProjectID);
    Variant GetProject(const QString &ThisDatabase, const QString &ProjectID);
    Variant PutProjectRS(const QString &ThisDatabase, const std::shared_ptr<Recordset> &ProjectRS);
    Variant PutProject(const QString &ThisDatabase, const ProjectRecord &ThisProject);
    Variant EditProject(const QString &ThisDatabase, qint32 &ProjectID, const bool &CanEdit);
    void DeleteProject(const QString &ThisDatabase, qint32 ProjectID);

    // The windows' saves. The record is written only while the stored row
    // still holds AsLoaded, the copy the caller loaded: the check against
    // the caller's copy is made on the row that is then written, and the
    // write itself is refused when the row changed after that check. Stored
    // receives the row afterwards: as written, or as it stood when it
    // refused the write. A record whose key is 0 is added under a new key.
    // Dates are stored to the whole second, as the tables keep them.
    WriteOutcome PutProjectIfUnchanged(const QString &ThisDatabase, const ProjectRecord &ThisProject,
                                       const ProjectRecord &AsLoaded, ProjectRecord &Stored);
    WriteOutcome PutMinuteIfUnchanged(const QString &ThisDatabase, const MinuteRecord &ThisMinute,
                                      const MinuteRecord &AsLoaded, MinuteRecord &Stored);
    WriteOutcome PutDocumentIfUnchanged(const QString &ThisDatabase, const DocumentRecord &ThisDocument,
                                        const DocumentRecord &AsLoaded, DocumentRecord &Stored);

    // Row to record and record to row, in the record's visiting order.
    void ReadProjectRecord(Recordset &rs, ProjectRecord &record);
    void WriteProjectRecord(Recordset &rs, const ProjectRecord &record);
    void WriteProjectField(Recordset &rs, const QString &column, const Variant &value);
    bool FieldExitReached() const { return m_fieldExitReached; }

    // Minutes, documents, history and milestones of projects.
    Variant GetProjectMinutesRS(const QString &ThisDatabase, qint32 ProjectID);
    Variant GetProjectMinutes(const QString &ThisDatabase, qint32 ProjectID);
    Variant PutMinute(const QString &ThisDatabase, const MinuteRecord &ThisMinute);
    Variant EditProjectMinute(const QString &ThisDatabase, qint32 &MinuteID);
    void DeleteProjectMinute(const QString &ThisDatabase, qint32 MinuteID);

    Variant GetProjectDocumentsRS(const QString &ThisDatabase, qint32 ProjectID);
    Variant GetProjectDocuments(const QString &ThisDatabase, qint32 ProjectID);
    Variant EditDocumentRS(const QString &ThisDatabase, qint32 &DocumentID);
    Variant PutDocument(const QString &ThisDatabase, const DocumentRecord &ThisDocument);
    Variant GetDocumentFilename(const QString &ThisDatabase, qint32 DocumentID);
    void DeleteProjectDocument(const QString &ThisDatabase, qint32 DocumentID);

    // Every snapshot row of a project, the newest first.
    Variant GetProjectHistory(const QString &ThisDatabase, qint32 ProjectID);
    Variant GetHistoryGraphDataRS(const QString &ThisDatabase, qint32 ProjectID);
    Variant GetHistoryGraphData(const QString &ThisDatabase, qint32 ProjectID);
    Variant EditProjectHistory(const QString &ThisDatabase, qint32 &HistoryID);
    void DeleteProjectHistory(const QString &ThisDatabase, qint32 HistoryID);

    Variant GetProjectMilestonesRS(const QString &ThisDatabase, qint32 ProjectID);
    Variant GetProjectMilestones(const QString &ThisDatabase, qint32 ProjectID);
    Variant EditProjectMilestones(const QString &ThisDatabase, qint32 ProjectID);

    // All rows of one project in an associated table: deleted, or archived.
    void DeleteProjectAssociations(const QString &ThisDatabase, qint32 ProjectID, const QString &TableName);
    void ArchiveTable(const QString &ThisDatabase, const QString &TableName, const QString &ArchiveName,
                      qint32 ProjectID);
    // The project's row and its rows of every associated table, in one
    // transaction: all of them go (or move to the archive tables), or none.
    void DeleteProjectWithAssociations(const QString &ThisDatabase, qint32 ProjectID);
    void ArchiveProject(const QString &ThisDatabase, qint32 ProjectID);

    // Database-wide options: read with a default that is stored when missing.
    Variant GetDBoption(const Variant &ThisDatabase, const Variant &OptionCategory, const Variant &OptionItem,
                        const Variant &OptionDefault);
    void SetDBoption(const Variant &ThisDatabase, const Variant &OptionCategory, const Variant &OptionItem,
                     const Variant &OptionValue);

    // The steps of a question-and-answer wizard.
    Variant GetWizardRS(const QString &ThisDatabase, const QString &GroupName);
    Variant GetWizard(const QString &ThisDatabase, const QString &GroupName);
    Variant EditWizard(const QString &ThisDatabase, const QString &GroupName);

    // Report definitions and templates (rows of Documents).
    Variant GetReportsRS(const QString &ThisDatabase, qint32 UserID);
    Variant GetReports(const QString &ThisDatabase, qint32 UserID);
    Variant GetTemplatesRS(const QString &ThisDatabase);
    Variant GetTemplates(const QString &ThisDatabase);
    Variant GetTemplatesFor(const QString &ThisDatabase, const qint32 &PhaseID, const qint32 &ComplexityID);

    // Settings of this component besides those of every data component.
    void DiagnosticDelay();
    const QString &ActiveFlagValue() const { return m_activeFlagValue; }

    // The trace file in the user's state folder, as the default of DiagnosticFilename.
    static QString defaultTraceFile();

protected:
    // The record conversion: each field from the column of the same name; a
    // value that does not convert (Null above all) leaves its field as it was.
    // The fields are read in order when one is given (the project record's
    // visiting order), else in the record's own order.
    static void fillRecord(Record &record, Recordset &rs, const QList<int> &columnOfField,
                           std::span<const int> order = {});
    static QList<int> columnsOfFields(const Record &record, const Recordset &rs);
    // The same from rows handed over in a batch.
    static void fillRecord(Record &record, const RowStore &rows, int row, const QList<int> &columnOfField);
    static QList<int> columnsOfFields(const Record &record, const QList<FieldInfo> &fields);
    // The shapes the record tables share: a recordset handed out, an array of
    // records, one record put, one row opened for editing, one row deleted.
    Variant readRecordset(const QString &ThisDatabase, const QString &statement, const QList<Variant> &parameters);
    template<class R>
    Variant readRecords(const QString &ThisDatabase, const QString &statement, const QList<Variant> &parameters,
                        bool traceOpen = false);
    // The rows of a statement as records, handed to take a batch at a time
    // (take(std::vector<R> &&) returns false to stop); startOver() voids what
    // was handed. False when the read failed (the error is the current one).
    template<class R, class Take, class StartOver>
    bool readRecordBatches(const QString &ThisDatabase, const QString &statement, const QList<Variant> &parameters,
                           bool traceOpen, Take &&take, StartOver &&startOver);
    template<class R>
    Variant putRecord(const QString &ThisDatabase, const QString &table, const R &record, bool traceSteps);
    template<class R>
    WriteOutcome putRecordIfUnchanged(const QString &ThisDatabase, const QString &table, const R &record,
                                      const R &asLoaded, R &stored);
    Variant editRow(const QString &ThisDatabase, const QString &table, const QString &keyColumn, qint32 &id);
    // Why a guarded write was refused, from the row read afresh by statement:
    // gone, changed (now receives it), or a failure, whose error is kept.
    WriteOutcome refusedWrite(const QString &ThisDatabase, const QString &statement, qint32 id, Record &now,
                              const Record &asLoaded, std::span<const int> order = {});
    // Every date of the record to the whole second, as the database reads it back.
    static void wholeSeconds(Record &record);
    // Between a guarded write's check against the caller's copy and the
    // write: nothing here; a test commits another save at this point.
    virtual void rowChecked() {}
    void deleteRow(const QString &ThisDatabase, const QString &table, const QString &keyColumn, qint32 id,
                   CursorType cursorType);

    // The project summary for a condition already built from criteria;
    // nothing reaches the database when the criteria were refused.
    Variant summaryRecordset(const QString &ThisDatabase, const std::optional<SummaryCriteria::Condition> &condition,
                             bool ordered);
    Variant summaryRecords(const QString &ThisDatabase, const std::optional<SummaryCriteria::Condition> &condition);

    // The statement of a lookup list, or empty for a name outside the ten.
    QString listStatement(const QString &ThisDatabase, const QString &TableName, bool filtered);

    void loadOwnSettings() override;
    void saveOwnSettings() override;

    QString m_diagnosticFieldExit;
    QString m_diagnosticSubField;
    Variant m_diagnosticSubValue;
    bool m_diagnosticUpdateByField = false;
    QString m_activeFlagValue;
    bool m_diagnosticDelayOn = false;

    bool m_fieldExitReached = false;

private:
    // A new Projects row under the next "ProjectID" counter value, not yet
    // stored: the caller writes its fields and stores it in one update.
    qint32 CreateNewProject(const QString &ThisDatabase, const std::shared_ptr<Recordset> &rs);
    // Users and PasswordHistory belong to the logon tier.
    static bool isLogonTable(const QString &table);
    void refuseLogonTable(const QString &table);
    void archiveRows(odbc::OdbcConnection &connection, const QString &source, const QString &archive,
                     qint32 ProjectID);
};

} // namespace hv::data
