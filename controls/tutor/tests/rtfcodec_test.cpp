/*
 * Tests RtfCodec, which reads RTF page text into a QTextDocument, writes a document back as RTF
 * and extracts plain text. describe() flattens a document into one string of formats and texts.
 * Each case checks what was read, that reading the written RTF gives the same, and that writing it
 * again yields identical RTF.
 */
#include "controls/tutor/rtfcodec.h"

#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

using hv::controls::RtfCodec;

namespace {

// One line per run of text: its formats and the text, one block per line group.
std::string describe(const QTextDocument &doc)
{
    // Runs within a block are joined by '|' and blocks by '/', so a text ending in \par gives a
    // trailing '/' for the empty last block.
    QStringList out;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        QStringList runs;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            QString codes;
            if (f.fontWeight() >= QFont::DemiBold)
                codes += QLatin1Char('b');
            if (f.fontItalic())
                codes += QLatin1Char('i');
            if (f.fontUnderline())
                codes += QLatin1Char('u');
            // Only formats set explicitly are coded, so default text shows just ':' before its
            // run. Colours show as six hex digits and sizes in points, so \fs28, in half-points,
            // shows as @14.
            if (f.hasProperty(QTextFormat::ForegroundBrush))
                codes += QLatin1Char('#') + f.foreground().color().name().mid(1);
            if (f.hasProperty(QTextFormat::FontPointSize))
                codes += QLatin1Char('@') + QString::number(f.fontPointSize());
            runs << codes + QLatin1Char(':') + it.fragment().text();
        }
        out << runs.join(QLatin1Char('|'));
    }
    return out.join(QLatin1Char('/')).toStdString();
}

} // namespace

// Guards against formats, escapes or paragraphs lost or altered when page text is read and written again.
TEST(RtfCodec, FixturesRoundTrip)
{
    struct Case
    {
        const char *name;
        QString rtf;
        std::string expected;
    };
    // The colour table starts with an empty entry, so \cf1 is red, \cf2 green and \cf0 the default
    // colour.
    const QString head = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
                                        "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green128\\blue0;}");
    const Case cases[] = {
        {"plain text", QStringLiteral("Enter text here..."), ":Enter text here..."},
        {"bold italic underline",
         head + QStringLiteral("Normal {\\b bold} {\\i italic} {\\ul under\\ulnone  not} end}"),
         ":Normal |b:bold|: |i:italic|: |u:under|: not end"},
        {"colour and size", head + QStringLiteral("\\cf1 red \\cf2\\fs28 big green\\cf0\\fs0  plain}"),
         "#ff0000:red |#008000@14:big green|: plain"},
        {"paragraphs and breaks", head + QStringLiteral("one\\par two\\line three\\tab four\\par}"),
         ":one/:two\u2028three\tfour/"},
        {"escapes", head + QStringLiteral("\\{x\\} back\\\\slash caf\\'e9 \\'80 \\u8364? \\u-4064? \\~end}"),
         ":{x} back\\slash caf\u00e9 \u20ac \u20ac \uf020 \u00a0end"},
        {"unknown groups left out",
         head + QStringLiteral("{\\*\\generator Writer;}{\\info{\\title T}}{\\pict 0123abcd}keep {\\foo kept}}"),
         ":keep kept"},
    };
    for (const Case &c : cases) {
        QTextDocument doc;
        RtfCodec::read(c.rtf, &doc);
        EXPECT_EQ(describe(doc), c.expected) << c.name;
        const QString written = RtfCodec::write(&doc);
        EXPECT_TRUE(written.startsWith(QStringLiteral("{\\rtf1"))) << c.name;
        QTextDocument again;
        RtfCodec::read(written, &again);
        EXPECT_EQ(describe(again), c.expected) << c.name << "\n" << written.toStdString();
        // A second write must equal the first, so the written form is stable after one round.
        EXPECT_EQ(RtfCodec::write(&again).toStdString(), written.toStdString()) << c.name;
    }
}

// Guards against broken or hostile RTF hanging or crashing the reader.
TEST(RtfCodec, BrokenInputReadsWithoutFailing)
{
    const QString inputs[] = {
        QStringLiteral("{\\rtf1 unclosed {\\b group"),
        QStringLiteral("{\\rtf1 stray }}} braces}"),
        QStringLiteral("{\\rtf1 \\'zz \\'4 \\u \\fs-5 \\cf99 x\\"),
        QStringLiteral("{\\rtf1 ") + QString(5000, QLatin1Char('{')) + QStringLiteral("deep") + QString(5000, QLatin1Char('}')),
    };
    for (const QString &in : inputs) {
        QTextDocument doc;
        RtfCodec::read(in, &doc);
        EXPECT_FALSE(RtfCodec::write(&doc).isEmpty());
    }
    // The 5000-deep nesting must still yield its text, and \par becomes a newline with none added
    // at the end.
    EXPECT_EQ(RtfCodec::plainText(inputs[3]), QStringLiteral("deep"));
    EXPECT_EQ(RtfCodec::plainText(QStringLiteral("{\\rtf1 a\\par b}")), QStringLiteral("a\nb"));
}
