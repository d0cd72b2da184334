/*
 * Lists the documents used as reports and templates. Reports are one user's rows with DocTypeID 1;
 * templates are DocTypeID 2 rows of any user. Each list has an RS form and a typed form that share
 * one statement.
 */
#include "data/datarules.h"

#include "data/datarules_p.h"
#include "platform/odbc/dialect.h"

namespace hv::data {

namespace {

const QString kReports =
    odbc::sql("SELECT * FROM {Documents} WHERE {UserID} = ? AND {DocTypeID} = 1");
const QString kTemplates = odbc::sql("SELECT * FROM {Documents} WHERE {DocTypeID} = 2");

} // namespace

Variant DataRules::GetReportsRS(const QString &ThisDatabase, qint32 UserID)
{
    return readRecordset(ThisDatabase, kReports, {Variant(UserID)});
}

Variant DataRules::GetReports(const QString &ThisDatabase, qint32 UserID)
{
    return readRecords<DocumentRecord>(ThisDatabase, kReports, {Variant(UserID)});
}

Variant DataRules::GetTemplatesRS(const QString &ThisDatabase)
{
    return readRecordset(ThisDatabase, kTemplates, {});
}

Variant DataRules::GetTemplates(const QString &ThisDatabase)
{
    return readRecords<DocumentRecord>(ThisDatabase, kTemplates, {});
}

// kTemplates already ends in its WHERE clause, so the extra text starts with " AND". Complexity is
// an upper bound: ComplexityID 3 matches templates of complexity 1, 2 or 3. The parameters follow
// the order of the marks.
Variant DataRules::GetTemplatesFor(const QString &ThisDatabase, const qint32 &PhaseID, const qint32 &ComplexityID)
{
    return readRecords<DocumentRecord>(ThisDatabase,
                                       kTemplates + odbc::sql(" AND {PhaseID} = ? AND {ComplexityID} <= ?"),
                                       {Variant(PhaseID), Variant(ComplexityID)});
}

} // namespace hv::data
