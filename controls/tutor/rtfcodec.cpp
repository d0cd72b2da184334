/*
 * Turns a page's rich text into a QTextDocument and back. Reading is a single pass over the
 * characters. Parser keeps the current character state, pushes a copy on each opening brace and
 * pops it on each closing one, and feeds text and paragraph breaks to a cursor using a format
 * built from that state; the colour table is gathered on the way. Writing walks the document's
 * blocks and fragments, wraps each formatted fragment in its own group, and collects the
 * foreground colours into a table placed after the header.
 */
#include "controls/tutor/rtfcodec.h"

#include "platform/binaryfile/binaryfile.h"

#include <QColor>
#include <QList>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace hv::controls {

namespace {

// Nesting deeper than this is no page text: the rest is read flat.
constexpr int MaxDepth = 64;

struct State
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int color = 0;     // index into the colour table; 0 the default
    int halfPoints = 0; // 0: the document's size
    bool skip = false;  // inside a destination that is left out
    int unicodeSkip = 1;
};

// This is consulted only for the first control word of a group (see run), so the same words later
// in a group change nothing.
bool isSkippedDestination(const QString &word)
{
    static const QStringList words = {
        QStringLiteral("fonttbl"), QStringLiteral("stylesheet"), QStringLiteral("info"),
        QStringLiteral("pict"),    QStringLiteral("object"),     QStringLiteral("header"),
        QStringLiteral("footer"),  QStringLiteral("footnote"),   QStringLiteral("fldinst"),
        QStringLiteral("listtable"), QStringLiteral("listoverridetable"), QStringLiteral("rsidtbl"),
        QStringLiteral("generator"), QStringLiteral("themedata"), QStringLiteral("latentstyles")};
    return words.contains(word);
}

class Parser
{
public:
    // m_in is a reference to the caller's string, so the parser must not outlive the text it
    // reads; read() uses it only as a temporary.
    Parser(const QString &rtf, QTextDocument *doc) : m_in(rtf), m_cursor(doc) {}

