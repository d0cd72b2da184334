#include "data/searchcriteriasql.h"

#include "platform/values/conversion.h"
#include "platform/values/error.h"
#include "platform/odbc/dialect.h"

#include <QStringList>

namespace hv::data {

namespace {

std::optional<QString> allowed(const QString &column, const QStringList &columns)
{
    for (const QString &c : columns)
        if (c.compare(column, Qt::CaseInsensitive) == 0)
            return c;
    return std::nullopt;
}

QString quoted(const QString &column)
{
    return u'"' + column + u'"';
}

std::optional<SummaryCriteria::Condition> condition(const SearchCriterion &c)
{
    using Condition = SummaryCriteria::Condition;
    const Variant &value = c.Value;
    switch (c.Comparison) {
    case SearchComparison::StartsWith: {
        const auto column = allowed(c.Column, SummaryCriteria::likeColumns());
        if (!column || value.isNull() || value.isArray() || value.isObject())
            return std::nullopt;
        // Names match without regard to letter case; the key compares as text.
        const QString target = *column == u"ProjectID" ? odbc::sql("CAST({ProjectID} AS VARCHAR(20))")
                                                       : QStringLiteral("LOWER(%1)").arg(quoted(*column));
        // % and _ keep their wildcard meaning; every other character, the
        // backslash that PostgreSQL would take as its escape among them, is itself.
        QString pattern = cstr(value) + u'%';
        pattern.replace(u'!', QStringLiteral("!!"));
        return Condition{target + QStringLiteral(" LIKE LOWER(?) ESCAPE '!'"), {Variant(pattern)}};
    }
    case SearchComparison::EqualTo: {
        const auto column = allowed(c.Column, SummaryCriteria::equalColumns());
        if (!column || !value.isNumber())
            return std::nullopt;
        return Condition{quoted(*column) + QStringLiteral(" = ?"), {Variant(clng(value))}};
    }
    case SearchComparison::InActiveStatuses: {
        const auto column = allowed(c.Column, SummaryCriteria::inColumns());
        if (!column)
            return std::nullopt;
        return Condition{quoted(*column) + QStringLiteral(" IN (0, 1)"), {}};
    }
    case SearchComparison::NotZero: {
        const auto column = allowed(c.Column, {"RepIssuesFlag"});
        if (!column)
            return std::nullopt;
        return Condition{quoted(*column) + QStringLiteral(" <> 0"), {}};
    }
    case SearchComparison::AtLeast: {
        const auto column = allowed(c.Column, {"Priority"});
        if (!column || !value.isNumber())
            return std::nullopt;
        return Condition{quoted(*column) + QStringLiteral(" >= ?"), {Variant(clng(value))}};
    }
    case SearchComparison::LessThan: {
        const auto column = allowed(c.Column, {"ConfidenceSummary"});
        if (!column || !value.isNumber())
            return std::nullopt;
        return Condition{quoted(*column) + QStringLiteral(" < ?"), {Variant(cdbl(value))}};
    }
    }
    return std::nullopt;
}

} // namespace

std::optional<SummaryCriteria::Condition> SearchCriteriaSql::build(const SearchCriteria &criteria)
{
    SummaryCriteria::Condition all;
    for (const SearchCriterion &c : criteria) {
        std::optional<SummaryCriteria::Condition> one;
        // A value that does not convert (a whole number out of range) refuses the list.
        if (!tryStep([&] { one = condition(c); }) || !one) {
            clearError();
            return std::nullopt;
        }
        all.sql += (all.sql.isEmpty() ? QString() : QStringLiteral(" AND ")) + one->sql;
        all.parameters += one->parameters;
    }
    return all;
}

} // namespace hv::data
