/*
 * Holds one theme's settings with their starting values, field by field in the order the theme
 * file keeps them. A record left untouched therefore describes a theme with no picture, no wand,
 * no background change and the named stored colours.
 */
#pragma once

#include "controls/theming/themingtypes.h"

#include <QString>

namespace hv::controls {

// The settings that make up a look, in the order of the theme file.
struct ThemeRecord
{
    QString themeName = QStringLiteral("ChameleonTheme");
    QString pictureFilename;
    qint16 pictureStyle = PictureNone;
    bool fontChange = false;
    bool fontBold = false;
    qint16 fontCharset = 0;
    bool fontItalic = false;
    QString fontName;
    float fontSize = 0;
    bool fontStrikethrough = false;
    bool fontUnderline = false;
    qint16 fontWeight = 400;
    qint16 interval = 1000; // milliseconds between colour steps
    qint16 backgroundStyle = BackgroundNone;
    qint16 wandStyle = WandNone;
    bool wandColored = false;
    quint32 backColor = ButtonFaceColor;
    bool foreColorChange = false;
    quint32 foreColor = WindowTextColor;
    bool mouseChange = false;
    quint32 windowColor = WindowBackgroundColor;
    bool windowColorChange = false;
    qint16 colorMinimum = 0;
    qint16 colorMaximum = 255;
    qint16 colorStepRate = 9;

    // Compares every field, including any added later; fontSize is compared as an exact float.
    bool operator==(const ThemeRecord &) const = default;
};

} // namespace hv::controls
