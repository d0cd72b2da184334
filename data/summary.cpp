#include "data/datarules.h"

#include "data/datarules_p.h"
#include "data/searchcriteriasql.h"
#include "data/summarycriteria.h"
#include "records/projectsummaryrecord.h"
#include "values/error.h"
#include "odbc/dialect.h"

namespace hv::data {

namespace {

// The project summary over its view, with the criteria's condition. Ordered:
// projects without a programme first, as the empty name sorts; one
// programme's projects in the order of their keys.
QString summaryStatement(const QString &condition, bool ordered)
{
    QString sql = odbc::sql("SELECT * FROM {ReportProjects}");
    if (!condition.isEmpty())
        sql += QStringLiteral(" WHERE ") + condition;
    if (ordered)
        sql += odbc::sql(" ORDER BY COALESCE({ProgrammeName}, ''), {ProjectID}");
    return sql;
}

} // namespace

Variant DataRules::GetProjectSummaryRS(const QString &ThisDatabase, const QString &SQLcriteria)
{
    auto rs = std::make_shared<Recordset>();
    const auto condition = SummaryCriteria::parse(SQLcriteria);
    if (!condition)
        return Variant(rs); // refused: nothing reaches the database
    const QString sql = summaryStatement(condition->sql, false);
    openRecordset(rs, ThisDatabase, sql, adUseClient, adOpenStatic, adLockBatchOptimistic, condition->parameters);
    return Variant(rs);
}

Variant DataRules::GetProjectSummary(const QString &ThisDatabase, const QString &SQLcriteria)
{
    const auto condition = SummaryCriteria::parse(SQLcriteria);
    if (!condition)
        return RecordArray<ProjectSummaryRecord>().toVariant();
    const QString sql = summaryStatement(condition->sql, true);
    return readRecords<ProjectSummaryRecord>(ThisDatabase, sql, condition->parameters, true);
}

Variant DataRules::GetProjectSummaryRS(const QString &ThisDatabase, const SearchCriteria &SQLcriteria)
{
    auto rs = std::make_shared<Recordset>();
    const auto condition = SearchCriteriaSql::build(SQLcriteria);
    if (!condition)
        return Variant(rs); // refused: nothing reaches the database
    const QString sql = summaryStatement(condition->sql, true);
    openRecordset(rs, ThisDatabase, sql, adUseClient, adOpenStatic, adLockBatchOptimistic, condition->parameters);
    return Variant(rs);
}

Variant DataRules::GetProjectSummary(const QString &ThisDatabase, const SearchCriteria &SQLcriteria)
{
    const auto condition = SearchCriteriaSql::build(SQLcriteria);
    if (!condition)
        return RecordArray<ProjectSummaryRecord>().toVariant();
    const QString sql = summaryStatement(condition->sql, true);
    return readRecords<ProjectSummaryRecord>(ThisDatabase, sql, condition->parameters, true);
}

} // namespace hv::data
