/*
 * Ties a definition to bound rows and render options, and keeps one laid-out result for export and
 * printing. Rebinding rows or changing options drops that result, so the next render, exportTo or
 * print lays the pages out again. Until then they share the same pages.
 */
#include "platform/report/report.h"

#include "platform/report/reportexporter.h"
#include "platform/report/reportpainter.h"

namespace hv::report {

std::unique_ptr<Report> Report::open(const QString &fileName, ReportError *error)
{
    std::optional<ReportDefinition> definition = ReportDefinition::load(fileName, error);
    if (!definition)
        return nullptr;
    return fromDefinition(std::move(*definition), fileName);
}

std::unique_ptr<Report> Report::fromDefinition(ReportDefinition definition, const QString &fileName)
{
    std::unique_ptr<Report> report(new Report);
    report->m_definition = std::move(definition);
    report->m_fileName = fileName;
    return report;
}

void Report::setDataSource(const QString &tableName, Recordset &recordset)
{
    m_data.bind(tableName, recordset);
    // Dropping the layout is what makes the next render see the new rows.
    m_rendered.reset();
}

void Report::setDataSource(const QString &tableName, const QStringList &fields, const QList<QList<Variant>> &rows)
{
    m_data.bind(tableName, fields, rows);
    m_rendered.reset();
}

void Report::setRenderOptions(const RenderOptions &options)
{
    m_options = options;
    m_rendered.reset();
}

const RenderedReport *Report::render(ReportError *error)
{
    // A failed layout keeps nothing, so each later call tries again; on success the caller's error
    // is reset to an empty one.
    if (!m_rendered) {
        ReportError failure;
        m_rendered = ReportRenderer::render(m_definition, m_data, m_options, &failure);
        if (!m_rendered) {
            if (error)
                *error = failure;
            return nullptr;
        }
    }
    if (error)
        *error = {};
    return &*m_rendered;
}

ReportError Report::exportTo(int formatCode, const QString &fileName)
{
    ReportError error;
    // exportTo and print share render's cache and return its error unchanged when no layout can be
    // made.
    const RenderedReport *rendered = render(&error);
    if (!rendered)
        return error;
    return ReportExporter::exportTo(*rendered, m_definition, formatCode, fileName);
}

ReportError Report::print(QPagedPaintDevice &device)
{
    ReportError error;
    const RenderedReport *rendered = render(&error);
    if (!rendered)
        return error;
    // A painting failure carries no detail, so it is reported under the export failure number.
    if (!ReportPainter::paint(*rendered, device))
        return {rpterr::ExportFailed, QStringLiteral("The report cannot be printed"), {}};
    return {};
}

} // namespace hv::report
