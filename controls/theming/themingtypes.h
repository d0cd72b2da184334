#pragma once

#include <QtGlobal>

#include <cmath>

namespace hv::controls {

// The enumerations of the theming control, numbered as stored forms and theme
// files keep them.
enum hvBackgroundStyle : qint16 { BackgroundNone = 0, hvSystemDefault = 1, hvFixedColor = 2, hvVariedColor = 3 };
enum hvWandStyle : qint16 {
    WandNone = 0,
    hvWandStars = 1,
    hvWandRipples = 2,
    hvWandAtom = 3,
    hvWandStarburst = 4,
    hvWandLightning = 5
};
enum hvPictureStyle : qint16 {
    PictureNone = 0,
    hvPicTopLeft = 1,
    hvPicTopMiddle = 2,
    hvPicTopRight = 3,
    hvPicBottomLeft = 4,
    hvPicBottomMiddle = 5,
    hvPicBottomRight = 6,
    hvPicCenter = 7,
    hvPicTiled = 8
};

// Stored colours the theming control names.
inline constexpr quint32 ButtonFaceColor = 0x8000000Fu;
inline constexpr quint32 WindowBackgroundColor = 0x80000005u;
inline constexpr quint32 WindowTextColor = 0x80000008u;

// Nearest whole number, halves to the even neighbour, as the stored colours
// and drawn sizes were always rounded.
inline int roundEven(double value)
{
    return int(std::nearbyint(value));
}

} // namespace hv::controls
