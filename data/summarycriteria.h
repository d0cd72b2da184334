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
};

} // namespace hv::data