    void run()
    {
        // Records whether the last thing read was '{', which lets controlWord tell a destination
        // such as \fonttbl from a word inside running text.
        bool firstInGroup = false;
        while (m_pos < m_in.size()) {
            const QChar c = m_in.at(m_pos++);
            if (c == u'{') {
                if (m_stack.size() < MaxDepth)
                    m_stack.append(m_state);
                firstInGroup = true;
                continue;
            }
            if (c == u'}') {
                // flushColor runs before the pop, so it sees the depth of the group being closed.
                flushColor();
                if (!m_stack.isEmpty())
                    m_state = m_stack.takeLast();
                firstInGroup = false;
                continue;
            }
            if (c == u'\\') {
                controlWord(firstInGroup);
                firstInGroup = false;
                continue;
            }
            firstInGroup = false;
            // Raw line breaks in RTF source are layout only; paragraphs come from \par or from a
            // backslash before the break.
            if (c == u'\r' || c == u'\n')
                continue;
            text(QString(c));
        }
    }

private:
    void controlWord(bool firstInGroup)
    {
        if (m_pos >= m_in.size())
            return;
        const QChar c = m_in.at(m_pos);
        if (!c.isLetter()) {
            ++m_pos;
            switch (c.unicode()) {
            case u'\\': case u'{': case u'}': text(QString(c)); break;
            case u'~': text(QString(QChar(0x00A0))); break;
            case u'_': text(QString(QChar(0x2011))); break;
            case u'-': break; // optional hyphen
            // \* hides the rest of its group, whatever the destination is called.
            case u'*': m_state.skip = true; break;
            case u'\'': {
                // \'hh reads two hex digits as one Windows-1252 byte, so \'e9 gives é. With fewer
                // than two hex digits nothing is consumed, and the characters after the quote are
                // read as text.
                const QString hex = m_in.mid(m_pos, 2);
                bool ok = false;
                const int byte = hex.toInt(&ok, 16);
                if (ok && hex.size() == 2) {
                    m_pos += 2;
                    const char b = char(byte);
                    text(binaryfile::fromCp1252(QByteArrayView(&b, 1)));
                }
                break;
            }
            case u'\r': case u'\n': paragraph(); break;
            default: break;
            }
            return;
        }
        qsizetype start = m_pos;
        // A control word holds at most 32 letters; any letters after that are read as text.
        while (m_pos < m_in.size() && m_in.at(m_pos).isLetter() && m_pos - start < 32)
            ++m_pos;
        const QString word = m_in.mid(start, m_pos - start);
        bool hasParam = false;
        int param = 0;
        start = m_pos;
        if (m_pos < m_in.size() && m_in.at(m_pos) == u'-')
            ++m_pos;
        while (m_pos < m_in.size() && m_in.at(m_pos).isDigit() && m_pos - start < 10)
            ++m_pos;
        if (m_pos > start && !(m_pos - start == 1 && m_in.at(start) == u'-')) {
            param = m_in.mid(start, m_pos - start).toInt(&hasParam);
        } else {
            m_pos = start;
        }
        if (m_pos < m_in.size() && m_in.at(m_pos) == u' ')
            ++m_pos; // the delimiter belongs to the word

        // A skipped destination hides the whole group; the state is popped at its closing brace,
        // so the skip ends there.
        if (firstInGroup && isSkippedDestination(word)) {
            m_state.skip = true;
            return;
        }
        if (word == QLatin1String("colortbl")) {
            m_inColorTable = true;
            // The depth is taken after the opening brace was pushed, so flushColor ends the table
            // at that brace's partner and not at a nested group's.
            m_colorDepth = m_stack.size();
            m_state.skip = true;
            m_colors.clear();
            m_pending = QColor(0, 0, 0);
            m_pendingSet = false;
            return;
        }
        // Inside the table only red, green and blue count, each clamped to 0..255, and other words
        // are dropped; each entry is closed by the ';' handled in text().
        if (m_inColorTable && m_state.skip) {
            if (word == QLatin1String("red"))
                {
                m_pending.setRed(qBound(0, param, 255));
                m_pendingSet = true;
            }
            else if (word == QLatin1String("green"))
                {
                m_pending.setGreen(qBound(0, param, 255));
                m_pendingSet = true;
            }
            else if (word == QLatin1String("blue"))
                {
                m_pending.setBlue(qBound(0, param, 255));
                m_pendingSet = true;
            }
            return;
        }
        // \b and \b1 turn a toggle on, and \b0 turns it off.
        const bool on = !hasParam || param != 0;
        // \cf selects a colour table entry (see text() for when it applies). \fs is in half
        // points, so \fs24 is 12 pt; values outside 1..3199 fall back to the document's size.
        if (word == QLatin1String("b"))
            m_state.bold = on;
        else if (word == QLatin1String("i"))
            m_state.italic = on;
        else if (word == QLatin1String("ul"))
            m_state.underline = on;
        else if (word == QLatin1String("ulnone"))
            m_state.underline = false;
        else if (word == QLatin1String("cf"))
            m_state.color = hasParam ? param : 0;
        else if (word == QLatin1String("fs"))
            m_state.halfPoints = hasParam && param > 0 && param < 3200 ? param : 0;
        else if (word == QLatin1String("plain")) {
            // \plain resets the character formatting but keeps skip and unicodeSkip.
            m_state.bold = m_state.italic = m_state.underline = false;
            m_state.color = m_state.halfPoints = 0;
        } else if (word == QLatin1String("par"))
            paragraph();
        else if (word == QLatin1String("line"))
            text(QString(QChar::LineSeparator));
        else if (word == QLatin1String("tab"))
            text(QStringLiteral("\t"));
        else if (word == QLatin1String("emdash"))
            text(QString(QChar(0x2014)));
        else if (word == QLatin1String("endash"))
            text(QString(QChar(0x2013)));
        else if (word == QLatin1String("lquote"))
            text(QString(QChar(0x2018)));
        else if (word == QLatin1String("rquote"))
            text(QString(QChar(0x2019)));
        else if (word == QLatin1String("ldblquote"))
            text(QString(QChar(0x201C)));
        else if (word == QLatin1String("rdblquote"))
            text(QString(QChar(0x201D)));
        else if (word == QLatin1String("bullet"))
            text(QString(QChar(0x2022)));
        else if (word == QLatin1String("uc") && hasParam)
            m_state.unicodeSkip = qBound(0, param, 8);
        else if (word == QLatin1String("u") && hasParam) {
            text(QString(QChar(char16_t(param < 0 ? param + 65536 : param))));
            skipFallback();
        }
    }

    // The characters a reader without \u shows instead; an escape counts as one.
    void skipFallback()
    {
        for (int n = 0; n < m_state.unicodeSkip && m_pos < m_in.size(); ++n) {
            const QChar c = m_in.at(m_pos);
            if (c == u'{' || c == u'}')
                return;
            if (c == u'\\' && m_pos + 1 < m_in.size() && m_in.at(m_pos + 1) == u'\'')
                m_pos += 4;
            else
                ++m_pos;
        }
    }

    // The colour table ends with the group that opened it.
    void flushColor()
    {
        if (m_inColorTable && m_stack.size() <= m_colorDepth)
            m_inColorTable = false;
    }

