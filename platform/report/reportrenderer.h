#pragma once

#include "platform/report/renderedreport.h"
#include "platform/report/reportdata.h"
#include "platform/report/reportdefinition.h"

#include <functional>
#include <optional>

namespace hv::report {

struct RenderOptions
{
    Date now = Date::now();
    QString title;  // replaces the definition's title when not empty
    // Called now and then with rows done and rows in all; false cancels.
    std::function<bool(qint64 done, qint64 total)> progress;
};

// Links, selects, sorts and groups the bound rows, computes the summaries and
// lays the sections out into pages.
class ReportRenderer
{
public:
    static std::optional<RenderedReport> render(const ReportDefinition &definition, const ReportData &data,
                                                const RenderOptions &options, ReportError *error);
};

} // namespace hv::report
