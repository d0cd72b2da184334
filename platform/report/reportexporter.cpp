/*
 * Writes a rendered report to a file in the export format picked by a numeric code. exportTo
 * checks the code against ExportFormat, then dispatches. PDF is painted by ReportPainter. HTML,
 * ODF and XLSX layouts walk the report's section flow. The two text layouts place items on a
 * character grid. The data formats are built from detailTable, which turns each details section
 * into one row prefixed with the value items of its enclosing group headers. Most writers go
 * through QSaveFile, so a failed write leaves the target untouched. Failures come back as a
 * ReportError with ExportFailed and the file name as place; an unset error means success.
 */
#include "platform/report/reportexporter.h"

#include "platform/report/exportformat.h"
#include "platform/report/reportpainter.h"
#include "platform/values/conversion.h"

#include <QFile>
#include <QPdfWriter>
#include <QBuffer>
#include <QSaveFile>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QXmlStreamWriter>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>

namespace hv::report {

namespace {

constexpr double kCharWidth = 120.0;  // twips per character in the text exports (12 per inch)
constexpr double kLineHeight = 240.0; // twips per line (6 per inch)

// Gives the names used as XML "kind" attributes and HTML row classes; the return after the switch
// is reached only for values outside the enum.
const char *kindName(SectionKind kind)
{
    switch (kind) {
    case SectionKind::ReportHeader:
        return "ReportHeader";
    case SectionKind::PageHeader:
        return "PageHeader";
    case SectionKind::GroupHeader:
        return "GroupHeader";
    case SectionKind::Details:
        return "Details";
    case SectionKind::GroupFooter:
        return "GroupFooter";
    case SectionKind::ReportFooter:
        return "ReportFooter";
    case SectionKind::PageFooter:
        return "PageFooter";
    }
    return "Details";
}

// Gives the names written as the XML Item "kind" attribute.
const char *itemKindName(ItemKind kind)
{
    switch (kind) {
    case ItemKind::Text:
        return "Text";
    case ItemKind::Field:
        return "Field";
    case ItemKind::Formula:
        return "Formula";
    case ItemKind::Summary:
        return "Summary";
    case ItemKind::PageNumber:
        return "PageNumber";
    case ItemKind::PageCount:
        return "PageCount";
    case ItemKind::PrintDate:
        return "PrintDate";
    case ItemKind::Title:
        return "Title";
    case ItemKind::Line:
        return "Line";
    }
    return "Text";
}

// Orders items by left edge, then by top. With stable_sort, items at the same position keep their
// section order.
bool lessByPlace(const RenderedItem &a, const RenderedItem &b)
{
    if (a.rect.left() != b.rect.left())
        return a.rect.left() < b.rect.left();
    return a.rect.top() < b.rect.top();
}

// Items that carry a value, left to right: what a data format writes.
QList<RenderedItem> valueItems(const RenderedSection &section)
{
    QList<RenderedItem> out;
    for (const RenderedItem &item : section.items) {
        // Text labels and Line rules carry no value, so data exports skip them; any prefix on the
        // other kinds stays in their rendered text.
        if (item.kind != ItemKind::Text && item.kind != ItemKind::Line)
            out.append(item);
    }
    std::stable_sort(out.begin(), out.end(), lessByPlace);
    return out;
}

// Items that show text, left to right.
QList<RenderedItem> shownItems(const RenderedSection &section)
{
    QList<RenderedItem> out;
    for (const RenderedItem &item : section.items) {
        // Items with empty rendered text give no cell, so the column an item lands in for HTML and
        // spreadsheet rows depends on which earlier items have text.
        if (item.kind != ItemKind::Line && !item.text.isEmpty())
            out.append(item);
    }
    std::stable_sort(out.begin(), out.end(), lessByPlace);
    return out;
}

// Keeps one item in one cell or field; "\r\n" is replaced first so it becomes a single space
// rather than two.
QString cellText(const RenderedItem &item)
{
    QString text = item.text;
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

// Every cell is wrapped in double quotes and embedded quotes are doubled, e.g. a"b becomes "a""b".
QString quoted(const QString &text, QChar separator)
{
    if (!text.contains(separator) && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return u'"' + text + u'"';
    QString escaped = text;
    escaped.replace(u'"', QLatin1String("\"\""));
    return u'"' + escaped + u'"';
}

// The file name goes into place so ReportError::text shows which file failed.
ReportError failed(const QString &what, const QString &fileName)
{
    return {rpterr::ExportFailed, what, fileName};
}

// The whole file or none of it.
ReportError writeBytes(const QString &fileName, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // open, write or commit leaves any existing file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return failed(file.errorString(), fileName);
    file.write(bytes);
    if (!file.commit())
        return failed(file.errorString(), fileName);
    return {};
}

ReportError writeText(const QString &fileName, const QString &text)
{
    return writeBytes(fileName, text.toUtf8());
}

// Writes the header line, then one line per detail row, each ending in CRLF. Without quoting,
// separator characters inside a cell become spaces so the column count of a line holds.
ReportError writeSeparated(const ReportExporter::Table &table, const QString &fileName, QChar separator, bool quote)
{
    QString out;
    auto line = [&](const QStringList &cells) {
        QStringList parts;
        for (const QString &cell : cells) {
            if (quote) {
                parts.append(quoted(cell, separator));
            } else {
                QString plain = cell;
                plain.replace(separator, u' ');
                parts.append(plain);
            }
        }
        out += parts.join(separator) + QLatin1String("\r\n");
    };
    line(table.header);
    for (const auto &row : table.rows) {
        QStringList cells;
        for (const RenderedItem &item : row)
            cells.append(cellText(item));
        line(cells);
    }
    return writeText(fileName, out);
}

// The text of one section as lines of characters placed by the items' positions.
QStringList textLines(const RenderedSection &section, double left)
{
    // Lines are indexed by character row within this section only; writePlainText appends the
    // sections one after another.
    QStringList lines;
    // Adds empty lines and pads the target line with spaces so text can be laid at any column; a
    // later item overwrites an earlier one where they overlap.
    auto put = [&](int row, int column, const QString &text) {
        while (lines.size() <= row)
            lines.append(QString());
        QString &line = lines[row];
        if (line.size() < column + text.size())
            line = line.leftJustified(column + text.size(), u' ');
        line.replace(column, text.size(), text);
    };
    for (const RenderedItem &item : shownItems(section)) {
        // Example: an item at 2520 twips with a left margin of 1080 goes to column (2520 - 1080) /
        // 120 = 12. A width of 1800 gives 15 characters. Items left of the margin clamp to column
        // 0.
        const int column = std::max(0, int(std::lround((item.rect.left() - left) / kCharWidth)));
        const int width = std::max(1, int(item.rect.width() / kCharWidth));
        const int row = std::max(0, int((item.rect.top() - section.top) / kLineHeight));
        QStringList parts;
        for (const QString &para : item.text.split(u'\n')) {
            QString rest = para.trimmed();
            // A non-wrapping item is cut to its width, but each explicit line break still starts a
            // new line.
            if (!item.wrap) {
                parts.append(rest.left(width));
                continue;
            }
            while (rest.size() > width) {
                // lastIndexOf searches backwards from index width. Example with width 8: "alpha
                // beta gamma" cuts at 5 to give "alpha", then "beta", then "gamma". With no usable
                // space, the cut falls hard at width.
                int cut = int(rest.lastIndexOf(u' ', width));
                if (cut <= 0)
                    cut = width;
                parts.append(rest.left(cut));
                rest = rest.mid(cut).trimmed();
            }
            parts.append(rest);
        }
        for (qsizetype i = 0; i < parts.size(); ++i) {
            QString text = parts.at(i);
            if (item.align == Alignment::Right)
                text = text.rightJustified(width, u' ');
            else if (item.align == Alignment::Center)
                text = QString((width - text.size()) / 2, u' ') + text;
            put(row + int(i), column, text);
        }
    }
    // Only trailing padding is removed; leading spaces that set the column stay.
    for (QString &line : lines) {
        while (line.endsWith(u' '))
            line.chop(1);
    }
    return lines;
}

// Paginated output (code 10) puts a form feed between pages and keeps page headers and footers.
// Continuous output (code 8) drops those sections so the text runs on unbroken. Lines end with LF.
ReportError writePlainText(const RenderedReport &report, const QString &fileName, bool paginated, double left)
{
    QString out;
    for (qsizetype p = 0; p < report.pages.size(); ++p) {
        if (paginated && p > 0)
            out += u'\f';
        for (const RenderedSection &section : report.pages.at(p).sections) {
            if (!paginated && (section.kind == SectionKind::PageHeader || section.kind == SectionKind::PageFooter))
                continue;
            for (const QString &line : textLines(section, left))
                out += line + u'\n';
        }
    }
    return writeText(fileName, out);
}

// Fixed-width records with no header line: each cell is cut or space-padded to its item's width in
// characters, and lines end with CRLF.
ReportError writeRecords(const ReportExporter::Table &table, const QString &fileName)
{
    QString out;
    for (const auto &row : table.rows) {
        QString line;
        for (const RenderedItem &item : row) {
            const int width = std::max(1, int(item.rect.width() / kCharWidth));
            line += cellText(item).left(width).leftJustified(width, u' ');
        }
        out += line + QLatin1String("\r\n");
    }
    return writeText(fileName, out);
}

// DIF string values are quoted with embedded quotes doubled.
QString difText(const QString &text)
{
    QString escaped = text;
    escaped.replace(u'"', QLatin1String("\"\""));
    return u'"' + escaped + u'"';
}

ReportError writeDif(const ReportExporter::Table &table, const QString &fileName)
{
    QString out;
    // The header is written as the first tuple, so TUPLES is the data row count plus one; VECTORS
    // is the header's column count.
    const qsizetype rows = table.rows.size() + 1;
    out += QStringLiteral("TABLE\r\n0,1\r\n\"\"\r\nVECTORS\r\n0,%1\r\n\"\"\r\nTUPLES\r\n0,%2\r\n\"\"\r\nDATA\r\n0,0\r\n\"\"\r\n")
               .arg(table.header.size())
               .arg(rows);
    // Each tuple starts with the "-1,0" / BOT marker. Strings follow as "1,0" plus quoted text;
    // the file ends with "-1,0" / EOD.
    out += QLatin1String("-1,0\r\nBOT\r\n");
    for (const QString &h : table.header)
        out += QLatin1String("1,0\r\n") + difText(h) + QLatin1String("\r\n");
    for (const auto &row : table.rows) {
        out += QLatin1String("-1,0\r\nBOT\r\n");
        for (const RenderedItem &item : row) {
            // Number values are written as numeric entries with 15 significant digits; any other
            // value is written as its displayed text.
            if (item.value.isNumber())
                out += QStringLiteral("0,%1\r\nV\r\n").arg(QString::number(cdbl(item.value), 'g', 15));
            else
                out += QLatin1String("1,0\r\n") + difText(cellText(item)) + QLatin1String("\r\n");
        }
    }
    out += QLatin1String("-1,0\r\nEOD\r\n");
    return writeText(fileName, out);
}

// Unlike the data formats, writes every page and section, page headers and footers included, with
// each shown item's rendered text. Group levels are written 1-based.
ReportError writeXml(const RenderedReport &report, const QString &fileName)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return failed(file.errorString(), fileName);
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("Report"));
    xml.writeAttribute(QStringLiteral("title"), report.title);
    xml.writeAttribute(QStringLiteral("pages"), QString::number(report.pages.size()));
    for (qsizetype p = 0; p < report.pages.size(); ++p) {
        xml.writeStartElement(QStringLiteral("Page"));
        xml.writeAttribute(QStringLiteral("number"), QString::number(p + 1));
        for (const RenderedSection &section : report.pages.at(p).sections) {
            xml.writeStartElement(QStringLiteral("Section"));
            xml.writeAttribute(QStringLiteral("kind"), QString::fromLatin1(kindName(section.kind)));
            if (section.groupLevel >= 0)
                xml.writeAttribute(QStringLiteral("group"), QString::number(section.groupLevel + 1));
            for (const RenderedItem &item : shownItems(section)) {
                xml.writeStartElement(QStringLiteral("Item"));
                xml.writeAttribute(QStringLiteral("kind"), QString::fromLatin1(itemKindName(item.kind)));
                // Text items are labels, so only value items get a column name.
                if (!item.columnName.isEmpty() && item.kind != ItemKind::Text)
                    xml.writeAttribute(QStringLiteral("name"), item.columnName);
                xml.writeCharacters(item.text);
                xml.writeEndElement();
            }
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    // If the stream reports an error, commit is skipped and QSaveFile discards the temporary file.
    if (xml.hasError() || !file.commit())
        return failed(file.errorString(), fileName);
    return {};
}

ReportError writeXlsx(const RenderedReport &report, const ReportExporter::Table &table, const QString &fileName,
                      bool dataOnly)
{
    // The C library takes a path in the local 8-bit file name encoding.
    const QByteArray path = QFile::encodeName(fileName);
    lxw_workbook *book = workbook_new(path.constData());
    if (!book)
        return failed(QStringLiteral("The workbook cannot be created"), fileName);
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    lxw_format *bold = workbook_add_format(book);
    format_set_bold(bold);
    auto writeCell = [&](lxw_row_t row, lxw_col_t col, const RenderedItem &item, lxw_format *format) {
        // A number becomes a numeric cell only when its displayed text has no leading or trailing
        // whitespace; otherwise the shown text is kept as a string.
        if (item.value.isNumber() && item.text == item.text.trimmed())
            worksheet_write_number(sheet, row, col, cdbl(item.value), format);
        else
            worksheet_write_string(sheet, row, col, cellText(item).toUtf8().constData(), format);
    };
    lxw_row_t row = 0;
    // Data-only (code 38) writes a bold header row and then the detail rows. Otherwise (code 36),
    // each shown section in flow order is one row, with non-details sections in bold.
    if (dataOnly) {
        for (qsizetype c = 0; c < table.header.size(); ++c)
            worksheet_write_string(sheet, row, lxw_col_t(c), table.header.at(c).toUtf8().constData(), bold);
        ++row;
        for (const auto &cells : table.rows) {
            for (qsizetype c = 0; c < cells.size(); ++c)
                writeCell(row, lxw_col_t(c), cells.at(c), nullptr);
            ++row;
        }
    } else {
        for (const RenderedSection *section : report.flow()) {
            const QList<RenderedItem> items = shownItems(*section);
            if (items.isEmpty())
                continue;
            const bool heading = section->kind != SectionKind::Details;
            for (qsizetype c = 0; c < items.size(); ++c)
                writeCell(row, lxw_col_t(c), items.at(c), heading ? bold : nullptr);
            ++row;
        }
    }
    // Closing writes the file and frees the workbook; its error code is reported through the
    // library's message text.
    const lxw_error result = workbook_close(book);
    if (result != LXW_NO_ERROR)
        return failed(QString::fromUtf8(lxw_strerror(result)), fileName);
    return {};
}

} // namespace

// Walks the flow keeping the value items of the current header at each group level. A header at
// level n replaces level n and drops deeper levels, so each details row holds its enclosing group
// values, outermost first, then its own values. Example: with levels Country and City, a new
// Country header clears the City values until the next City header.
ReportExporter::Table ReportExporter::detailTable(const RenderedReport &report)
{
    Table table;
    QList<QList<RenderedItem>> groupItems;
    for (const RenderedSection *section : report.flow()) {
        if (section->kind == SectionKind::GroupHeader) {
            // Pads with empty lists when a deeper header arrives before any header of a shallower
            // level.
            while (groupItems.size() <= section->groupLevel)
                groupItems.append(QList<RenderedItem>());
            groupItems[section->groupLevel] = valueItems(*section);
            groupItems.resize(section->groupLevel + 1);
            continue;
        }
        if (section->kind != SectionKind::Details)
            continue;
        QList<RenderedItem> row;
        for (const auto &items : groupItems)
            row += items;
        row += valueItems(*section);
        // Column names come from the first details row only; later rows are appended as they are,
        // even when their item counts differ.
        if (table.header.isEmpty()) {
            for (const RenderedItem &item : row)
                table.header.append(item.columnName);
        }
        table.rows.append(row);
    }
    return table;
}

// Builds one table row per section that shows text, classed by section kind. Styled output adds
// CSS that bolds or italicises rows by kind. Unstyled output instead wraps items in bold fonts in
// <b>. Line breaks become <br/> after escaping so the tag itself is not escaped.
QString ReportExporter::html(const RenderedReport &report, bool styled)
{
    QString out;
    out += QLatin1String("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"/><title>");
    out += report.title.toHtmlEscaped();
    out += QLatin1String("</title>");
    if (styled)
        out += QLatin1String("<style>body{font-family:sans-serif}td{padding:2px 8px;vertical-align:top}"
                             "tr.GroupHeader td,tr.ReportHeader td{font-weight:bold}"
                             "tr.GroupFooter td,tr.ReportFooter td{font-style:italic}</style>");
    out += QLatin1String("</head><body>\n<table>\n");
    for (const RenderedSection *section : report.flow()) {
        const QList<RenderedItem> items = shownItems(*section);
        if (items.isEmpty())
            continue;
        out += QStringLiteral("<tr class=\"%1\">").arg(QString::fromLatin1(kindName(section->kind)));
        for (const RenderedItem &item : items) {
            QString text = item.text.toHtmlEscaped();
            text.replace(u'\n', QLatin1String("<br/>"));
            const bool strong = item.font.bold && !styled;
            out += QLatin1String("<td") + (item.align == Alignment::Right ? QLatin1String(" align=\"right\"") : QLatin1String(""))
                   + u'>' + (strong ? QLatin1String("<b>") : QLatin1String("")) + text
                   + (strong ? QLatin1String("</b>") : QLatin1String("")) + QLatin1String("</td>");
        }
        out += QLatin1String("</tr>\n");
    }
    out += QLatin1String("</table>\n</body></html>\n");
    return out;
}

ReportError ReportExporter::exportTo(const RenderedReport &report, const ReportDefinition &definition, int formatCode,
                                     const QString &fileName)
{
    const ExportFormat format = ExportFormat::byCode(formatCode);
    // Unsupported codes are refused before the file name is checked, with the format's name added
    // when it has one.
    if (!format.supported) {
        const QString name = format.name.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(format.name);
        return {rpterr::FormatNotSupported,
                QStringLiteral("The export format %1%2 cannot be written; choose another format, such as PDF.")
                    .arg(formatCode)
                    .arg(name),
                {}};
    }
    if (fileName.isEmpty())
        return failed(QStringLiteral("No file name was given for the export"), {});
    // The left margin is the origin of the text grid, so an item at the margin lands in column 0.
    const double left = definition.page.marginLeft;
    switch (formatCode) {
    case 31: {
        QPdfWriter writer(fileName);
        writer.setResolution(600);
        writer.setTitle(report.title);
        // Success needs both a true result from the painter and the file existing afterwards.
        if (!ReportPainter::paint(report, writer))
            return failed(QStringLiteral("The PDF file cannot be written"), fileName);
        if (!QFile::exists(fileName))
            return failed(QStringLiteral("The PDF file cannot be written"), fileName);
        return {};
    }
    case 24:
        return writeText(fileName, html(report, false));
    case 25:
    // Codes 25 and 32 both give styled HTML.
    case 32:
        return writeText(fileName, html(report, true));
    case 8:
        return writePlainText(report, fileName, false, left);
    case 10:
        return writePlainText(report, fileName, true, left);
    case 5:
        return writeSeparated(detailTable(report), fileName, u',', true);
    case 6:
        return writeSeparated(detailTable(report), fileName, u'\t', true);
    case 7:
        // Only the first character of the definition's separator is used.
        return writeSeparated(detailTable(report), fileName, definition.separator.at(0), true);
    case 9:
        // Tab-separated without quotes: tabs inside cells become spaces.
        return writeSeparated(detailTable(report), fileName, u'\t', false);
    case 3:
        return writeRecords(detailTable(report), fileName);
    case 2:
        return writeDif(detailTable(report), fileName);
    case 37:
        return writeXml(report, fileName);
    case 36:
        return writeXlsx(report, detailTable(report), fileName, false);
    case 38:
        return writeXlsx(report, detailTable(report), fileName, true);
    case 14:
    case 35:
    // These codes convert the unstyled HTML to an OpenDocument text file through QTextDocument.
    case 39: {
        QTextDocument document;
        document.setHtml(html(report, false));
        document.setMetaInformation(QTextDocument::DocumentTitle, report.title);
        // Made in memory first: the writer leaks its zip streams when the
        // file cannot be opened, and a failed file is then never half written.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QTextDocumentWriter writer(&buffer, QByteArrayLiteral("odf"));
        if (!writer.write(&document))
            return failed(QStringLiteral("The document cannot be written"), fileName);
        return writeBytes(fileName, buffer.data());
    }
    case 1:
    case 34: {
        // Writes back the definition's own source bytes unchanged; the rendered report is not
        // used.
        return writeBytes(fileName, definition.source);
    }
    default:
        break;
    }
    // A code that ExportFormat marks as supported but that the switch does not handle is still
    // refused here.
    return {rpterr::FormatNotSupported, QStringLiteral("The export format %1 cannot be written").arg(formatCode), {}};
}

} // namespace hv::report
