#pragma once

#include "platform/report/renderedreport.h"
#include "platform/report/reportdefinition.h"

#include <QString>

namespace hv::report {

// Writes a laid-out report to a file in one of the export formats, by code.
// Returns no error (number 0) when the file was written.
class ReportExporter
{
public:
    static ReportError exportTo(const RenderedReport &report, const ReportDefinition &definition, int formatCode,
                                const QString &fileName);

    // The rows of the data formats: for every details section, the items of
    // the group headers around it, then its own items, left to right.
    struct Table
    {
        QStringList header;
        QList<QList<RenderedItem>> rows;
    };
    static Table detailTable(const RenderedReport &report);
    // The report as one HTML page (also the source of the ODF text export).
    static QString html(const RenderedReport &report, bool styled);
};

} // namespace hv::report
