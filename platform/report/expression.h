#pragma once

#include "platform/values/variant.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace hv::report {

// Where an expression's value comes from while it is evaluated: fields as
// {TABLE.Field}, other formulas as {@Name}, summaries as {#Name}.
struct ExpressionScope
{
    std::function<Variant(const QString &table, const QString &field)> field;
    std::function<Variant(const QString &name)> formula;
    std::function<Variant(const QString &name)> summary;
    // The print date; "now" of the report run, so that one run shows one time.
    Date now;
    // Longest text an operator may build; longer raises error 7 before the
    // text is made, so that nested joins and replacements stay in memory.
    qsizetype maxTextLength = 1'000'000;
    // Called now and then while evaluating, so that a long formula can be
    // cancelled; it may throw to stop the evaluation.
    std::function<void()> checkpoint;
};

// An error of an expression with the column (from 1) where it was found.
struct ExpressionError
{
    QString message;
    int column = 0;
};

// The report's small expression language: numbers, texts in double or single
// quotes, True, False, Null, field, formula and summary references, + - * /
// mod, & (text join), = <> < <= > >=, and, or, not, if ... then ... else ...,
// parentheses and a fixed set of text, date and number functions. It has no
// I/O, no process and no SQL: nothing it says can reach outside the rows.
class Expression
{
public:
    static constexpr int kMaxLength = 4000;
    static constexpr int kMaxDepth = 64;
    // Operators nested while evaluating, formula references included: long
    // chains of operators in formulas that use each other would otherwise
    // run out of stack.
    static constexpr int kMaxEvaluationDepth = 3000;

    Expression();
    ~Expression();
    Expression(const Expression &other);
    Expression &operator=(const Expression &other);

    // An empty text parses to an expression whose value is Null.
    static std::shared_ptr<const Expression> parse(const QString &text, ExpressionError *error);

    // Raises the value rules' errors (13, 11, 6, ...) to the caller.
    Variant evaluate(const ExpressionScope &scope) const;

    const QString &text() const { return m_text; }
    // "TABLE.Field" of every field reference, as written.
    QStringList fieldReferences() const;
    QStringList formulaReferences() const;
    QStringList summaryReferences() const;

    // The names of the functions the language offers (lower case).
    static QStringList functionNames();

    struct Node;

private:
    QString m_text;
    std::shared_ptr<const Node> m_root;
};

} // namespace hv::report
