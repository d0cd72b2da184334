/*
 * Provides a shared report fixture: a JSON definition of a project cost list grouped by programme
 * and sorted by name, plus a report built from it with generated rows. A further helper gets the
 * text of a PDF by running the pdftotext command. Other tests depend on the exact layout, totals
 * and fixed render time set here.
 */
#include "platform/report/tests/reporttestdata.h"

#include <QProcess>

namespace hv::report::fixture {

// ProgrammeCost restarts for each Programme group, while TotalCost and Projects run over the whole
// report. The page footer's pageCount item is what makes "of N" need the final page count.
QByteArray groupedListDefinition()
{
    return R"json({
  "format": "hv-report", "version": 1, "title": "Project costs",
  "tables": [{"name": "PROJECTS"}],
  "formulas": [{"name": "Label", "expression": "upper({PROJECTS.Name}) & ' #' & ToText({PROJECTS.ProjectID})"}],
  "groups": [{"name": "Programme", "expression": "{PROJECTS.ProgrammeName}",
              "header": {"height": 360, "items": [
                 {"type": "field", "field": "PROJECTS.ProgrammeName", "text": "Programme: ", "x": 0, "width": 6000,
                  "font": {"bold": true}, "name": "Programme"}]},
              "footer": {"height": 360, "items": [
                 {"type": "text", "text": "Programme total", "x": 0, "width": 3000},
                 {"type": "summary", "summary": "ProgrammeCost", "x": 6000, "width": 2000, "align": "right",
                  "format": "#,##0.00"}]}}],
  "sort": [{"expression": "{PROJECTS.Name}"}],
  "summaries": [
    {"name": "ProgrammeCost", "function": "sum", "expression": "{PROJECTS.Cost}", "group": "Programme"},
    {"name": "TotalCost", "function": "sum", "expression": "{PROJECTS.Cost}"},
    {"name": "Projects", "function": "count", "expression": "{PROJECTS.ProjectID}"}],
  "sections": {
    "reportHeader": {"height": 600, "items": [{"type": "title", "x": 0, "width": 9000, "height": 500,
                                               "font": {"size": 16, "bold": true}}]},
    "pageHeader": {"height": 300, "items": [{"type": "text", "text": "Name", "x": 0, "width": 3000},
                                            {"type": "text", "text": "Cost", "x": 6000, "width": 2000, "align": "right"}]},
    "details": {"height": 280, "items": [
      {"type": "field", "field": "PROJECTS.Name", "x": 0, "width": 3000, "name": "Project"},
      {"type": "formula", "formula": "Label", "x": 3000, "width": 3000},
      {"type": "field", "field": "PROJECTS.Cost", "x": 6000, "width": 2000, "align": "right", "format": "#,##0.00",
       "name": "Cost"}]},
    "reportFooter": {"height": 600, "items": [
      {"type": "line", "x": 0, "y": 40, "width": 8000},
      {"type": "text", "text": "Grand total", "x": 0, "y": 100, "width": 3000},
      {"type": "summary", "summary": "TotalCost", "x": 6000, "y": 100, "width": 2000, "align": "right",
       "format": "#,##0.00"},
      {"type": "summary", "summary": "Projects", "text": "Projects: ", "x": 0, "y": 380, "width": 3000}]},
    "pageFooter": {"height": 300, "items": [
      {"type": "pageNumber", "text": "Page ", "x": 0, "width": 1500},
      {"type": "pageCount", "text": "of ", "x": 1500, "width": 1500}]}
  }
})json";
}

// Returns null if the definition does not parse. IDs count up from 1 across all programmes, so
// with 2 rows per programme Gamma holds 1–2, Alpha 3–4 and Beta 5–6, and each cost is the ID times
// 1000.5.
std::unique_ptr<Report> groupedListReport(int rowsPerProgramme)
{
    ReportError error;
    auto definition = ReportDefinition::parse(groupedListDefinition(), &error);
    if (!definition)
        return nullptr;
    auto report = Report::fromDefinition(std::move(*definition));
    QList<QList<Variant>> rows;
    int id = 0;
    // Programmes arrive out of order so that the grouping has to sort them.
    for (const char *programme : {"Gamma", "Alpha", "Beta"}) {
        for (int i = 0; i < rowsPerProgramme; ++i) {
            ++id;
            // The index is padded to four digits, so "Alpha project 0010" sorts after "Alpha
            // project 0009" and name order follows row order within a programme.
            rows.append({Variant(qint32(id)), Variant(QStringLiteral("%1 project %2").arg(programme).arg(i, 4, 10, QChar(u'0'))),
                         Variant(QString::fromLatin1(programme)), Variant(double(id) * 1000.5)});
        }
    }
    // The source is bound as "projects" while the definition says PROJECTS. The column names must
    // stay in the same order as the values in each row above.
    report->setDataSource(QStringLiteral("projects"), {"ProjectID", "Name", "ProgrammeName", "Cost"}, rows);
    RenderOptions options;
    // A fixed current time keeps any printed current date identical on every run.
    options.now = Date::fromParts(2007, 3, 5, 10, 30);
    report->setRenderOptions(options);
    return report;
}

QString pdfText(const QString &pdfFile)
{
    QProcess process;
    // The "-" argument sends the extracted text to standard output, where it is read back.
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfFile, QStringLiteral("-")});
    // A process that fails to start, does not finish within 30 seconds or exits non-zero gives an
    // empty string, so callers can tell that nothing was extracted.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace hv::report::fixture
