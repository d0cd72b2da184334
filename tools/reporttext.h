#pragma once

#include <QString>

namespace hv::tools {

// The reports of the diagnostic and the configuration program break their
// lines with CR LF, so a report mailed or pasted elsewhere reads the same.
inline const QString ReportLineBreak = QStringLiteral("\r\n");

// Appends text to a report after newLines line breaks and, when there is at
// least one, indent spaces; with none the text continues the current line.
inline void appendReportText(QString &report, const QString &text, int newLines = 1, int indent = 0)
{
    for (int i = 0; i < newLines; ++i)
        report += ReportLineBreak;
    if (newLines > 0)
        report += QString(qMax(0, indent), QLatin1Char(' '));
    report += text;
}

// The report as a plain-text box shows it: one break per line.
inline QString reportForDisplay(QString report)
{
    return report.replace(ReportLineBreak, QStringLiteral("\n"));
}

} // namespace hv::tools
