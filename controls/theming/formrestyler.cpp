/*
 * Applies a ThemeRecord to the window that holds the self widget: fonts, form and control colours,
 * a background picture, the wand's colouring and the mouse cursor. restyleForm runs the whole
 * sequence once and seeds a random colour cycle; applyBackground with tick true is the per-step
 * path, which for the varied colour style moves three components between the theme's minimum and
 * maximum and recolours the form. Pictures are placed in twips and drawn through the form's
 * FormCanvas, which is cleared whenever a new back colour is set, so each colour step paints the
 * picture again. The self widget is skipped whenever controls are restyled.
 */
#include "controls/theming/formrestyler.h"

#include "controls/theming/formcanvas.h"
#include "controls/theming/hostwidgets.h"
#include "controls/theming/picturefile.h"
#include "controls/theming/randomsource.h"
#include "controls/theming/themingtypes.h"
#include "controls/theming/wand.h"
#include "platform/gui/twips.h"

#include <QWidget>

#include <cmath>

namespace hv::controls {

namespace {

// Matches by pointer, or by object name ignoring case; if self has no name, only the pointer
// counts.
bool isSelf(const QWidget *widget, const QWidget *self)
{
    return widget == self
           || (!self->objectName().isEmpty() && widget->objectName().compare(self->objectName(), Qt::CaseInsensitive) == 0);
}

} // namespace

// The high bound is tested last, so with low 10 and high 5 a value of 3 becomes 10 and then 5.
void clampInteger(qint16 &value, qint16 low, qint16 high)
{
    if (value < low)
        value = low;
    if (value > high)
        value = high;
}

FormRestyler::FormRestyler(const ThemeRecord &theme, QWidget *self) : m_theme(theme), m_self(self) {}

// nullptr when self is itself a top-level window, in which case the methods below leave every form
// alone.
QWidget *FormRestyler::form() const
{
    return m_self->window() != m_self ? m_self->window() : nullptr;
}

void FormRestyler::setCycle(const std::array<float, 3> &components, const std::array<float, 3> &rates)
{
    m_components = components;
    m_rates = rates;
}

void FormRestyler::restyleForm(const OwnLook &look)
{
    startColorCycle();
    applyFonts(look);
    applyBackground(false, look);
    paintBackgroundPicture();
    applyWandPointer(look);
}

// Each component is a draw scaled by the span from minimum to maximum and shifted by the minimum;
// each rate is a draw scaled by the step rate, raised to at least 1.
void FormRestyler::startColorCycle()
{
    RandomSource &random = RandomSource::program();
    for (float &value : m_components)
        value = random.draw() * float(m_theme.colorMaximum - m_theme.colorMinimum) + float(m_theme.colorMinimum);
    for (float &rate : m_rates) {
        rate = random.draw() * float(m_theme.colorStepRate);
        if (rate < 1)
            rate = 1;
    }
}

// Bounces between the bounds: with bounds 50 and 200, value 195 and rate 10 give 205, which
// becomes 200 with the rate turned to -10.
void FormRestyler::stepColorComponent(float &value, float &rate) const
{
    value += rate;
    if (value > m_theme.colorMaximum) {
        value = m_theme.colorMaximum;
        rate = -rate;
    }
    if (value < m_theme.colorMinimum) {
        value = m_theme.colorMinimum;
        rate = -rate;
    }
}

// tick false is the full application, which erases wand particles, clears the canvas and
// recolours; tick true only advances the varied colour.
void FormRestyler::applyBackground(bool tick, const OwnLook &look)
{
    QWidget *f = form();
    if (!tick) {
        Wand::current().eraseParticles();
        if (f)
            FormCanvas::of(f)->clear();
    }
    switch (m_theme.backgroundStyle) {
    case BackgroundNone:
        if (!tick) {
            Wand::current().setWandColored(m_theme.wandColored);
            recolorControls(look);
        }
        break;
    case hvSystemDefault:
        if (!tick) {
            Wand::current().setWandColored(m_theme.wandColored);
            recolorControls(look, ButtonFaceColor);
        }
        break;
    case hvFixedColor:
        if (!tick) {
            Wand::current().setWandColored(m_theme.wandColored);
            recolorControls(look, look.backColor);
        }
        break;
    case hvVariedColor:
        if (!tick)
            Wand::current().setWandColored(m_theme.wandColored);
        for (size_t i = 0; i < 3; ++i)
            stepColorComponent(m_components[i], m_rates[i]);
        // Packed with component 0 in the low byte: components 10, 20 and 30 give 0x001E140A.
        m_currentColor = quint32(roundEven(m_components[0])) | (quint32(roundEven(m_components[1])) << 8)
                         | (quint32(roundEven(m_components[2])) << 16);
        recolorControls(look, m_currentColor);
        // Setting the form's colour wiped the picture: paint it again.
        paintBackgroundPicture();
        break;
    default:
        break;
    }
}

// Without newColor, only the window colour and fore colour rules apply. A window-coloured control
// first takes the theme's window colour when windowColorChange is set.
void FormRestyler::recolorControls(const OwnLook &look, std::optional<quint32> newColor)
{
    QWidget *f = form();
    if (!f)
        return;
    if (newColor) {
        hostwidgets::setBackColor(f, *newColor);
        FormCanvas::of(f)->clear();
    }
    if (m_theme.foreColorChange)
        hostwidgets::setForeColor(f, look.foreColor);
    for (QWidget *control : hostwidgets::controlsOf(f)) {
        if (isSelf(control, m_self))
            continue;
        if (m_theme.windowColorChange && hostwidgets::backColor(control) == WindowBackgroundColor)
            hostwidgets::setBackColor(control, m_theme.windowColor);
        const quint32 back = hostwidgets::backColor(control);
        // Window-coloured controls never take the form's colour; once given
        // the window colour they are known by it.
        if (newColor && back != WindowBackgroundColor
            && !(back == m_theme.windowColor && m_theme.windowColorChange))
            hostwidgets::setBackColor(control, *newColor);
        if (m_theme.foreColorChange)
            hostwidgets::setForeColor(control, look.foreColor);
    }
}

// Returns the top-left corners in the units of its arguments. Centre with form 1000 by 600 and
// picture 400 by 200 gives (300, 200); tiled with width 1000 and 400 gives x = 0, 400, 800 and
// 1200.
QList<QPointF> FormRestyler::placements(qint16 pictureStyle, const QSizeF &picture, const QSizeF &form)
{
    const double pw = picture.width(), ph = picture.height();
    const double fw = form.width(), fh = form.height();
    switch (pictureStyle) {
    case hvPicTopLeft:
        return {{0, 0}};
    case hvPicTopMiddle:
        return {{(fw - pw) / 2, 0}};
    case hvPicTopRight:
        return {{fw - pw, 0}};
    case hvPicBottomLeft:
        return {{0, fh - ph}};
    case hvPicBottomMiddle:
        return {{(fw - pw) / 2, fh - ph}};
    case hvPicBottomRight:
        return {{fw - pw, fh - ph}};
    case hvPicCenter:
        return {{(fw - pw) / 2, (fh - ph) / 2}};
    case hvPicTiled: {
        QList<QPointF> tiles;
        if (pw <= 0 || ph <= 0)
            return tiles; // the steps would never advance
        // Column by column, one tile beyond the right and bottom edges.
        for (double x = 0; x <= fw + pw; x += pw)
            for (double y = 0; y <= fh + ph; y += ph)
                tiles.append({x, y});
        return tiles;
    }
    default:
        return {};
    }
}

void FormRestyler::paintBackgroundPicture()
{
    QWidget *f = form();
    if (m_theme.pictureStyle == PictureNone || !f)
        return;
    // Read once per name, not at each step of the colour cycle; a file that
    // cannot be read leaves the holder's picture as it was.
    if (m_theme.pictureFilename != m_pictureName) {
        m_pictureName = m_theme.pictureFilename;
        const QPixmap loaded = readPicture(m_pictureName);
        if (!loaded.isNull())
            m_picture = loaded;
    }
    if (m_picture.isNull())
        return;
    // Sizes go to twips for placements, and each position comes back to pixels for painting.
    const QSizeF picture(gui::pixelsToTwips(m_picture.width()), gui::pixelsToTwips(m_picture.height()));
    const QSizeF inner(gui::pixelsToTwips(f->width()), gui::pixelsToTwips(f->height()));
    FormCanvas *canvas = FormCanvas::of(f);
    for (const QPointF &at : placements(m_theme.pictureStyle, picture, inner))
        canvas->paintPicture(m_picture, gui::twipsToPixels(at));
}

void FormRestyler::applyFonts(const OwnLook &look)
{
    QWidget *f = form();
    if (!m_theme.fontChange || !f)
        return;
    hostwidgets::setFont(f, look.font);
    for (QWidget *control : hostwidgets::controlsOf(f))
        if (!isSelf(control, m_self))
            hostwidgets::setFont(control, look.font);
}

// The cursor is only set here; when mouseChange is off, the form's cursor is left as it was.
void FormRestyler::applyWandPointer(const OwnLook &look)
{
    QWidget *f = form();
    if (!m_theme.mouseChange || !f)
        return;
    f->setCursor(look.mouseIcon);
}

} // namespace hv::controls