    void text(const QString &s)
    {
        // In a skipped group text is dropped, except the ';' that closes a colour table entry.
        if (m_state.skip) {
            // An entry without colour words is the automatic colour.
            if (m_inColorTable && s == QLatin1String(";")) {
                m_colors.append(m_pendingSet ? m_pending : QColor());
                m_pending = QColor(0, 0, 0);
                m_pendingSet = false;
            }
            return;
        }
        // Each piece of text gets a complete format built from the state, so normal weight and no
        // italic are set explicitly and not carried over from earlier text.
        QTextCharFormat f;
        f.setFontWeight(m_state.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(m_state.italic);
        f.setFontUnderline(m_state.underline);
        // Colour 0, an index past the table, or an automatic (invalid) entry leaves the default
        // foreground.
        if (m_state.color > 0 && m_state.color < m_colors.size() && m_colors[m_state.color].isValid())
            f.setForeground(m_colors[m_state.color]);
        if (m_state.halfPoints > 0)
            f.setFontPointSize(m_state.halfPoints / 2.0);
        m_cursor.insertText(s, f);
    }

    void paragraph()
    {
        if (!m_state.skip)
            m_cursor.insertBlock();
    }

    const QString &m_in;
    qsizetype m_pos = 0;
    QTextCursor m_cursor;
    State m_state;
    QList<State> m_stack;
    bool m_inColorTable = false;
    qsizetype m_colorDepth = 0;
    // Before any table is read, the only entry is the automatic colour at index 0, so \cf with no
    // table changes nothing; \colortbl clears this list and the table's leading ';' supplies entry
    // 0.
    QList<QColor> m_colors{QColor()};
    QColor m_pending{0, 0, 0};
    bool m_pendingSet = false;
};

// Escapes text for a group body. RTF's special characters get a backslash, tabs and line
// separators become control words with their delimiting space, and ASCII passes through.
QString escaped(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += QLatin1Char('\\');
            out += c;
        } else if (u == u'\t') {
            out += QStringLiteral("\\tab ");
        } else if (u == QChar::LineSeparator) {
            out += QStringLiteral("\\line ");
        } else if (u < 0x80) {
            out += c;
        } else {
            const QByteArray b = binaryfile::toCp1252(QString(c));
            if (b != "?")
                out += QStringLiteral("\\'%1").arg(quint8(b.at(0)), 2, 16, QLatin1Char('0'));
            else
                out += QStringLiteral("\\u%1?").arg(qint16(u));
        }
    }
    return out;
}

} // namespace

void RtfCodec::read(const QString &rtf, QTextDocument *document)
{
    document->clear();
    // Only "{\rtf" after leading whitespace marks RTF; anything else, including an empty string,
    // becomes plain text. The parser is given the untrimmed string.
    if (!rtf.trimmed().startsWith(QLatin1String("{\\rtf"))) {
        document->setPlainText(rtf);
        return;
    }
    Parser(rtf, document).run();
}

QString RtfCodec::write(const QTextDocument *document)
{
    QList<QColor> colors;
    QString body;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // Blocks are joined by \par; the reader ignores the raw newline after it.
        if (block != document->begin())
            body += QStringLiteral("\\par\n");
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat f = fragment.charFormat();
            QString codes;
            // Any weight from DemiBold up is written as \b and is read back as Bold.
            if (f.fontWeight() >= QFont::DemiBold)
                codes += QStringLiteral("\\b");
            if (f.fontItalic())
                codes += QStringLiteral("\\i");
            if (f.fontUnderline())
                codes += QStringLiteral("\\ul");
            // Colours are numbered from 1 because the table starts with an empty automatic entry;
            // equal colours share one index, and alpha is not written.
            if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush) {
                const QColor c = f.foreground().color();
                qsizetype index = colors.indexOf(c);
                if (index < 0) {
                    colors.append(c);
                    index = colors.size() - 1;
                }
                codes += QStringLiteral("\\cf%1").arg(index + 1);
            }
            if (f.hasProperty(QTextFormat::FontPointSize) && f.fontPointSize() > 0)
                codes += QStringLiteral("\\fs%1").arg(qRound(f.fontPointSize() * 2));
            const QString text = escaped(fragment.text());
            // A formatted fragment gets its own group, so its codes end with that group; the space
            // is the delimiter after the last code, e.g. {\b\cf1\fs24 Hi}. A fragment without
            // codes is written bare.
            body += codes.isEmpty() ? text : QStringLiteral("{") + codes + QLatin1Char(' ') + text + QLatin1Char('}');
        }
    }
    // \ansicpg1252 matches the \'hh escapes made by escaped(). The colour table is written only
    // when some fragment has a colour.
    QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0");
    if (!colors.isEmpty()) {
        out += QStringLiteral("{\\colortbl ;");
        for (const QColor &c : colors)
            out += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(c.red()).arg(c.green()).arg(c.blue());
        out += QLatin1Char('}');
    }
    out += QLatin1Char('\n') + body + QStringLiteral("}");
    return out;
}

QString RtfCodec::plainText(const QString &rtf)
{
    // Goes through a document so that groups, escapes and skipped destinations are removed exactly
    // as read() removes them.
    QTextDocument doc;
    read(rtf, &doc);
    return doc.toPlainText();
}

} // namespace hv::controls
