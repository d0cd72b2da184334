#pragma once

#include "platform/report/renderedreport.h"
#include "platform/report/reportdata.h"
#include "platform/report/reportdefinition.h"
#include "platform/report/reportrenderer.h"

#include <QString>

#include <memory>
#include <optional>

class QPagedPaintDevice;

namespace hv {
class Recordset;
}

namespace hv::report {

// An open report: its definition, the rows bound to its tables, and the last
// layout, made again when the rows change.
class Report
{
public:
    // The definition file's failure as number and text: not found 53, another
    // program's file 32001, a fault in the definition 32002 with its place.
    static std::unique_ptr<Report> open(const QString &fileName, ReportError *error);
    static std::unique_ptr<Report> fromDefinition(ReportDefinition definition, const QString &fileName = {});

    const ReportDefinition &definition() const { return m_definition; }
    const QString &fileName() const { return m_fileName; }
    // The tables in the definition's order, named as it names them.
    QStringList tableNames() const { return m_definition.tableNames(); }

    void setDataSource(const QString &tableName, Recordset &recordset);
    void setDataSource(const QString &tableName, const QStringList &fields, const QList<QList<Variant>> &rows);
    ReportData &data() { return m_data; }

    void setRenderOptions(const RenderOptions &options);
    const RenderOptions &renderOptions() const { return m_options; }

    // The laid-out pages; nullptr and the error when the rows cannot be laid out.
    const RenderedReport *render(ReportError *error = nullptr);
    // Writes the report by export format code; number 0 when written.
    ReportError exportTo(int formatCode, const QString &fileName);
    // Paints every page on a printer or PDF writer.
    ReportError print(QPagedPaintDevice &device);

private:
    Report() = default;

    ReportDefinition m_definition;
    QString m_fileName;
    ReportData m_data;
    RenderOptions m_options;
    std::optional<RenderedReport> m_rendered;
};

} // namespace hv::report
