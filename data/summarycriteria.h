#pragma once

#include "platform/values/variant.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace hv::data {

// The search criteria of the project list, read from the small language the
// list's search builder writes: terms joined by " AND ", each a fixed column
// with a fixed operator and a literal. Only the fixed column names and
// operators reach the statement's text; every literal becomes a parameter.
class SummaryCriteria
{
public:
    struct Condition
    {
        QString sql;                 // e.g. "\"StatusID\" = ?"; empty for no condition
        QList<Variant> parameters;   // in the order of the marks
    };

    // nullopt when the text is not in the language or holds more terms than
    // a search writes (nothing may then be run).
    static std::optional<Condition> parse(const QString &text);

    // The columns each comparison may use: those the search panel offers.
    // The text form and the structured form of a search share them.
    static const QStringList &likeColumns();
    static const QStringList &equalColumns();
    static const QStringList &inColumns();

    // The condition of one comparison on a column from the lists above; the
    // text form and the structured form build their terms with these.
    // `pattern` keeps % and _ as wildcards.
    static Condition like(const QString &column, QString pattern);
    static Condition equalTo(const QString &column, qint32 value);
    static Condition inActiveStatuses(const QString &column);
    static Condition notZero(const QString &column);
    static Condition atLeast(const QString &column, qint32 value);
    static Condition lessThan(const QString &column, double value);
};

} // namespace hv::data
