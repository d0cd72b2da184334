/*
 * Implements the Chameleon control, which takes no space on the form at run time and, once shown
 * and enabled, re-styles its form through a FormRestyler built on m_theme. Property setters write
 * either m_theme or the control's own look fields and report the change to the host; setters whose
 * change shows on the form at once also restyle. A 100 ms timer, running only while shown at run
 * time and enabled, redraws the background when the theme's interval has passed and advances the
 * shared wand on every beat. saveTheme and getTheme move m_theme through a theme file, and
 * readProperties and writeProperties keep it in the host's property bag with matching defaults.
 */
#include "controls/theming/chameleon.h"

#include "controls/theming/themefile.h"
#include "controls/theming/wand.h"
#include "controls/theming/wandcursor.h"
#include "controls/theming/wandoverlay.h"
#include "platform/gui/colors.h"
#include "platform/gui/twips.h"
#include "platform/values/conversion.h"

#include <QPainter>

namespace hv::controls {

namespace {

constexpr double DesignSizeTwips = 240; // 16 pixels at 96 dpi

} // namespace

Chameleon::Chameleon(QWidget *parent)
    : Control(parent), m_themeFilename(themefile::DefaultFilename), m_backColor(ButtonFaceColor),
      m_foreColor(WindowTextColor), m_font(ambientFont()), m_mouseIcon(wandCursor()), m_restyler(m_theme, this)
{
    // The timer's period is fixed; how often the background changes is set by the theme's
    // interval, counted in timerTick.
    m_timer.setInterval(TimerPeriod);
    connect(&m_timer, &QTimer::timeout, this, &Chameleon::timerTick);
    fitSize();
}

Chameleon::~Chameleon() = default;

// Side length at design time: 240 twips, which is 16 pixels at 96 dpi; at run time the control is
// 0 by 0.
void Chameleon::fitSize()
{
    // No room on the form at run time.
    const int side = designMode() ? gui::twipsToPixels(DesignSizeTwips) : 0;
    setFixedSize(side, side);
}

// Leaving design mode does not start the timer here; showEvent starts it when the control is next
// shown.
void Chameleon::designModeChanged()
{
    fitSize();
    if (designMode())
        m_timer.stop();
    update();
}

// Only the fields assigned below are reset; the back and fore colours, the pointer, WandColored,
// ForeColorChange and WindowColorChange keep the values they already have.
void Chameleon::initProperties()
{
    m_enabled = true;
    m_themeIsUsed = false;
    m_themeFilename = themefile::DefaultFilename;
    m_font = ambientFont();
    m_theme.themeName = QStringLiteral("ChameleonTheme");
    m_theme.pictureFilename.clear();
    m_theme.pictureStyle = PictureNone;
    m_theme.colorMinimum = 0;
    m_theme.colorMaximum = 255;
    m_theme.colorStepRate = 9;
    m_theme.backgroundStyle = BackgroundNone;
    m_theme.mouseChange = false;
    m_theme.wandStyle = WandNone;
    m_theme.interval = 1000;
    m_theme.fontChange = false;
    m_theme.windowColor = WindowBackgroundColor;
}

// Used by setters whose effect must reach the form at once; refresh does nothing at design time or
// while disabled.
void Chameleon::reportRefresh(const QString &name)
{
    notify(name);
    refresh();
}

// The upper bound is the current maximum, so the minimum never passes it; with a maximum of 200, a
// request for 300 stores 200.
void Chameleon::setColorMinimum(qint16 value)
{
    clampInteger(value, 0, m_theme.colorMaximum);
    m_theme.colorMinimum = value;
    notify(QStringLiteral("ColorMinimum"));
}

// The lower bound is the current minimum, keeping colorMinimum <= colorMaximum whichever is set
// first.
void Chameleon::setColorMaximum(qint16 value)
{
    clampInteger(value, m_theme.colorMinimum, 255);
    m_theme.colorMaximum = value;
    notify(QStringLiteral("ColorMaximum"));
}

void Chameleon::setColorStepRate(qint16 value)
{
    clampInteger(value, 0, 255);
    m_theme.colorStepRate = value;
    notify(QStringLiteral("ColorStepRate"));
}

void Chameleon::setChameleonEnabled(bool on)
{
    m_enabled = on;
    notify(QStringLiteral("Enabled"));
    update();
}

// An out-of-range style is dropped without a notification, and the stored style stays as it was.
void Chameleon::setBackgroundStyle(qint16 style)
{
    if (style < BackgroundNone || style > hvVariedColor)
        return;
    m_theme.backgroundStyle = style;
    reportRefresh(QStringLiteral("BackgroundStyle"));
}

void Chameleon::setWindowColor(quint32 color)
{
    m_theme.windowColor = color;
    reportRefresh(QStringLiteral("WindowColor"));
}

void Chameleon::setWandStyle(qint16 style)
{
    if (style < WandNone || style > hvWandLightning)
        return;
    m_theme.wandStyle = style;
    reportRefresh(QStringLiteral("WandStyle"));
}

// No range check: timerTick compares its counter with this value, so 0 or a negative interval
// redraws the background on every beat.
void Chameleon::setInterval(qint16 milliseconds)
{
    m_theme.interval = milliseconds;
    notify(QStringLiteral("Interval"));
}

void Chameleon::setPictureFilename(const QString &file)
{
    m_theme.pictureFilename = file;
    notify(QStringLiteral("PictureFilename"));
}

void Chameleon::setPictureStyle(qint16 style)
{
    if (style < PictureNone || style > hvPicTiled)
        return;
    m_theme.pictureStyle = style;
    reportRefresh(QStringLiteral("PictureStyle"));
}

void Chameleon::setThemeName(const QString &name)
{
    m_theme.themeName = name;
    notify(QStringLiteral("ThemeName"));
}

void Chameleon::setThemeIsUsed(bool on)
{
    m_themeIsUsed = on;
    notify(QStringLiteral("ThemeIsUsed"));
}

void Chameleon::setMouseIcon(const QCursor &icon)
{
    m_mouseIcon = icon;
    notify(QStringLiteral("MouseIcon"));
}

void Chameleon::setChameleonFont(const QFont &font)
{
    m_font = font;
    notify(QStringLiteral("Font"));
}

void Chameleon::setFontChange(bool on)
{
    m_theme.fontChange = on;
    notify(QStringLiteral("FontChange"));
}

void Chameleon::setMouseChange(bool on)
{
    m_theme.mouseChange = on;
    notify(QStringLiteral("MouseChange"));
}

void Chameleon::setBackColor(quint32 color)
{
    m_backColor = color;
    notify(QStringLiteral("BackColor"));
    update();
}

void Chameleon::setForeColor(quint32 color)
{
    m_foreColor = color;
    notify(QStringLiteral("ForeColor"));
}

void Chameleon::setForeColorChange(bool on)
{
    m_theme.foreColorChange = on;
    notify(QStringLiteral("ForeColorChange"));
}

void Chameleon::setWindowColorChange(bool on)
{
    m_theme.windowColorChange = on;
    notify(QStringLiteral("WindowColorChange"));
}

void Chameleon::setWandColored(bool on)
{
    m_theme.wandColored = on;
    reportRefresh(QStringLiteral("WandColored"));
}

void Chameleon::setThemeFilename(const QString &file)
{
    m_themeFilename = file;
    notify(QStringLiteral("ThemeFilename"));
}

OwnLook Chameleon::ownLook() const
{
    return {m_backColor, m_foreColor, m_font, m_mouseIcon};
}

void Chameleon::refresh()
{
    if (!designMode() && m_enabled)
        m_restyler.restyleForm(ownLook());
}

// x and y are converted to float with csng, so a host may pass any numeric Variant; the call does
// nothing while disabled.
Variant Chameleon::wandMovement(QWidget *myControl, const Variant &x, const Variant &y)
{
    if (!m_enabled)
        return {};
    const float fx = csng(x);
    const float fy = csng(y);
    // A repeated report of the same position moves no particles; the last position is stored
    // either way.
    if (fx != m_lastWandX || fy != m_lastWandY)
        Wand::current().wandMove(WandOverlay::surfaceFor(myControl), fx, fy, m_theme.wandStyle);
    m_lastWandX = fx;
    m_lastWandY = fy;
    return {};
}

// The signal takes non-const references, so the values are copied into locals first; a handler
// that changes them changes only these copies. The number is narrowed to qint16 to fit the signal.
void Chameleon::reportFailure(const QString &action, qint32 number, const QString &description)
{
    QString a = action;
    auto n = qint16(number);
    QString d = description;
    emit themeError(a, n, d);
}

// The record gets the control's current colours and font before it is written, so the file holds
// what the form shows; an empty filename uses ThemeFilename.
QString Chameleon::saveTheme(const QString &filename)
{
    if (m_theme.themeName.isEmpty())
        m_theme.themeName = QStringLiteral("ChameleonTheme");
    m_theme.backColor = m_backColor;
    m_theme.foreColor = m_foreColor;
    m_theme.fontBold = m_font.bold();
    m_theme.fontItalic = m_font.italic();
    m_theme.fontName = m_font.family();
    m_theme.fontSize = float(m_font.pointSizeF());
    m_theme.fontStrikethrough = m_font.strikeOut();
    m_theme.fontUnderline = m_font.underline();
    m_theme.fontWeight = qint16(m_font.weight());
    // The font has no character set here: the record keeps the one it had.
    const QString file = filename.isEmpty() ? m_themeFilename : filename;
    // On failure ThemeError is emitted and the error's text is returned; success returns an empty
    // string.
    if (const auto failed = themefile::write(file, m_theme)) {
        reportFailure(failed->action, failed->number, failed->description);
        return failed->text();
    }
    return {};
}

// Reads straight into m_theme, then applies the record's colours and font through their setters,
// so the host is told of each change.
QString Chameleon::getTheme(const QString &filename)
{
    const QString file = filename.isEmpty() ? m_themeFilename : filename;
    if (const auto failed = themefile::read(file, m_theme)) {
        reportFailure(failed->action, failed->number, failed->description);
        return failed->text();
    }
    setBackColor(m_theme.backColor);
    setForeColor(m_theme.foreColor);
    // Starts from the current font, so an empty font name or a size of 0 or less in the file keeps
    // the current family or size.
    QFont font = m_font;
    font.setBold(m_theme.fontBold);
    font.setItalic(m_theme.fontItalic);
    if (!m_theme.fontName.isEmpty())
        font.setFamily(m_theme.fontName);
    if (m_theme.fontSize > 0)
        font.setPointSizeF(m_theme.fontSize);
    font.setStrikeOut(m_theme.fontStrikethrough);
    font.setUnderline(m_theme.fontUnderline);
    // Set last, the weight decides boldness.
    if (m_theme.fontWeight >= 1 && m_theme.fontWeight <= 1000)
        font.setWeight(QFont::Weight(m_theme.fontWeight));
    setChameleonFont(font);
    return {};
}

// Each default here matches the one writeProperties passes, so a value stored as its default reads
// back unchanged.
void Chameleon::readProperties(const PropertyBag &bag)
{
    m_enabled = bag.read(QStringLiteral("Enabled"), true).toBool();
    m_font = bag.read(QStringLiteral("Font"), QVariant::fromValue(ambientFont())).value<QFont>();
    m_backColor = bag.read(QStringLiteral("BackColor"), ButtonFaceColor).toUInt();
    m_foreColor = bag.read(QStringLiteral("ForeColor"), WindowTextColor).toUInt();
    m_themeIsUsed = bag.read(QStringLiteral("ThemeIsUsed"), false).toBool();
    m_themeFilename = bag.read(QStringLiteral("ThemeFilename"), themefile::DefaultFilename).toString();
    m_theme.colorMinimum = qint16(bag.read(QStringLiteral("ColorMinimum"), 0).toInt());
    m_theme.colorMaximum = qint16(bag.read(QStringLiteral("ColorMaximum"), 255).toInt());
    m_theme.colorStepRate = qint16(bag.read(QStringLiteral("ColorStepRate"), 9).toInt());
    m_theme.backgroundStyle = qint16(bag.read(QStringLiteral("BackgroundStyle"), 0).toInt());
    m_theme.mouseChange = bag.read(QStringLiteral("MouseChange"), false).toBool();
    m_theme.wandStyle = qint16(bag.read(QStringLiteral("WandStyle"), 0).toInt());
    m_theme.wandColored = bag.read(QStringLiteral("WandColored"), false).toBool();
    m_theme.interval = qint16(bag.read(QStringLiteral("Interval"), 1000).toInt());
    m_theme.pictureFilename = bag.read(QStringLiteral("PictureFilename"), QString()).toString();
    m_theme.pictureStyle = qint16(bag.read(QStringLiteral("PictureStyle"), 0).toInt());
    m_theme.themeName = bag.read(QStringLiteral("ThemeName"), QStringLiteral("ChameleonTheme")).toString();
    m_theme.fontChange = bag.read(QStringLiteral("FontChange"), false).toBool();
    m_theme.foreColorChange = bag.read(QStringLiteral("ForeColorChange"), false).toBool();
    m_theme.windowColor = bag.read(QStringLiteral("WindowColor"), WindowBackgroundColor).toUInt();
    m_theme.windowColorChange = bag.read(QStringLiteral("WindowColorChange"), false).toBool();
    // The pointer is never stored: a saved form starts with the wand.
    m_mouseIcon = wandCursor();
    update();
}

// The third argument of each write is the default value, the same one readProperties falls back
// on.
void Chameleon::writeProperties(PropertyBag &bag) const
{
    bag.write(QStringLiteral("Font"), QVariant::fromValue(m_font), QVariant::fromValue(ambientFont()));
    bag.write(QStringLiteral("BackColor"), m_backColor, ButtonFaceColor);
    bag.write(QStringLiteral("ForeColor"), m_foreColor, WindowTextColor);
    bag.write(QStringLiteral("Enabled"), m_enabled, true);
    bag.write(QStringLiteral("ThemeIsUsed"), m_themeIsUsed, false);
    bag.write(QStringLiteral("ThemeFilename"), m_themeFilename, themefile::DefaultFilename);
    bag.write(QStringLiteral("ColorMinimum"), m_theme.colorMinimum, qint16(0));
    bag.write(QStringLiteral("ColorMaximum"), m_theme.colorMaximum, qint16(255));
    bag.write(QStringLiteral("ColorStepRate"), m_theme.colorStepRate, qint16(9));
    bag.write(QStringLiteral("BackgroundStyle"), m_theme.backgroundStyle, qint16(0));
    bag.write(QStringLiteral("MouseChange"), m_theme.mouseChange, false);
    bag.write(QStringLiteral("WandStyle"), m_theme.wandStyle, qint16(0));
    bag.write(QStringLiteral("WandColored"), m_theme.wandColored, false);
    bag.write(QStringLiteral("Interval"), m_theme.interval, qint16(1000));
    bag.write(QStringLiteral("PictureFilename"), m_theme.pictureFilename, QString());
    bag.write(QStringLiteral("PictureStyle"), m_theme.pictureStyle, qint16(0));
    bag.write(QStringLiteral("ThemeName"), m_theme.themeName, QStringLiteral("ChameleonTheme"));
    bag.write(QStringLiteral("FontChange"), m_theme.fontChange, false);
    bag.write(QStringLiteral("ForeColorChange"), m_theme.foreColorChange, false);
    bag.write(QStringLiteral("WindowColor"), m_theme.windowColor, WindowBackgroundColor);
    bag.write(QStringLiteral("WindowColorChange"), m_theme.windowColorChange, false);
}

// Counts time in 100 ms steps; with an interval of 1000 the background is redrawn on every tenth
// beat, after which the count starts again from 0.
void Chameleon::timerTick()
{
    m_tickCounter += TimerPeriod;
    if (m_tickCounter >= m_theme.interval) {
        m_tickCounter = 0;
        m_restyler.applyBackground(true, ownLook());
    }
    Wand::current().wandTick();
}

// Showing at design time or while disabled stops the timer and does no restyling.
void Chameleon::showEvent(QShowEvent *event)
{
    Control::showEvent(event);
    if (designMode()) {
        m_timer.stop();
        update();
        return;
    }
    if (!m_enabled) {
        m_timer.stop();
        return;
    }
    if (m_themeIsUsed)
        getTheme(m_themeFilename); // a failure reaches the host through ThemeError
    // Restyles with the look just loaded when ThemeIsUsed is set, since getTheme updated the
    // colours and font first.
    m_restyler.restyleForm(ownLook());
    m_timer.start();
}

void Chameleon::hideEvent(QHideEvent *event)
{
    Control::hideEvent(event);
    m_timer.stop();
}

// Draws nothing at run time, where the control has no size.
void Chameleon::paintEvent(QPaintEvent *)
{
    if (!designMode())
        return;
    QPainter p(this);
    // With an odd width the right and bottom blocks take the extra pixel: a width of 15 gives
    // blocks of 7 and 8; the default 16 gives two 8s.
    const int half = width() / 2;
    if (m_enabled) {
        // Four coloured blocks: the control changes colours.
        p.fillRect(0, 0, half, half, QColor(0xD0, 0x40, 0x40));
        p.fillRect(half, 0, width() - half, half, QColor(0x40, 0xA0, 0x40));
        p.fillRect(0, half, half, height() - half, QColor(0x40, 0x60, 0xD0));
        p.fillRect(half, half, width() - half, height() - half, QColor(0xE0, 0xC0, 0x30));
    } else {
        p.fillRect(rect(), gui::colorFromStored(m_backColor));
        p.setPen(QPen(gui::colorFromStored(0x0000FF), 2));
        p.drawLine(0, 0, width() - 1, height() - 1);
        p.drawLine(width() - 1, 0, 0, height() - 1);
    }
}

} // namespace hv::controls
