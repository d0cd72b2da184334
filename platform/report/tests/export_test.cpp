/*
 * Tests that a grouped fixture report of six project rows exports, for each supported format code,
 * to a file that an independent reader accepts. The readers are pdftotext for PDF text,
 * QXmlStreamReader for XML, a small CSV reader, Python's zipfile for packages and
 * ReportDefinition::load for definitions. The ReportExport fixture gives each test a fresh sandbox
 * folder and report. Its exported helper writes one code and fails the test on any error. Further
 * tests check that codes without a writer are refused, that write failures are reported, and that
 * the format table's extensions lead to writable codes.
 */
#include "platform/report/exportformat.h"
#include "platform/report/report.h"
#include "platform/report/reportexporter.h"
#include "platform/report/tests/reporttestdata.h"
#include "testsupport/sandbox.h"

#include <QFile>
#include <QProcess>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace hv;
using namespace hv::report;

namespace {

// Gives an empty array when the file cannot be opened, so a missing export shows up as failed
// content checks.
QByteArray readAll(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Whether the text is well-formed XML, and its text content.
bool parsesAsXml(const QByteArray &bytes, QString *text)
{
    QXmlStreamReader xml(bytes);
    // Text of all character nodes is joined without separators, so callers only test for
    // substrings; the reader reaches its end at the first error, which hasError then reports.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isCharacters())
            *text += xml.text();
    }
    return !xml.hasError();
}

// The names of the entries of a zip file, listed by Python's zipfile module.
QStringList zipEntries(const QString &file, QString *content = nullptr, const QString &entry = {})
{
    QProcess p;
    // The script prints the entry names to standard output, one per line, and writes the decoded
    // content of the entry named by the last argument to standard error, so both come from one
    // run.
    p.start("/usr/bin/python3",
            {"-c",
             "import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1])\nprint('\\n'.join(z.namelist()))\n"
             "if len(sys.argv) > 2: sys.stderr.write(z.read(sys.argv[2]).decode('utf-8'))",
             file, entry});
    if (entry.isEmpty())
        p.setArguments(p.arguments().mid(0, 3));
    // Waits at most 30 seconds; whatever output there is gets read either way.
    p.waitForFinished(30000);
    if (content)
        *content = QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// A doubled quote inside quotes is one quote, separators and newlines inside quotes stay in the
// cell, and a carriage return outside quotes is dropped. For "a""b",c and a newline it gives one
// row: a"b and c. A row is appended only at a newline, so text after the last newline is not
// returned.
QList<QStringList> readCsv(const QString &text, QChar separator)
{
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    bool inQuotes = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (inQuotes) {
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                cell += u'"';
                ++i;
            } else if (c == u'"') {
                inQuotes = false;
            } else {
                cell += c;
            }
        } else if (c == u'"') {
            inQuotes = true;
        } else if (c == separator) {
            row.append(cell);
            cell.clear();
        } else if (c == u'\n') {
            row.append(cell);
            rows.append(row);
            row.clear();
            cell.clear();
        } else if (c != u'\r') {
            cell += c;
        }
    }
    return rows;
}

class ReportExport : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = hv::test::Sandbox::newFolder("export");
        report = fixture::groupedListReport(2);
        ASSERT_TRUE(report);
    }
    // The file is named report, the code and the extension the format table gives for that code,
    // so each code gets its own file in the folder.
    QString exported(int code)
    {
        const QString file = QStringLiteral("%1/report%2.%3").arg(folder).arg(code).arg(ExportFormat::byCode(code).extension);
        const ReportError error = report->exportTo(code, file);
        EXPECT_EQ(error.number, 0) << code << ": " << error.text().toStdString();
        EXPECT_TRUE(QFile::exists(file)) << code;
        return file;
    }

    QString folder;
    std::unique_ptr<Report> report;
};

} // namespace

