#pragma once

#include "platform/report/reportdefinition.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace hv::report {

// One item as it stands on the page: its final text and place in twips
// from the paper's top left corner.
struct RenderedItem
{
    ItemKind kind = ItemKind::Text;
    QRectF rect;
    QString text;
    Variant value;       // the value behind the text (fields, formulas, summaries)
    QString columnName;  // caption in data exports
    FontSpec font;
    Alignment align = Alignment::Left;
    bool wrap = false;
    int lineWidth = 15;
};

struct RenderedSection
{
    SectionKind kind = SectionKind::Details;
    int groupLevel = -1; // group headers and footers
    double top = 0;
    double height = 0;
    QList<RenderedItem> items;
};

struct RenderedPage
{
    QList<RenderedSection> sections;
};

// A report laid out into pages.
struct RenderedReport
{
    QString title;
    QSizeF pageSize; // twips
    QList<RenderedPage> pages;

    // The body sections in reading order, without page headers and footers.
    QList<const RenderedSection *> flow() const;
    // Every item text of every page, for searching and tests.
    QString plainText() const;
};

} // namespace hv::report
