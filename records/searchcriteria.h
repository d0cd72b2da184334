#pragma once

#include "platform/values/variant.h"

#include <QList>
#include <QString>

namespace hv {

// How a search criterion compares its column.
enum class SearchComparison {
    StartsWith,       // the column as text begins with Value (the pattern match's wildcards keep their meaning)
    EqualTo,          // the column equals Value, a whole number
    InActiveStatuses, // the column is 0 or 1; no Value
    NotZero,          // the column is not 0; no Value
    AtLeast,          // the column >= Value
    LessThan,         // the column < Value
};

// One condition of the project search: a column of ReportProjects, a
// comparison and a value that reaches the database only as a bound parameter.
struct SearchCriterion
{
    QString Column;
    SearchComparison Comparison = SearchComparison::EqualTo;
    Variant Value;

    bool operator==(const SearchCriterion &other) const
    {
        return Column == other.Column && Comparison == other.Comparison && Value.identical(other.Value);
    }
};

// Every criterion must hold; the empty list matches every project.
using SearchCriteria = QList<SearchCriterion>;

} // namespace hv