// Guards against a PDF without the grouped rows, totals or page numbers as text.
TEST_F(ReportExport, PdfCarriesTheTextOfThePages)
{
    const QString text = fixture::pdfText(exported(31));
    ASSERT_FALSE(text.isEmpty()) << "pdftotext gave nothing";
    // The expected strings cover the title, the first and last group headers, a detail row and its
    // label, a group total, the grand total, the row count and the page numbering.
    for (const char *expected : {"Project costs", "Programme: Alpha", "Programme: Gamma", "Alpha project 0001",
                                 "ALPHA PROJECT 0001 #4", "7,003.50", "Grand total", "21,010.50", "Projects: 6",
                                 "Page 1", "of 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
}

// Guards against HTML and XML exports that their readers reject or that lose rows.
TEST_F(ReportExport, HtmlAndXmlParse)
{
    // Each of these codes must give well-formed XML that keeps both a detail value and the grand
    // total.
    for (int code : {24, 25, 32, 37}) {
        QString text;
        EXPECT_TRUE(parsesAsXml(readAll(exported(code)), &text)) << code;
        EXPECT_TRUE(text.contains(u"Beta project 0000")) << code;
        EXPECT_TRUE(text.contains(u"21,010.50")) << code;
    }
    // Export 37 must also hold one Section element of kind Details per row: six, the same six rows
    // the separated-values test finds after its header.
    QXmlStreamReader xml(readAll(exported(37)));
    int details = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"Section"
            && xml.attributes().value(QStringLiteral("kind")) == u"Details")
            ++details;
    }
    EXPECT_EQ(details, 6);
}

// Guards against separated values that do not read back into the same rows and columns.
TEST_F(ReportExport, SeparatedValuesReadBack)
{
    // Each code is paired with the separator its output uses, and two codes use tabs. Seven rows
    // are the header plus six detail rows, with the group label in the first column.
    const std::pair<int, QChar> cases[] = {{5, u','}, {6, u'\t'}, {7, u';'}, {9, u'\t'}};
    for (const auto &[code, separator] : cases) {
        const QList<QStringList> rows = readCsv(QString::fromUtf8(readAll(exported(code))), separator);
        ASSERT_EQ(rows.size(), 7) << code;
        EXPECT_EQ(rows.at(0), QStringList({"Programme", "Project", "Label", "Cost"})) << code;
        EXPECT_EQ(rows.at(1), QStringList({"Programme: Alpha", "Alpha project 0000", "ALPHA PROJECT 0000 #3", "3,001.50"}))
            << code;
        EXPECT_EQ(rows.at(6).at(1), u"Gamma project 0001") << code;
    }
}

// Guards against text, record and interchange exports losing rows or their layout.
TEST_F(ReportExport, TextFormats)
{
    const QString plain = QString::fromUtf8(readAll(exported(8)));
    EXPECT_TRUE(plain.contains(u"Programme: Beta"));
    EXPECT_FALSE(plain.contains(u"Page 1"));
    const QString paged = QString::fromUtf8(readAll(exported(10)));
    EXPECT_TRUE(paged.contains(u"Page 1"));
    EXPECT_TRUE(paged.contains(u"Grand total"));
    // Records are split on CRLF; equal lengths for the first and last of the six records show that
    // fields are padded to fixed widths.
    const QStringList records = QString::fromUtf8(readAll(exported(3))).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(records.size(), 6);
    EXPECT_EQ(records.at(0).size(), records.at(5).size()); // fixed width
    EXPECT_TRUE(records.at(0).startsWith(u"Programme: Alpha"));
    const QString dif = QString::fromUtf8(readAll(exported(2)));
    // The interchange export must open with its table header, quote text values and end with its
    // end-of-data marker.
    EXPECT_TRUE(dif.startsWith(u"TABLE\r\n0,1\r\n"));
    EXPECT_TRUE(dif.contains(u"\"Gamma project 0001\""));
    EXPECT_TRUE(dif.endsWith(u"-1,0\r\nEOD\r\n"));
}

