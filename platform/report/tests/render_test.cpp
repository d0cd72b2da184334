/*
 * Renders reports built from JSON definitions or from the grouped list fixture and checks the
 * rendered result. The tests cover group order and totals, page breaks and numbering, table links
 * and selection, progress and cancelling, evaluation errors, growing sections, recordset binding
 * and empty dates. sectionLines turns each rendered section of one kind into a line of its
 * non-empty texts joined by "|", which most tests compare against an expected list.
 */
#include "platform/recordset/recordset.h"
#include "platform/report/report.h"
#include "platform/report/tests/reporttestdata.h"
#include "testsupport/testdatabase.h"

#include <gtest/gtest.h>

using namespace hv;
using namespace hv::report;

namespace {

// Gives one string per section of the given kind, in flow order. Items with empty text are left
// out, so a details row showing "Two" and an empty milestone field gives "Two", and a section with
// no text at all gives an empty string.
QStringList sectionLines(const RenderedReport &r, SectionKind kind)
{
    QStringList out;
    for (const RenderedSection *s : r.flow()) {
        if (s->kind != kind)
            continue;
        QStringList texts;
        for (const RenderedItem &item : s->items) {
            if (!item.text.isEmpty())
                texts.append(item.text);
        }
        out.append(texts.join(u'|'));
    }
    return out;
}

// A parse failure fails the calling test with the error text and returns null, so callers assert
// on the result before using it.
std::unique_ptr<Report> reportOf(const QByteArray &json)
{
    ReportError error;
    auto d = ReportDefinition::parse(json, &error);
    EXPECT_TRUE(d) << error.text().toStdString();
    return d ? Report::fromDefinition(std::move(*d)) : nullptr;
}

} // namespace

// Guards against wrong group order, group breaks, group totals or grand totals.
TEST(ReportRender, GroupsSortsAndSums)
{
    // With two rows per programme, Gamma gets IDs 1 and 2, Alpha 3 and 4, and Beta 5 and 6, each
    // costing its ID times 1000.5. Alpha's total is therefore 7 × 1000.5 = 7,003.50 and the grand
    // total is 21 × 1000.5 = 21,010.50.
    auto report = fixture::groupedListReport(2);
    ASSERT_TRUE(report);
    ReportError error;
    const RenderedReport *r = report->render(&error);
    ASSERT_TRUE(r) << error.text().toStdString();
    EXPECT_EQ(sectionLines(*r, SectionKind::GroupHeader),
              QStringList({"Programme: Alpha", "Programme: Beta", "Programme: Gamma"}));
    // Alpha holds projects 3 and 4, Beta 5 and 6, Gamma 1 and 2.
    EXPECT_EQ(sectionLines(*r, SectionKind::GroupFooter),
              QStringList({"Programme total|7,003.50", "Programme total|11,005.50", "Programme total|3,001.50"}));
    // The first detail row is Alpha's first project: its name, then the Label formula (the
    // upper-cased name, " #" and ID 3), then its cost.
    EXPECT_EQ(sectionLines(*r, SectionKind::Details).first(), u"Alpha project 0000|ALPHA PROJECT 0000 #3|3,001.50");
    EXPECT_EQ(sectionLines(*r, SectionKind::ReportFooter), QStringList({"Grand total|21,010.50|Projects: 6"}));
    EXPECT_EQ(sectionLines(*r, SectionKind::ReportHeader), QStringList({"Project costs"}));
}

// Guards against page breaks losing rows or page numbers not counting all pages.
TEST(ReportRender, BreaksPagesAndNumbersThem)
{
    auto report = fixture::groupedListReport(60);
    const RenderedReport *r = report->render();
    ASSERT_TRUE(r);
    ASSERT_GT(r->pages.size(), 3);
    // Sixty projects in each of three programmes give 180 detail sections across all pages, so a
    // page break that drops a row shows up here.
    EXPECT_EQ(sectionLines(*r, SectionKind::Details).size(), 180);
    const qsizetype count = r->pages.size();
    for (qsizetype p = 0; p < count; ++p) {
        const RenderedSection &footer = r->pages.at(p).sections.last();
        ASSERT_EQ(footer.kind, SectionKind::PageFooter);
        EXPECT_EQ(footer.items.at(0).text, QStringLiteral("Page %1").arg(p + 1));
        EXPECT_EQ(footer.items.at(1).text, QStringLiteral("of %1").arg(count));
        EXPECT_EQ(r->pages.at(p).sections.first().kind, SectionKind::PageHeader);
        for (const RenderedSection &s : r->pages.at(p).sections) {
            if (s.kind != SectionKind::PageFooter) {
                // No section other than the footer may run past the page height less the footer's
                // 300 and a further 1080, with half a unit allowed for rounding.
                EXPECT_LE(s.top + s.height, r->pageSize.height() - 1080 - 300 + 0.5);
            }
        }
    }
}

