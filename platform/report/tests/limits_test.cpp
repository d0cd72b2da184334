#include "platform/report/report.h"
#include "platform/values/conversion.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>

using namespace hv;
using namespace hv::report;

namespace {

QJsonObject formulaItem(const QString &formula)
{
    return {{"type", "formula"}, {"formula", formula}, {"width", 2880}, {"height", 280}};
}

// A one-table report whose details show one formula; extra members are merged in.
std::unique_ptr<Report> reportWith(QJsonObject root, const QJsonObject &details)
{
    root.insert("format", "hv-report");
    if (!root.contains("tables"))
        root.insert("tables", QJsonArray{QJsonObject{{"name", "T"}}});
    root.insert("sections", QJsonObject{{"details", details}});
    ReportError error;
    auto d = ReportDefinition::parse(QJsonDocument(root).toJson(), &error);
    EXPECT_TRUE(d) << error.text().toStdString();
    if (!d)
        return nullptr;
    auto report = Report::fromDefinition(std::move(*d));
    report->setDataSource("T", {"Name", "K"}, {{Variant(QStringLiteral("abc")), Variant(qint32(1))}});
    return report;
}

// Formulas f0..f<count-1>, each built from the one before by the pattern (%1 is the one before).
QJsonArray chain(const QString &first, const QString &pattern, int count)
{
    QJsonArray formulas{QJsonObject{{"name", "f0"}, {"expression", first}}};
    for (int i = 1; i < count; ++i)
        formulas.append(QJsonObject{{"name", QStringLiteral("f%1").arg(i)},
                                    {"expression", pattern.arg(QStringLiteral("{@f%1}").arg(i - 1))}});
    return formulas;
}

} // namespace

// Guards against a selection or suppress formula of the wrong type ending the program instead of the report.
TEST(ReportLimits, TextConditionsAreReportErrorsWithTheirPlace)
{
    const QJsonObject details{{"height", 280}, {"items", QJsonArray{QJsonObject{{"type", "text"}, {"text", "x"}}}}};
    struct Case
    {
        const char *name;
        QJsonObject root;
        QJsonObject details;
        const char *place;
    };
    QJsonObject suppressed = details;
    suppressed.insert("suppress", "{T.Name}");
    const Case cases[] = {
        {"text selection", QJsonObject{{"selection", "{T.Name}"}}, details, "selection"},
        {"text suppress", QJsonObject{}, suppressed, "sections.details.suppress"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto report = reportWith(c.root, c.details);
        ASSERT_TRUE(report);
        ReportError error;
        EXPECT_FALSE(report->render(&error));
        EXPECT_EQ(error.number, rpterr::EvaluationFailed);
        EXPECT_EQ(error.place, QString::fromLatin1(c.place));
        EXPECT_TRUE(error.description.contains(u"13")) << error.description.toStdString();
        // The same report with a true or false text goes on as before.
        report->setDataSource("T", {"Name"}, {{Variant(QStringLiteral("False"))}});
        EXPECT_TRUE(report->render());
    }
}

// Guards against definitions within the reader's caps that run without end or take all memory.
TEST(ReportLimits, RunawayDefinitionsEndAsTooLarge)
{
    QString nested = QStringLiteral("'aaaaaaaa'");
    for (int i = 0; i < 12; ++i)
        nested = QStringLiteral("Replace(%1, 'a', 'aaaaaaaa')").arg(nested);
    QJsonArray tables, links;
    for (int t = 0; t < 16; ++t) {
        tables.append(QJsonObject{{"name", QStringLiteral("T%1").arg(t)}});
        if (t > 0)
            links.append(QJsonObject{{"from", QStringLiteral("T%1.K").arg(t - 1)}, {"to", QStringLiteral("T%1.K").arg(t)}});
    }
    struct Case
    {
        const char *name;
        QJsonObject root;
        QString shown;
        const char *place;
    };
    const Case cases[] = {
        // Each link doubles the text: 2 to the 40th characters without a bound.
        {"text chain", QJsonObject{{"formulas", chain("'ab'", "%1 & %1", 40)}}, "f39", "sections.details.items[0]"},
        // 8 to the 13th characters without a bound.
        {"nested Replace", QJsonObject{{"formulas", QJsonArray{QJsonObject{{"name", "r"}, {"expression", nested}}}}},
         "r", "sections.details.items[0]"},
        // 100 formulas of 900 additions, each starting with the one before: 90,000 deep.
        {"deep chain", QJsonObject{{"formulas", chain("1", "%1" + QStringLiteral(" + 1").repeated(900), 100)}}, "f99",
         "sections.details.items[0]"},
        // 15 links of 4 matching rows each: 4 to the 15th rows without a bound.
        {"15-link join", QJsonObject{{"tables", tables}, {"links", links},
                                     {"formulas", QJsonArray{QJsonObject{{"name", "k"}, {"expression", "{T0.K}"}}}}},
         "k", "links"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto report = reportWith(c.root, QJsonObject{{"height", 280}, {"items", QJsonArray{formulaItem(c.shown)}}});
        ASSERT_TRUE(report);
        for (int t = 0; t < 16; ++t) {
            const QList<Variant> row{Variant(qint32(1))};
            report->setDataSource(QStringLiteral("T%1").arg(t), {"K"}, {row, row, row, row});
        }
        RenderOptions options = report->renderOptions();
        options.maxRows = 10'000;
        options.maxTextLength = 100'000;
        report->setRenderOptions(options);
        ReportError error;
        EXPECT_FALSE(report->render(&error));
        EXPECT_EQ(error.number, rpterr::TooLarge);
        EXPECT_TRUE(error.description.startsWith(u"The report is too large")) << error.description.toStdString();
        EXPECT_EQ(error.place, QString::fromLatin1(c.place));
    }
}

// Guards against formulas that use the one before twice taking time doubling with every link.
TEST(ReportLimits, FormulasAreComputedOncePerRow)
{
    auto report = reportWith(QJsonObject{{"formulas", chain("1.0", "%1 + %1", 60)}},
                             QJsonObject{{"height", 280}, {"items", QJsonArray{formulaItem("f59")}}});
    ASSERT_TRUE(report);
    // The cancel request is asked after 65,536 steps: a run that asks it more than at
    // the row and at the end did more than 60 formulas need.
    int asked = 0;
    RenderOptions options = report->renderOptions();
    options.progress = [&](qint64, qint64) { return ++asked < 10; };
    report->setRenderOptions(options);
    const RenderedReport *r = report->render();
    ASSERT_TRUE(r);
    EXPECT_EQ(cdbl(r->flow().first()->items.first().value), std::ldexp(1.0, 59));
    EXPECT_EQ(asked, 2);
}

// Guards against a cancel request waiting until a long row is done.
TEST(ReportLimits, CancelsWithinOneRow)
{
    // 100 formulas of about 2,000 steps each, all on one row.
    const QString terms = QStringLiteral(" + 1").repeated(900);
    auto report = reportWith(QJsonObject{{"formulas", chain("1" + terms, terms.mid(3) + " + %1", 100)}},
                             QJsonObject{{"height", 280}, {"items", QJsonArray{formulaItem("f99")}}});
    ASSERT_TRUE(report);
    QList<qint64> asked;
    RenderOptions options = report->renderOptions();
    options.progress = [&](qint64 done, qint64) {
        asked.append(done);
        return asked.size() < 2;
    };
    report->setRenderOptions(options);
    ReportError error;
    EXPECT_FALSE(report->render(&error));
    EXPECT_EQ(error.description, u"The report was cancelled");
    // Asked before the row and once within it.
    EXPECT_EQ(asked, QList<qint64>({0, 0}));
}
