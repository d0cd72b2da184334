#include "utility/tokens/permissions.h"

#include <QSet>

namespace hv::utility {

QStringList tokenNames(const QString &list)
{
    if (list.isEmpty())
        return {};
    return list.split(u',');
}

bool hasPermission(const QString &myTokens, const QString &requiredTokens)
{
    // Each required name is looked up once among the held names, all folded
    // as a case-insensitive comparison folds them (a comma folds to itself):
    // a long holding stays quick.
    if (requiredTokens.isEmpty())
        return true;
    const QString held = myTokens.toCaseFolded();
    const QString required = requiredTokens.toCaseFolded();
    QSet<QStringView> names;
    if (!held.isEmpty()) {
        names.reserve(held.count(u',') + 1);
        for (const QStringView name : QStringView(held).tokenize(u','))
            names.insert(name);
    }
    for (const QStringView name : QStringView(required).tokenize(u','))
        if (!names.contains(name))
            return false;
    return true;
}

} // namespace hv::utility
