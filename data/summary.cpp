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
// programme's projects in the order of their keys. The order is made on the
// narrow keys alone, which the index "ProjectsProgramme" holds, and the wide
// rows are joined to it: the server then hands over the first rows without
// first reading and sorting every wide row of the list.
QString summaryStatement(const QString &condition, bool ordered, const QString &columns = {})
{
    const QString all = ordered ? QStringLiteral("r.*") : QStringLiteral("*");
    QString sql = QStringLiteral("SELECT ") + (columns.isEmpty() ? all : columns);
    if (ordered)
        sql += odbc::sql(" FROM (SELECT p.{ProjectID} AS {ListOrderID}, COALESCE(lp.{Name}, '') AS {ListOrderName}"
                         " FROM {Projects} p LEFT JOIN {ListProgrammes} lp ON lp.{ProgrammeID} = p.{ProgrammeID}"
                         " ORDER BY {ListOrderName}, {ListOrderID}) o JOIN {ReportProjects} r ON r.{ProjectID} = o.{ListOrderID}");
    else
        sql += odbc::sql(" FROM {ReportProjects}");
    if (!condition.isEmpty())
        sql += QStringLiteral(" WHERE ") + condition;
    if (ordered)
        sql += odbc::sql(" ORDER BY o.{ListOrderName}, o.{ListOrderID}");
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
