/*
 * Reads the project list's text criteria into a parameterised condition. Reader is a cursor over
 * the text and recognises blanks, symbols, keywords, allowed columns, numbers and LIKE patterns.
 * term recognises one comparison and checks that its column suits its operator. parse joins terms
 * that are separated by blanks, AND and blanks, up to a fixed cap. The builders at the end emit
 * the quoted column and the fixed operator, with each literal as a parameter; the structured form
 * uses the same builders.
 */
#include "data/summarycriteria.h"
#include "platform/odbc/dialect.h"

#include <QStringList>

namespace hv::data {

namespace {

// Copies of the allowed lists, used by term for its membership checks.
const QStringList kEqualColumns = SummaryCriteria::equalColumns();
const QStringList kInColumns = SummaryCriteria::inColumns();
const QStringList kLikeColumns = SummaryCriteria::likeColumns();

QString quoted(const QString &column)
{
    return odbc::Dialect::quoteIdentifier(column);
}

// A hand-written reader: a quoted literal is taken whole, so " AND " inside a
// name search does not split it.
class Reader
{
public:
    // Holds a reference to the text, so the text must outlive the reader; in parse both live for
    // the one call.
    explicit Reader(const QString &text) : m_text(text) {}

    bool atEnd() const { return m_pos >= m_text.size(); }
    // Only the ASCII space counts; the count lets callers insist on a gap, and a tab stops the
    // run.
    int blanks()
    {
        int n = 0;
        while (!atEnd() && m_text[m_pos] == u' ') {
            ++m_pos;
            ++n;
        }
        return n;
    }
    // Exact, case-sensitive match; the position moves only on a match.
    bool symbol(const QString &s)
    {
        if (m_text.mid(m_pos, s.size()) != s)
            return false;
        m_pos += s.size();
        return true;
    }
    // A keyword in any letter case, not run into a following letter.
    bool keyword(const QString &word)
    {
        // "IN" matches "in" but not the start of "INX" or "IN_1".
        if (m_text.mid(m_pos, word.size()).compare(word, Qt::CaseInsensitive) != 0)
            return false;
        const qsizetype after = m_pos + word.size();
        if (after < m_text.size() && (m_text[after].isLetterOrNumber() || m_text[after] == u'_'))
            return false;
        m_pos = after;
        return true;
    }
    // One of the known column names, in any letter case; the list's own spelling.
    std::optional<QString> column(const QStringList &allowed)
    {
        // Takes the longest run of letters, digits and underscores and requires the whole run to
        // equal an allowed name, so "StatusIDx" is refused rather than read as StatusID; the
        // position stays put on failure.
        qsizetype end = m_pos;
        while (end < m_text.size() && (m_text[end].isLetterOrNumber() || m_text[end] == u'_'))
            ++end;
        const QString word = m_text.mid(m_pos, end - m_pos);
        for (const QString &c : allowed)
            if (c.compare(word, Qt::CaseInsensitive) == 0) {
                m_pos = end;
                return c;
            }
        return std::nullopt;
    }
    // Returns the literal's text, not its value: an optional leading '-' when sign is set and at
    // most one '.' when decimalPoint is set. "1.2.3" reads "1.2" and leaves ".3", which parse then
    // rejects.
    std::optional<QString> digits(bool sign, bool decimalPoint)
    {
        qsizetype end = m_pos;
        if (sign && end < m_text.size() && m_text[end] == u'-')
            ++end;
        int count = 0;
        int points = 0;
        while (end < m_text.size()
               && (m_text[end].isDigit() || (decimalPoint && m_text[end] == u'.' && points == 0))) {
            if (m_text[end] == u'.')
                ++points;
            else if (m_text[end].unicode() >= u'0' && m_text[end].unicode() <= u'9')
                ++count;
            else
                return std::nullopt; // other digit scripts are not numbers here
            ++end;
        }
        // A bare "-" or "." has no digit and is refused, with the position unmoved.
        if (count == 0)
            return std::nullopt;
        const QString literal = m_text.mid(m_pos, end - m_pos);
        m_pos = end;
        return literal;
    }
    // "'" text "%'" with no apostrophe in the text; gives the text with its '%'.
    std::optional<QString> likePattern()
    {
        // The first apostrophe after the opening one closes the pattern, so "'O''Brien%'" yields
        // "O", which lacks the final '%' and is refused.
        if (!symbol(QStringLiteral("'")))
            return std::nullopt;
        const qsizetype close = m_text.indexOf(u'\'', m_pos);
        if (close < 0)
            return std::nullopt;
        const QString inside = m_text.mid(m_pos, close - m_pos);
        if (!inside.endsWith(u'%'))
            return std::nullopt;
        m_pos = close + 1;
        return inside;
    }

private:
    const QString &m_text;
    qsizetype m_pos = 0;
};

std::optional<SummaryCriteria::Condition> term(Reader &r)
{
    // Blanks are optional everywhere in this form except between the column and IN.
    if (r.symbol(QStringLiteral("("))) {
        // "(column IN (0,1))": the "*Active*" choice of a filter.
        r.blanks();
        const auto column = r.column(kInColumns);
        if (!column || r.blanks() == 0 || !r.keyword(QStringLiteral("IN")))
            return std::nullopt;
        r.blanks();
        if (!r.symbol(QStringLiteral("(")))
            return std::nullopt;
        r.blanks();
        if (!r.symbol(QStringLiteral("0")))
            return std::nullopt;
        r.blanks();
        if (!r.symbol(QStringLiteral(",")))
            return std::nullopt;
        r.blanks();
        if (!r.symbol(QStringLiteral("1")))
            return std::nullopt;
        r.blanks();
        if (!r.symbol(QStringLiteral(")")))
            return std::nullopt;
        r.blanks();
        if (!r.symbol(QStringLiteral(")")))
            return std::nullopt;
        return SummaryCriteria::inActiveStatuses(*column);
    }

    // Every column some operator accepts; whether the column suits the operator is checked once
    // the operator is known.
    static const QStringList all = kEqualColumns + kLikeColumns
                                   + QStringList{"RepIssuesFlag", "Priority", "ConfidenceSummary"};
    const auto column = r.column(all);
    if (!column)
        return std::nullopt;
    // Blanks between column and operator are required only for LIKE.
    const int before = r.blanks();

    if (r.keyword(QStringLiteral("LIKE"))) {
        if (before == 0 || r.blanks() == 0 || !kLikeColumns.contains(*column))
            return std::nullopt;
        const auto pattern = r.likePattern();
        if (!pattern)
            return std::nullopt;
        return SummaryCriteria::like(*column, *pattern);
    }
    // Tested before "<", so "<>" is not read as "<" followed by a stray ">".
    if (r.symbol(QStringLiteral("<>"))) {
        r.blanks();
        // Only "RepIssuesFlag <> 0" is accepted, and its 0 stays fixed text rather than a
        // parameter.
        if (*column != u"RepIssuesFlag" || !r.symbol(QStringLiteral("0")))
            return std::nullopt;
        return SummaryCriteria::notZero(*column);
    }
    if (r.symbol(QStringLiteral(">="))) {
        r.blanks();
        const auto literal = r.digits(false, false);
        bool ok = false;
        // No sign is allowed, and toInt refuses a number outside qint32, so "Priority >=
        // 99999999999" fails.
        const qint32 value = literal ? literal->toInt(&ok) : 0;
        if (*column != u"Priority" || !ok)
            return std::nullopt;
        return SummaryCriteria::atLeast(*column, value);
    }
    if (r.symbol(QStringLiteral("<"))) {
        r.blanks();
        const auto literal = r.digits(false, true);
        bool ok = false;
        // An unsigned decimal such as "0.75"; "-1" is refused.
        const double value = literal ? literal->toDouble(&ok) : 0;
        if (*column != u"ConfidenceSummary" || !ok)
            return std::nullopt;
        return SummaryCriteria::lessThan(*column, value);
    }
    if (r.symbol(QStringLiteral("="))) {
        r.blanks();
        // Only "=" takes a sign, so "StatusID = -1" binds -1.
        const auto literal = r.digits(true, false);
        bool ok = false;
        const qint32 value = literal ? literal->toInt(&ok) : 0;
        if (!kEqualColumns.contains(*column) || !ok)
            return std::nullopt;
        return SummaryCriteria::equalTo(*column, value);
    }
    // Any other operator refuses the term.
    return std::nullopt;
}

} // namespace

// Empty or all-blank text gives a condition with empty text, meaning no filter, not nullopt.
std::optional<SummaryCriteria::Condition> SummaryCriteria::parse(const QString &text)
{
    Reader r(text);
    r.blanks();
    if (r.atEnd())
        return Condition{};
    // The search builder writes one term per field of its form, a score at
    // most; tens of thousands crashed the server's driver with their parameters.
    constexpr int kMostTerms = 64;
    Condition all;
    // Up to 64 terms pass; the check refuses the 65th before reading it.
    for (int terms = 1;; ++terms) {
        if (terms > kMostTerms)
            return std::nullopt;
        const auto t = term(r);
        if (!t)
            return std::nullopt;
        all.sql += (all.sql.isEmpty() ? QString() : QStringLiteral(" AND ")) + t->sql;
        all.parameters += t->parameters;
        // Trailing blanks are allowed. "StatusID = 1 AND Priority >= 2" gives the StatusID and
        // Priority terms joined by AND, with parameters [1, 2].
        const int gap = r.blanks();
        if (r.atEnd())
            return all;
        // AND matches in any case but needs a blank on each side.
        if (gap == 0 || !r.keyword(QStringLiteral("AND")) || r.blanks() == 0)
            return std::nullopt;
    }
}

const QStringList &SummaryCriteria::likeColumns()
{
    // ProjectID is also an equality column, so it can be matched by prefix or exactly.
    static const QStringList columns = {"ProjectID", "Name", "Sponsor", "Owner", "Manager"};
    return columns;
}

const QStringList &SummaryCriteria::equalColumns()
{
    static const QStringList columns = {"ProjectID", "ProgrammeID", "GroupID", "UnitID", "StatusID", "PhaseID"};
    return columns;
}

SummaryCriteria::Condition SummaryCriteria::like(const QString &column, QString pattern)
{
    // Names are searched without regard to letter case; the key compares as text.
    const QString target = column == u"ProjectID" ? odbc::sql("CAST({ProjectID} AS VARCHAR(20))")
                                                  : QStringLiteral("LOWER(%1)").arg(quoted(column));
    // % and _ keep their wildcard meaning; every other character, the
    // backslash that PostgreSQL would take as its escape among them, is itself.
    pattern.replace(u'!', QStringLiteral("!!"));
    // The marker '!' is doubled before binding, so "Go!%" becomes "Go!!%" and its '!' matches
    // itself. LOWER applies to both sides for names, so case never matters; the cast ProjectID
    // text is digits alone, so lowering its pattern changes nothing.
    return {target + QStringLiteral(" LIKE LOWER(?) ESCAPE '!'"), {Variant(pattern)}};
}

SummaryCriteria::Condition SummaryCriteria::equalTo(const QString &column, qint32 value)
{
    return {quoted(column) + QStringLiteral(" = ?"), {Variant(value)}};
}

SummaryCriteria::Condition SummaryCriteria::inActiveStatuses(const QString &column)
{
    // The 0 and 1 are fixed text, so this term adds no parameters.
    return {quoted(column) + QStringLiteral(" IN (0, 1)"), {}};
}

SummaryCriteria::Condition SummaryCriteria::notZero(const QString &column)
{
    return {quoted(column) + QStringLiteral(" <> 0"), {}};
}

SummaryCriteria::Condition SummaryCriteria::atLeast(const QString &column, qint32 value)
{
    return {quoted(column) + QStringLiteral(" >= ?"), {Variant(value)}};
}

SummaryCriteria::Condition SummaryCriteria::lessThan(const QString &column, double value)
{
    return {quoted(column) + QStringLiteral(" < ?"), {Variant(value)}};
}

const QStringList &SummaryCriteria::inColumns()
{
    // The equality columns without ProjectID.
    static const QStringList columns = {"ProgrammeID", "GroupID", "UnitID", "StatusID", "PhaseID"};
    return columns;
}

} // namespace hv::data
