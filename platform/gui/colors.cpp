#include "platform/gui/colors.h"

#include <QGuiApplication>

namespace hv::gui {

std::optional<QPalette::ColorRole> systemColorRole(quint32 index)
{
    switch (index & 0xFFu) {
    case 0:  // scroll bar
    case 15: // button face
    case 22: // 3-D light
        return QPalette::Button;
    case 1:  // desktop
    case 3:  // inactive caption
    case 16: // button shadow
        return QPalette::Mid;
    case 2:  // active caption
    case 13: // highlight
        return QPalette::Highlight;
    case 4:  // menu
    case 5:  // window
        return QPalette::Base;
    case 6:  // window frame
    case 21: // 3-D dark shadow
        return QPalette::Shadow;
    case 7:  // menu text
    case 8:  // window text
    case 9:  // caption text
        return QPalette::WindowText;
    case 10: // active border
    case 11: // inactive border
    case 12: // application workspace
        return QPalette::Window;
    case 14: // highlight text
        return QPalette::HighlightedText;
    case 17: // grey text
        return QPalette::PlaceholderText;
    case 18: // button text
        return QPalette::ButtonText;
    case 19: // inactive caption text
        return QPalette::Dark;
    case 20: // 3-D highlight
        return QPalette::Light;
    case 23: // tool tip text
        return QPalette::ToolTipText;
    case 24: // tool tip background
        return QPalette::ToolTipBase;
    default:
        return std::nullopt;
    }
}

QColor colorFromStored(qint64 value, const QPalette &palette)
{
    const auto v = quint32(value);
    if (v & SystemColorFlag) {
        const QPalette p = palette.resolveMask() == 0 && qGuiApp ? QGuiApplication::palette() : palette;
        if (const auto role = systemColorRole(v))
            return p.color(QPalette::Active, *role);
        return p.color(QPalette::Active, QPalette::Window);
    }
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

qint64 storedFromColor(const QColor &color)
{
    const QColor c = color.toRgb();
    return qint64(c.red()) | (qint64(c.green()) << 8) | (qint64(c.blue()) << 16);
}

} // namespace hv::gui
