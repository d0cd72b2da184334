#pragma once

#include <QString>

class QTextDocument;

namespace hv::controls {

// The part of Rich Text Format that tutorial pages use: bold, italic,
// underline, text colour, size, paragraphs, line breaks, tabs and escaped
// characters (\'hh in Windows-1252, \uN). Groups of other destinations
// (font and style tables, pictures, "\*" groups) are left out; unknown
// control words are ignored. Text that is not RTF is taken as plain text.
class RtfCodec
{
public:
    static void read(const QString &rtf, QTextDocument *document);
    static QString write(const QTextDocument *document);
    // The plain text of a page's rich text.
    static QString plainText(const QString &rtf);
};

} // namespace hv::controls
