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
    // Called now and then with rows done and rows in all; false cancels. It is
    // also called within long work on one row, with the same rows done.
    std::function<bool(qint64 done, qint64 total)> progress;
    // Bounds that end a runaway report with a "too large" error: rows that the
    // links may give, and the longest text a formula may build.
    qint64 maxRows = 1'000'000;
    qsizetype maxTextLength = 1'000'000;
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
