/*
 * Scores a finished project on keeping to time and cost, then combines these with its benefits and
 * customer scores. GetCompletionOpinion reads the two tolerance factors from the options and
 * passes them to judge, which writes each score and its comment into the record. A factor scales
 * the planned duration or baseline cost into the overrun that brings a score down to 0. Smaller
 * overruns score linearly between 1 and 0.
 */
#include "app/reports/completionopinion.h"

#include "app/session/result.h"
#include "app/reports/analysescontext.h"

#include "platform/values/conversion.h"
#include "platform/values/error.h"
#include "platform/values/format.h"

namespace hv::reports {

namespace {

// A factor that is Null, non-numeric or fails to convert falls back to 1, which allows an overrun
// as large as the plan itself.
double factorOf(const Variant &value)
{
    if (value.isNull() || !isNumeric(value))
        return 1.0;
    const auto factor = session::trapped([&] { return cdbl(value); });
    return factor.failed() ? 1.0 : factor.value;
}

QString days(double value)
{
    return cstr(Variant(value));
}

QString money(double value)
{
    return format(Variant(value), QStringLiteral("currency"));
}

// The overrun as a fraction of its base; a zero base has no fraction.
QString fraction(double over, double base)
{
    // Example: 10 days late on 40 planned days gives 0.25, shown in the Percent format.
    if (base == 0)
        return QStringLiteral("n/a");
    return format(Variant(over / base), QStringLiteral("Percent"));
}

} // namespace

void CompletionOpinion::GetCompletionOpinion(ProjectRecord &project, const AnalysesContext &context)
{
    const Variant timeFactor = context.option(QStringLiteral("Completion"), QStringLiteral("TimeFactor"), Variant(1));
    const Variant costFactor = context.option(QStringLiteral("Completion"), QStringLiteral("CostFactor"), Variant(1));
    judge(project, timeFactor, costFactor);
}

void CompletionOpinion::judge(ProjectRecord &project, const Variant &timeFactor, const Variant &costFactor)
{
    // On time.
    const double late = project.ActualFinish.toDouble() - project.BaselineFinish.toDouble();
    // Dates are used as day numbers, so these differences are in days. Finishing on or before the
    // baseline day gives late <= 0.
    const double planned = project.BaselineFinish.toDouble() - project.BaselineStart.toDouble();
    const double allowedLate = factorOf(timeFactor) * planned;
    if (late <= 0) {
        project.OnTimeKPI = 1;
        project.OnTimeComments = QStringLiteral("Project completed on time.");
    } else if (late >= allowedLate) {
        project.OnTimeKPI = 0;
        project.OnTimeComments = QStringLiteral("Project completed very late.")
            + QStringLiteral("The duration was meant to be ") + days(planned) + QStringLiteral(" days but overran by ")
            + days(late) + QStringLiteral(" days or ") + fraction(late, planned) + QStringLiteral(" over.");
    } else {
        // Example: 40 planned days with factor 1 allow 40 days late, so 10 days late scores 1 -
        // 10/40 = 0.75. A zero plan allows nothing, so any lateness takes the branch above.
        project.OnTimeKPI = float(1 - late / allowedLate);
        project.OnTimeComments = QStringLiteral("Project completed ") + days(late) + QStringLiteral(" days late or ")
            + fraction(late, planned) + QStringLiteral(" over.");
    }

    // In cost.
    const double over = project.ActualCost - project.BaselineCost;
    const double allowedOver = factorOf(costFactor) * project.BaselineCost;
    if (over <= 0) {
        project.InCostKPI = 1;
        project.InCostComments = QStringLiteral("Project completed in budget.");
    } else if (over >= allowedOver) {
        project.InCostKPI = 0;
        project.InCostComments = QStringLiteral("Project completed well over budget.")
            + QStringLiteral("The cost was meant to be ") + money(project.BaselineCost)
            + QStringLiteral(" but overran by ") + money(over) + QStringLiteral(" or over budget by ")
            + fraction(over, project.BaselineCost) + QStringLiteral(".");
    } else {
        // Example: baseline 1000, actual 1200 and factor 0.5 allow 500 over, so 200 over scores 1
        // - 200/500 = 0.6.
        project.InCostKPI = float(1 - over / allowedOver);
        project.InCostComments = QStringLiteral("Project completed ") + money(over) + QStringLiteral(" over budget or ")
            + fraction(over, project.BaselineCost) + QStringLiteral(" over.");
    }

    // A plain mean of the four scores, summed as doubles. The benefits and customer scores are
    // taken as they stand in the record.
    project.CompletionKPI = float(
        (double(project.InCostKPI) + project.OnTimeKPI + project.BenefitsKPI + project.CustomerKPI) / 4);
}

} // namespace hv::reports
