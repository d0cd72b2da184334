#pragma once

#include "platform/report/expression.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace hv::report {

// Error numbers of the report layer.
namespace rpterr {
inline constexpr qint32 FileNotFound = 53;
inline constexpr qint32 FileAccess = 75;
inline constexpr qint32 NotADefinition = 32001;   // another program's file (binary, not our JSON)
inline constexpr qint32 InvalidDefinition = 32002; // our format with a fault at a named place
inline constexpr qint32 TooLarge = 32003;
inline constexpr qint32 FormatNotSupported = 32010;
inline constexpr qint32 ExportFailed = 32011;
inline constexpr qint32 EvaluationFailed = 32020;
} // namespace rpterr

// A failure with its number and text; for a definition, the place as
// "line 4, column 7" or a path such as "sections.details.items[2].x".
struct ReportError
{
    qint32 number = 0;
    QString description;
    QString place;

    bool isSet() const { return number != 0; }
    // The description followed by the place, when there is one.
    QString text() const;
};

enum class ItemKind { Text, Field, Formula, Summary, PageNumber, PageCount, PrintDate, Title, Line };
enum class Alignment { Left, Center, Right };
enum class SectionKind { ReportHeader, PageHeader, GroupHeader, Details, GroupFooter, ReportFooter, PageFooter };
enum class SummaryFunction { Sum, Count, Average, Minimum, Maximum };

struct FontSpec
{
    QString family = QStringLiteral("DejaVu Sans");
    double size = 10.0; // points
    bool bold = false;
    bool italic = false;
};

// Geometry in twips (1/1440 inch), relative to the section's top left corner.
struct ReportItem
{
    ItemKind kind = ItemKind::Text;
    int x = 0, y = 0, width = 0, height = 0;
    QString text;                 // Text: the text; others: a prefix shown before the value
    QString table, field;         // Field
    QString formula;              // Formula
    QString summary;              // Summary
    QString name;                 // the column caption in data exports
    QString format;               // number or date pattern
    Alignment align = Alignment::Left;
    FontSpec font;
    bool canGrow = false;         // wraps and grows the section downwards
    int lineWidth = 15;           // Line: pen width in twips

    // The caption of the item's column in data exports.
    QString columnName() const;
};

struct ReportSection
{
    int height = 0;
    bool newPageBefore = false;
    bool keepTogether = true;
    std::shared_ptr<const Expression> suppress; // true: the section is not shown
    QList<ReportItem> items;
};

struct ReportTable
{
    QString name; // as the definition names it; bound by name, compared upper-cased
};

// A left outer link: rows of the "to" table whose field equals the "from" field.
struct ReportLink
{
    QString fromTable, fromField;
    QString toTable, toField;
};

struct ReportFormula
{
    QString name;
    std::shared_ptr<const Expression> expression;
};

struct SortField
{
    std::shared_ptr<const Expression> expression;
    bool descending = false;
};

struct ReportGroup
{
    QString name;
    std::shared_ptr<const Expression> expression;
    bool descending = false;
    ReportSection header;
    ReportSection footer;
};

struct ReportSummary
{
    QString name;
    SummaryFunction function = SummaryFunction::Sum;
    std::shared_ptr<const Expression> expression;
    QString group; // empty: the whole report
};

struct PageSetup
{
    int width = 11906;  // A4 in twips
    int height = 16838;
    int marginLeft = 1080, marginTop = 1080, marginRight = 1080, marginBottom = 1080;
    bool landscape = false;
    QString sizeName = QStringLiteral("A4");
};

// A parsed report definition (.rpt): UTF-8 JSON of this program, marked
// "format": "hv-report".
class ReportDefinition
{
public:
    static constexpr const char *kFormatMarker = "hv-report";
    static constexpr int kVersion = 1;
    static constexpr qint64 kMaxFileSize = 1024 * 1024;
    static constexpr int kMaxDepth = 16;
    static constexpr int kMaxTables = 16;
    static constexpr int kMaxGroups = 8;
    static constexpr int kMaxFormulas = 200;
    static constexpr int kMaxItems = 5000;
    static constexpr int kMaxText = 10000;
    static constexpr int kMaxCoordinate = 14400 * 4; // 40 inches

    static std::optional<ReportDefinition> parse(const QByteArray &bytes, ReportError *error);
    static std::optional<ReportDefinition> load(const QString &fileName, ReportError *error);

    QString title;
    PageSetup page;
    QList<ReportTable> tables;
    QList<ReportLink> links;
    QList<ReportFormula> formulas;
    std::shared_ptr<const Expression> selection;
    QList<SortField> sort;
    QList<ReportGroup> groups;
    QList<ReportSummary> summaries;
    ReportSection reportHeader, pageHeader, details, reportFooter, pageFooter;
    QString separator = QStringLiteral(";"); // code 7, character-separated values

    // The bytes it was read from, written back by the definition exports.
    QByteArray source;

    QStringList tableNames() const;
    int groupIndex(const QString &name) const;
    const ReportFormula *formula(const QString &name) const;
    const ReportSummary *summaryNamed(const QString &name) const;
};

} // namespace hv::report
