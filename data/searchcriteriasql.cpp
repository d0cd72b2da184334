/*
 * Builds the project search's WHERE condition from structured criteria. For each criterion,
 * condition checks the column against the list its comparison allows and checks the value's kind.
 * It then builds the term with the SummaryCriteria builders that the text parser also uses. build
 * joins the terms with AND and their parameters in order, and refuses the whole list if any one
 * criterion fails.
 */
#include "data/searchcriteriasql.h"

#include "platform/values/conversion.h"
#include "platform/values/error.h"

#include <QStringList>

namespace hv::data {

namespace {

// Matches without regard to case and returns the list's spelling, so "statusid" comes back as
// "StatusID" and the caller's own spelling never reaches the statement.
std::optional<QString> allowed(const QString &column, const QStringList &columns)
{
    for (const QString &c : columns)
        if (c.compare(column, Qt::CaseInsensitive) == 0)
            return c;
    return std::nullopt;
}

std::optional<SummaryCriteria::Condition> condition(const SearchCriterion &c)
{
    const Variant &value = c.Value;
    switch (c.Comparison) {
    case SearchComparison::StartsWith: {
        const auto column = allowed(c.Column, SummaryCriteria::likeColumns());
        // Any scalar value is taken as text; null, array and object values are refused. A '%' is
        // appended, so "Acme" becomes "Acme%", and any % or _ in the value stays a wildcard.
        if (!column || value.isNull() || value.isArray() || value.isObject())
            return std::nullopt;
        return SummaryCriteria::like(*column, cstr(value) + u'%');
    }
    case SearchComparison::EqualTo: {
        const auto column = allowed(c.Column, SummaryCriteria::equalColumns());
        if (!column || !value.isNumber())
            return std::nullopt;
        return SummaryCriteria::equalTo(*column, clng(value));
    }
    case SearchComparison::InActiveStatuses: {
        const auto column = allowed(c.Column, SummaryCriteria::inColumns());
        if (!column)
            return std::nullopt;
        return SummaryCriteria::inActiveStatuses(*column);
    }
    case SearchComparison::NotZero: {
        // NotZero, AtLeast and LessThan each allow a single column.
        const auto column = allowed(c.Column, {"RepIssuesFlag"});
        if (!column)
            return std::nullopt;
        return SummaryCriteria::notZero(*column);
    }
    case SearchComparison::AtLeast: {
        const auto column = allowed(c.Column, {"Priority"});
        if (!column || !value.isNumber())
            return std::nullopt;
        return SummaryCriteria::atLeast(*column, clng(value));
    }
    case SearchComparison::LessThan: {
        const auto column = allowed(c.Column, {"ConfidenceSummary"});
        if (!column || !value.isNumber())
            return std::nullopt;
        return SummaryCriteria::lessThan(*column, cdbl(value));
    }
    }
    // A comparison that no case handles is refused.
    return std::nullopt;
}

} // namespace

std::optional<SummaryCriteria::Condition> SearchCriteriaSql::build(const SearchCriteria &criteria)
{
    // Starts empty, so an empty criteria list gives a condition with empty text and no parameters;
    // summaryStatement then adds no WHERE and every project is listed.
    SummaryCriteria::Condition all;
    for (const SearchCriterion &c : criteria) {
        std::optional<SummaryCriteria::Condition> one;
        // A value that does not convert (a whole number out of range) refuses the list.
        if (!tryStep([&] { one = condition(c); }) || !one) {
            // Clears any error the failed conversion raised, so a refused list is reported only by
            // nullopt.
            clearError();
            return std::nullopt;
        }
        // Two criteria give "A = ? AND B >= ?" with the parameters in the same order, matching the
        // marks.
        all.sql += (all.sql.isEmpty() ? QString() : QStringLiteral(" AND ")) + one->sql;
        all.parameters += one->parameters;
    }
    return all;
}

} // namespace hv::data
