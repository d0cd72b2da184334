#pragma once

#include <QString>
#include <QStringList>

namespace hv::utility {

// Holdings and requirements are comma lists of token names. An empty text
// holds no name; names are not trimmed and compare without regard to case.
QStringList tokenNames(const QString &list);

// True when the holding names every required token.
bool hasPermission(const QString &myTokens, const QString &requiredTokens);

} // namespace hv::utility
