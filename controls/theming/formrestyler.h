#pragma once

#include "controls/theming/themerecord.h"

#include <QCursor>
#include <QFont>
#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QSizeF>

#include <array>
#include <optional>

class QWidget;

namespace hv::controls {

// What the theming control lends the re-styling besides its theme record.
struct OwnLook
{
    quint32 backColor = ButtonFaceColor;
    quint32 foreColor = WindowTextColor;
    QFont font;
    QCursor mouseIcon;
};

// Re-styles the form a theming control sits on, and the form's other
// controls: background colour by style or a slowly cycling colour, a
// background picture, fonts, fore colours, the colour of window-coloured
// controls and the wand pointer. Every step works on what a widget offers
// and goes on past one that fails; nothing is put back when a setting is
// later switched off.
class FormRestyler
{
public:
    // `self` is the theming control, whose window is the form.
    FormRestyler(const ThemeRecord &theme, QWidget *self);

    QWidget *form() const;

    void restyleForm(const OwnLook &look);
    void startColorCycle();
    void applyBackground(bool tick, const OwnLook &look);
    void recolorControls(const OwnLook &look, std::optional<quint32> newColor = std::nullopt);
    void paintBackgroundPicture();
    void applyFonts(const OwnLook &look);
    void applyWandPointer(const OwnLook &look);
    void stepColorComponent(float &value, float &rate) const;

    // The colour cycle: red, green, blue.
    std::array<float, 3> components() const { return m_components; }
    std::array<float, 3> rates() const { return m_rates; }
    void setCycle(const std::array<float, 3> &components, const std::array<float, 3> &rates);
    quint32 currentColor() const { return m_currentColor; }
    // The hidden picture holder's picture.
    const QPixmap &picture() const { return m_picture; }

    // Where the picture's top-left corners go on the form, in twips, for a
    // picture and form of these sizes (twips). A tiled picture of no width
    // or height is not painted.
    static QList<QPointF> placements(qint16 pictureStyle, const QSizeF &picture, const QSizeF &form);

private:
    const ThemeRecord &m_theme;
    QWidget *m_self;
    std::array<float, 3> m_components{};
    std::array<float, 3> m_rates{};
    quint32 m_currentColor = 0;
    QPixmap m_picture;
    QString m_pictureName; // the name m_picture was last read for
};

// Value raised to Low if below it, then lowered to High if above it.
void clampInteger(qint16 &value, qint16 low, qint16 high);

} // namespace hv::controls
