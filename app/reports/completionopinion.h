#pragma once

#include "records/projectrecord.h"
#include "platform/values/variant.h"

namespace hv::reports {

struct AnalysesContext;

// The judgement of a finished project: how well it kept to its planned
// finish and its baseline cost, and one completion score from these and the
// benefits and customer scores. Works on the record only.
class CompletionOpinion
{
public:
    // Reads "Completion"/"TimeFactor" and "CostFactor" (default 1) through
    // the context's business object, then judges.
    static void GetCompletionOpinion(ProjectRecord &project, const AnalysesContext &context);

    // The judgement with the two factors as read from the options; a factor
    // that is not a number counts as the default 1. A zero planned duration
    // or baseline cost with an overrun scores 0 and its comment gives "n/a"
    // for the fraction.
    static void judge(ProjectRecord &project, const Variant &timeFactor, const Variant &costFactor);
};

} // namespace hv::reports
