#include "data/datarules.h"

#include "data/datarules_p.h"
#include "data/searchcriteriasql.h"
#include "data/summarycriteria.h"
#include "records/projectsummaryrecord.h"
#include "platform/values/error.h"
#include "platform/odbc/dialect.h"

namespace hv::data {

namespace {

// The project summary over its view, with the criteria's condition. Ordered:
// projects without a programme first, as the empty name sorts; one
// programme's projects in the order of their keys. The rows are read in one
// pass and sorted: a server that has not yet gathered statistics on a freshly
// loaded table takes it for a row or two, and a plan that joined sorted keys
// back to the rows could then rescan the table for every project it lists.
QString summaryStatement(const QString &condition, bool ordered, const QString &columns = QStringLiteral("*"))
{
    QString sql = QStringLiteral("SELECT ") + columns + odbc::sql(" FROM {ReportProjects}");
    if (!condition.isEmpty())
        sql += QStringLiteral(" WHERE ") + condition;
    if (ordered)
        sql += odbc::sql(" ORDER BY COALESCE({ProgrammeName}, ''), {ProjectID}");
    return sql;
}

// The columns of the summary record alone: the view's other columns (long
// texts among them) would be read for nothing.
const QString &recordColumns()
{
    static const QString columns = [] {
        QStringList quoted;
        for (const QString &name : ProjectSummaryRecord::fieldNames())
            quoted << odbc::Dialect::quoteIdentifier(name);
        return quoted.join(QStringLiteral(", "));
    }();
    return columns;
}

} // namespace

Variant DataRules::summaryRecordset(const QString &ThisDatabase,
                                    const std::optional<SummaryCriteria::Condition> &condition, bool ordered)
{
    auto rs = std::make_shared<Recordset>();
    if (condition)
        openRecordset(rs, ThisDatabase, summaryStatement(condition->sql, ordered), adUseClient, adOpenStatic,
                      adLockBatchOptimistic, condition->parameters);
    return Variant(rs);
}

Variant DataRules::summaryRecords(const QString &ThisDatabase,
                                  const std::optional<SummaryCriteria::Condition> &condition)
{
    if (!condition)
        return RecordArray<ProjectSummaryRecord>().toVariant();
    return readRecords<ProjectSummaryRecord>(ThisDatabase, summaryStatement(condition->sql, true, recordColumns()),
                                             condition->parameters, true);
}

void DataRules::GetProjectSummary(const QString &ThisDatabase, const SearchCriteria &SQLcriteria,
                                  ProjectSummaryReceiver &receiver)
{
    const auto condition = SearchCriteriaSql::build(SQLcriteria);
    if (!condition)
        return;
    const bool read = readRecordBatches<ProjectSummaryRecord>(
        ThisDatabase, summaryStatement(condition->sql, true, recordColumns()), condition->parameters, true,
        [&](std::vector<ProjectSummaryRecord> &&projects) { return receiver.projectsRead(std::move(projects)); },
        [&] { receiver.startOver(); });
    // A read that failed part way lists nothing, as one that never opened.
    if (!read)
        receiver.startOver();
}

Variant DataRules::GetProjectSummaryRS(const QString &ThisDatabase, const QString &SQLcriteria)
{
    return summaryRecordset(ThisDatabase, SummaryCriteria::parse(SQLcriteria), false);
}

Variant DataRules::GetProjectSummary(const QString &ThisDatabase, const QString &SQLcriteria)
{
    return summaryRecords(ThisDatabase, SummaryCriteria::parse(SQLcriteria));
}

Variant DataRules::GetProjectSummaryRS(const QString &ThisDatabase, const SearchCriteria &SQLcriteria)
{
    return summaryRecordset(ThisDatabase, SearchCriteriaSql::build(SQLcriteria), true);
}

Variant DataRules::GetProjectSummary(const QString &ThisDatabase, const SearchCriteria &SQLcriteria)
{
    return summaryRecords(ThisDatabase, SearchCriteriaSql::build(SQLcriteria));
}

} // namespace hv::data