// Guards against links dropping parents without children, selection being ignored,
// or an unbound table stopping the report.
TEST(ReportRender, LinksSelectsAndToleratesUnboundTables)
{
    auto report = reportOf(R"({"format": "hv-report",
      "tables": [{"name": "PROJECTS"}, {"name": "MILESTONES"}, {"name": "Extra"}],
      "links": [{"from": "PROJECTS.ProjectID", "to": "MILESTONES.ProjectID"}],
      "selection": "{PROJECTS.Active} = 1",
      "sort": [{"expression": "{PROJECTS.ProjectID}"}, {"expression": "{MILESTONES.Name}", "descending": true}],
      "sections": {"details": {"height": 200, "items": [
        {"type": "field", "field": "PROJECTS.Name"},
        {"type": "field", "field": "MILESTONES.Name", "x": 2000},
        {"type": "field", "field": "Extra.Anything", "x": 4000}]}}})");
    ASSERT_TRUE(report);
    // The data sources are named "Projects" and "milestones" while the definition says PROJECTS
    // and MILESTONES, so binding must match table names regardless of case.
    report->setDataSource("Projects", {"ProjectID", "Name", "Active"},
                          {{Variant(qint32(1)), Variant(QStringLiteral("One")), Variant(qint32(1))},
                           {Variant(qint32(2)), Variant(QStringLiteral("Two")), Variant(qint32(1))},
                           {Variant(qint32(3)), Variant(QStringLiteral("Off")), Variant(qint32(0))}});
    // The second milestone holds ProjectID as the text "1" and must still link to project 1.
    // Project 3's milestone drops out together with its inactive project.
    report->setDataSource("milestones", {"ProjectID", "Name"},
                          {{Variant(qint32(1)), Variant(QStringLiteral("Design"))},
                           {Variant(QStringLiteral("1")), Variant(QStringLiteral("Build"))},
                           {Variant(qint32(3)), Variant(QStringLiteral("Never"))}});
    const RenderedReport *r = report->render();
    ASSERT_TRUE(r);
    // Design comes before Build because milestone names sort descending. Two has no milestones yet
    // keeps its row, and the unbound Extra field adds no text.
    EXPECT_EQ(sectionLines(*r, SectionKind::Details), QStringList({"One|Design", "One|Build", "Two"}));
}

// Guards against long layouts that cannot be followed or cancelled.
TEST(ReportRender, ReportsProgressAndCanBeCancelled)
{
    auto report = fixture::groupedListReport(300);
    QList<qint64> seen;
    RenderOptions options = report->renderOptions();
    // 300 rows per programme make 900 rows in total. Progress is reported every 200 rows, and
    // returning false at 400 stops the render as cancelled.
    options.progress = [&](qint64 done, qint64 total) {
        seen.append(done);
        EXPECT_EQ(total, 900);
        return done < 400;
    };
    report->setRenderOptions(options);
    ReportError error;
    EXPECT_FALSE(report->render(&error));
    EXPECT_EQ(error.description, u"The report was cancelled");
    EXPECT_EQ(seen, QList<qint64>({0, 200, 400}));
    // The same report, once progress lets it go on, renders to the end after the cancelled run.
    options.progress = [&](qint64, qint64) { return true; };
    report->setRenderOptions(options);
    EXPECT_TRUE(report->render());
}

// Guards against a value error being shown as a wrong number instead of a report error.
TEST(ReportRender, ReportsEvaluationErrorsWithThePlace)
{
    auto report = reportOf(R"({"format": "hv-report", "tables": [{"name": "T"}],
      "formulas": [{"name": "Ratio", "expression": "{T.A} / {T.B}"}],
      "sections": {"details": {"height": 200, "items": [{"type": "formula", "formula": "Ratio"}]}}})");
    // B is 0, so Ratio divides by zero and the render must fail with an evaluation error that
    // names the formula item's place.
    report->setDataSource("T", {"A", "B"}, {{Variant(qint32(1)), Variant(qint32(0))}});
    ReportError error;
    EXPECT_FALSE(report->render(&error));
    EXPECT_EQ(error.number, rpterr::EvaluationFailed);
    EXPECT_EQ(error.place, u"sections.details.items[0]");
    EXPECT_TRUE(error.description.contains(u"11")) << error.description.toStdString();
}

