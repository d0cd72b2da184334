/*
 * Tests parsing and loading of report definitions. The shipped grouped definition must read with
 * its title, table, group, summaries and alignment. Foreign, malformed, oversized or too deeply
 * nested input must fail with a specific error number, and invalid definitions must also give the
 * path to the fault. Most cases append one fragment to a minimal valid object, so each differs
 * from a valid file by one key.
 */
#include "platform/report/reportdefinition.h"
#include "platform/report/tests/reporttestdata.h"
#include "testsupport/sandbox.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace hv;
using namespace hv::report;

namespace {

// Splices extra between the tables array and the closing brace, so extra must be empty or start
// with a comma: minimal(R"(, "version": 2)") gives {"format": "hv-report", "tables": [{"name":
// "PROJECTS"}], "version": 2}.
QByteArray minimal(const QByteArray &extra)
{
    return R"({"format": "hv-report", "tables": [{"name": "PROJECTS"}])" + extra + "}";
}

} // namespace

// Guards against the shipped example definition not parsing at all.
TEST(ReportDefinition, ReadsAGroupedDefinition)
{
    ReportError error;
    auto d = ReportDefinition::parse(fixture::groupedListDefinition(), &error);
    ASSERT_TRUE(d) << error.text().toStdString();
    EXPECT_EQ(d->title, u"Project costs");
    EXPECT_EQ(d->tableNames(), QStringList({"PROJECTS"}));
    ASSERT_EQ(d->groups.size(), 1);
    EXPECT_EQ(d->groups.first().footer.items.size(), 2);
    EXPECT_EQ(d->summaries.size(), 3);
    EXPECT_EQ(d->details.items.at(2).align, Alignment::Right);
}

// Guards against another program's binary definition being read as ours.
TEST(ReportDefinition, RefusesAForeignFile)
{
    const QByteArray compound("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\x00\x00\x00\x00", 12);
    // Each case must be refused as not a definition rather than as an invalid one: binary bytes,
    // JSON of another format, two non-ASCII bytes before an empty object, and text that is not
    // JSON.
    const QByteArray cases[] = {compound, QByteArray("{\"format\": \"other\", \"tables\": []}"), QByteArray("\xFF\xFE{}", 4),
                                QByteArray("plain text")};
    for (const QByteArray &bytes : cases) {
        ReportError error;
        EXPECT_FALSE(ReportDefinition::parse(bytes, &error));
        EXPECT_EQ(error.number, rpterr::NotADefinition) << bytes.toHex().toStdString();
    }
    // load must give the same error as parse for the same bytes written to a file, and
    // FileNotFound for a path that does not exist.
    const QString file = hv::test::Sandbox::newFolder("rpt") + "/foreign.rpt";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(compound);
    f.close();
    ReportError error;
    EXPECT_FALSE(ReportDefinition::load(file, &error));
    EXPECT_EQ(error.number, rpterr::NotADefinition);
    EXPECT_FALSE(ReportDefinition::load(file + ".missing", &error));
    EXPECT_EQ(error.number, rpterr::FileNotFound);
}

// Guards against faults being reported without the place where they are.
TEST(ReportDefinition, ReportsFaultsWithTheirPlace)
{
    // Places are dotted key paths with array indexes, or a line and column for JSON syntax faults.
    // In an expression the column may lie one past the end: "{PROJECTS.Name} = " has 18
    // characters, so the missing operand is at column 19. A formula cycle, an unknown summary
    // group and a link to an unlisted table are reported at the entry, not at a key inside it.
    const std::pair<QByteArray, const char *> cases[] = {
        {"{\"format\": \"hv-report\",\n  \"tables\": [}", "line 2, column 15"},
        {minimal(R"(, "colour": 1)"), "colour"},
        {minimal(R"(, "sections": {"details": {"items": [{"type": "field", "field": "OTHER.Name"}]}})"),
         "sections.details.items[0]"},
        {minimal(R"(, "sections": {"details": {"items": [{}, {"type": "box"}]}})"), "sections.details.items[1].type"},
        {minimal(R"(, "sections": {"details": {"items": [{"x": -5}]}})"), "sections.details.items[0].x"},
        {minimal(R"(, "sections": {"details": {"items": [{"x": 1.5}]}})"), "sections.details.items[0].x"},
        {minimal(R"(, "selection": "{PROJECTS.Name} = ")"), "selection, column 19"},
        {minimal(R"(, "formulas": [{"name": "A", "expression": "{@B}"}, {"name": "B", "expression": "{@A} + 1"}])"),
         "formulas[0]"},
        {minimal(R"(, "summaries": [{"name": "S", "function": "median", "expression": "1"}])"), "summaries[0].function"},
        {minimal(R"(, "summaries": [{"name": "S", "expression": "1", "group": "None"}])"), "summaries[0]"},
        {minimal(R"(, "links": [{"from": "PROJECTS.ProjectID", "to": "MILESTONES.ProjectID"}])"), "links[0]"},
        {R"({"format": "hv-report", "tables": []})", "tables"},
        {minimal(R"(, "version": 2)"), "version"},
        {minimal(R"(, "sections": {"pageHeader": {"height": 7000}, "pageFooter": {"height": 2000}})"), "sections"},
    };
    for (const auto &[bytes, place] : cases) {
        ReportError error;
        EXPECT_FALSE(ReportDefinition::parse(bytes, &error)) << bytes.toStdString();
        EXPECT_EQ(error.number, rpterr::InvalidDefinition) << bytes.toStdString();
        EXPECT_EQ(error.place.toStdString(), place) << error.description.toStdString();
        EXPECT_FALSE(error.description.isEmpty());
    }
}

// Guards against oversized or deeply nested files exhausting memory or stack.
TEST(ReportDefinition, EnforcesSizeAndShapeLimits)
{
    ReportError error;
    // The title alone holds kMaxFileSize bytes, so with the wrapper the input is over the limit
    // and must fail as TooLarge.
    QByteArray big = minimal(R"(, "title": ")" + QByteArray(ReportDefinition::kMaxFileSize, 'x') + "\"");
    EXPECT_FALSE(ReportDefinition::parse(big, &error));
    EXPECT_EQ(error.number, rpterr::TooLarge);

    // Forty nested arrays are well-formed JSON, so the refusal must come from the nesting bound,
    // which the description names.
    QByteArray deep = minimal(R"(, "title": )" + QByteArray(40, '[') + QByteArray(40, ']'));
    EXPECT_FALSE(ReportDefinition::parse(deep, &error));
    EXPECT_TRUE(error.description.contains(u"deeply")) << error.text().toStdString();

    QByteArray items = R"(, "sections": {"details": {"items": [)";
    // Runs kMaxItems + 1 times, one item more than allowed.
    for (int i = 0; i <= ReportDefinition::kMaxItems; ++i)
        items += (i ? "," : "") + QByteArray("{}");
    items += "]}}";
    EXPECT_FALSE(ReportDefinition::parse(minimal(items), &error));
    EXPECT_EQ(error.number, rpterr::InvalidDefinition);

    // One character over kMaxText must be refused at the place of the long value.
    QByteArray longText = minimal(R"(, "title": ")" + QByteArray(ReportDefinition::kMaxText + 1, 'x') + "\"");
    EXPECT_FALSE(ReportDefinition::parse(longText, &error));
    EXPECT_EQ(error.place, u"title");
}
