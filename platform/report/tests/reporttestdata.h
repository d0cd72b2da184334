#pragma once

#include "platform/report/report.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace hv::report::fixture {

// A project list grouped by programme, with group and grand totals of the
// cost, a count, and page numbers; rowsPerProgramme projects in each of the
// programmes "Alpha", "Beta" and "Gamma".
QByteArray groupedListDefinition();
std::unique_ptr<Report> groupedListReport(int rowsPerProgramme);

// The text pdftotext extracts from a PDF file ("" when it cannot run).
QString pdfText(const QString &pdfFile);

} // namespace hv::report::fixture
