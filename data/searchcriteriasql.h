#pragma once

#include "records/searchcriteria.h"
#include "data/summarycriteria.h"

#include <optional>

namespace hv::data {

// The WHERE condition of the project search from structured criteria: fixed
// column names and operators in the text, every value a parameter. A column
// that the comparison does not allow, or a value of the wrong kind, refuses
// the whole list (nullopt), so nothing is run.
class SearchCriteriaSql
{
public:
    static std::optional<SummaryCriteria::Condition> build(const SearchCriteria &criteria);
};

} // namespace hv::data