// Guards against workbooks and documents that are not valid zip packages with their parts.
TEST_F(ReportExport, WorkbooksAndDocumentsAreZipPackages)
{
    // These codes must give packages with a worksheet and a shared-strings part; the shared
    // strings of code 38 must hold a row value.
    for (int code : {36, 38}) {
        QString sheet;
        const QStringList entries = zipEntries(exported(code), &sheet, "xl/worksheets/sheet1.xml");
        EXPECT_TRUE(entries.contains(u"xl/worksheets/sheet1.xml")) << code << entries.join(u',').toStdString();
        EXPECT_TRUE(entries.contains(u"xl/sharedStrings.xml")) << code;
        EXPECT_TRUE(sheet.contains(u"<row")) << code;
    }
    QString strings;
    zipEntries(exported(38), &strings, "xl/sharedStrings.xml");
    EXPECT_TRUE(strings.contains(u"Gamma project 0001"));
    // These codes must give packages with a mimetype entry and a content.xml that holds the group
    // labels.
    for (int code : {14, 35, 39}) {
        QString content;
        const QStringList entries = zipEntries(exported(code), &content, "content.xml");
        EXPECT_TRUE(entries.contains(u"content.xml")) << code;
        EXPECT_TRUE(entries.contains(u"mimetype")) << code;
        EXPECT_TRUE(content.contains(u"Programme: Alpha")) << code;
    }
}

// Guards against the definition export writing anything but the definition itself.
TEST_F(ReportExport, DefinitionExportsReadBack)
{
    // Both codes must write a file that load reads back as a definition with the fixture's title.
    for (int code : {1, 34}) {
        ReportError error;
        auto again = ReportDefinition::load(exported(code), &error);
        ASSERT_TRUE(again) << error.text().toStdString();
        EXPECT_EQ(again->title, u"Project costs");
    }
}

// Guards against unsupported codes writing an empty file or claiming success.
TEST_F(ReportExport, RefusesFormatsWithoutWriter)
{
    // Unsupported codes must fail without creating the file and must name the code in the
    // description; codes 0 and 23 must also name their kind of format.
    for (int code : {0, 23, 99}) {
        const QString file = folder + QStringLiteral("/refused%1").arg(code);
        const ReportError error = report->exportTo(code, file);
        EXPECT_EQ(error.number, rpterr::FormatNotSupported) << code;
        EXPECT_TRUE(error.description.contains(QString::number(code))) << error.description.toStdString();
        EXPECT_FALSE(QFile::exists(file));
    }
    EXPECT_TRUE(report->exportTo(0, "x").description.contains(u"No Format"));
    EXPECT_TRUE(report->exportTo(23, "x").description.contains(u"ODBC"));
}

// Guards against a write failure being reported as success.
TEST_F(ReportExport, ReportsWriteFailures)
{
    for (int code : {31, 5, 37, 36, 14, 34}) {
        // The target folder does not exist, so each writer must report ExportFailed instead of
        // success.
        const ReportError error = report->exportTo(code, folder + "/no/such/folder/file");
        EXPECT_EQ(error.number, rpterr::ExportFailed) << code;
    }
}

// Guards against the extension table and the code table disagreeing.
TEST(ExportFormat, ExtensionsMapToWritableCodes)
{
    // A format counts as supported exactly when it has an extension. The code found for that
    // extension need only be supported, not the same code, so two codes may share an extension.
    for (const ExportFormat &f : ExportFormat::all()) {
        EXPECT_EQ(f.supported, !f.extension.isEmpty()) << f.code;
        if (f.supported) {
            EXPECT_TRUE(ExportFormat::byCode(ExportFormat::codeForExtension("a." + f.extension)).supported);
        }
    }
    EXPECT_EQ(ExportFormat::all().size(), 22);
}