// Guards against text that needs several lines being cut off instead of growing its section.
TEST(ReportRender, GrowsSectionsForLongText)
{
    auto report = reportOf(R"({"format": "hv-report", "tables": [{"name": "T"}],
      "sections": {"details": {"height": 280, "items": [
        {"type": "field", "field": "T.Notes", "width": 1440, "height": 280, "canGrow": true},
        {"type": "text", "text": "beside", "x": 2000, "y": 0},
        {"type": "text", "text": "below", "y": 300}]}}})");
    // Forty single-letter words in a field 1440 wide must wrap to more than three lines of 280.
    report->setDataSource("T", {"Notes"}, {{Variant(QString(40, u'w').split(QString()).join(u' '))}});
    const RenderedReport *r = report->render();
    ASSERT_TRUE(r);
    const RenderedSection *details = r->flow().first();
    // The grown field pushes down only the items that start below it. The item beside it keeps its
    // top, and the section grows to hold its lowest item.
    const QRectF grown = details->items.at(0).rect;
    EXPECT_GT(grown.height(), 280 * 3);
    EXPECT_EQ(details->items.at(1).rect.top(), grown.top()); // beside it: stays
    EXPECT_GE(details->items.at(2).rect.top(), grown.bottom()); // below it: pushed down
    EXPECT_GE(details->height, details->items.at(2).rect.bottom() - details->top);
}

class ReportRecordsetTest : public hv::test::EngineTest
{
};

// Guards against binding a recordset reading the wrong rows or moving the caller's current row.
TEST_P(ReportRecordsetTest, BindsARecordsetAndKeepsItsPosition)
{
    auto c = db().connect();
    // The two projects cost 10.5 and 20, which sum to the 30.5 expected in the report footer.
    c->execute("INSERT INTO \"Projects\" (\"ProjectID\", \"Name\", \"ActualCost\") VALUES (1, 'Alpha', 10.5)");
    c->execute("INSERT INTO \"Projects\" (\"ProjectID\", \"Name\", \"ActualCost\") VALUES (2, 'Beta', 20)");
    auto rs = std::make_shared<Recordset>();
    rs->setCursorLocation(adUseClient);
    rs->open("SELECT \"ProjectID\", \"Name\", \"ActualCost\" FROM \"ReportProjects\" ORDER BY \"ProjectID\"",
             db().connectionString(), adOpenStatic, adLockBatchOptimistic);
    // The recordset is left on its last row. After binding, absolutePosition must still be 2, so
    // binding reads every row without moving the caller's position.
    rs->moveLast();
    // The field is written as PROJECTS.name in lower case and must still find the Name column.
    auto report = reportOf(R"({"format": "hv-report", "tables": [{"name": "PROJECTS"}],
      "summaries": [{"name": "Cost", "expression": "{PROJECTS.ActualCost}"}],
      "sections": {"details": {"height": 200, "items": [{"type": "field", "field": "PROJECTS.name"}]},
                   "reportFooter": {"height": 200, "items": [{"type": "summary", "summary": "Cost"}]}}})");
    report->setDataSource("PROJECTS", *rs);
    EXPECT_EQ(rs->absolutePosition(), 2);
    const RenderedReport *r = report->render();
    ASSERT_TRUE(r);
    EXPECT_EQ(sectionLines(*r, SectionKind::Details), QStringList({"Alpha", "Beta"}));
    EXPECT_EQ(sectionLines(*r, SectionKind::ReportFooter), QStringList({"30.5"}));
}

// Instantiates the parameterized recordset test with the parameters this macro supplies.
HV_INSTANTIATE_ENGINE_TESTS(ReportRecordsetTest);

// Guards against a missing date (day 0) printed as 30 December 1899.
TEST(ReportRender, MissingDatesPrintNothing)
{
    auto report = reportOf(R"({"format": "hv-report", "tables": [{"name": "T"}],
      "sections": {"details": {"height": 280, "items": [
        {"type": "field", "field": "T.Due", "text": "Due ", "width": 2880, "height": 280},
        {"type": "field", "field": "T.Due", "format": "dd-mmm-yyyy", "x": 3000, "width": 2880, "height": 280}]}}})");
    ASSERT_TRUE(report);
    // The first row's Date() is the empty date. It prints only the "Due " prefix and nothing at
    // all in the formatted field, while the second row prints in the default format and in
    // dd-mmm-yyyy.
    report->setDataSource("T", {"Due"}, {{Variant(Date())}, {Variant(Date::fromParts(2026, 3, 2))}});
    const RenderedReport *r = report->render();
    ASSERT_TRUE(r);
    EXPECT_EQ(sectionLines(*r, SectionKind::Details), QStringList({"Due ", "Due 3/2/2026|02-Mar-2026"}));
}
