#include "utility/tokens/permissions.h"

namespace hv::utility {

QStringList tokenNames(const QString &list)
{
    if (list.isEmpty())
        return {};
    return list.split(u',');
}

bool hasPermission(const QString &myTokens, const QString &requiredTokens)
{
    const QStringList held = tokenNames(myTokens);
    for (const QString &required : tokenNames(requiredTokens))
        if (!held.contains(required, Qt::CaseInsensitive))
            return false;
    return true;
}

} // namespace hv::utility
