#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

namespace hv::gui {

// The images of the windows, by the keys the windows use ("Current",
// "DocBlank", "ToDoLate", ...): each key maps to names of the freedesktop icon
// theme, tried in order; a key that no installed theme has gets a drawn
// fallback, so no key gives an empty icon.
class Icons
{
public:
    // Never null; an unknown key gets the drawn fallback too.
    static QIcon icon(const QString &key);
    // Every key of the table.
    static QStringList keys();
    // The theme names tried for a key; empty for an unknown key.
    static QStringList themeNames(const QString &key);
    // Whether a key's icon comes from the theme (false: the drawn fallback).
    static bool fromTheme(const QString &key);
    // Uses the desktop's theme when it has one, else an installed one
    // (breeze, then Adwaita); the other installed theme is the fallback theme.
    static void useInstalledTheme();
    // The drawn fallback of a key: its initials on a coloured tile.
    static QIcon drawn(const QString &key);
    // The keys that got the drawn fallback so far in this run (a window
    // asking for a key the table lacks, or a theme missing).
    static QStringList drawnKeys();
};

} // namespace hv::gui
