/*
 * Puts the wand's drawing onto a child widget laid over the target. surfaceFor finds or makes the
 * overlay and hands out one shared OverlaySurface adapter per overlay. Each drawing call paints
 * into one of two off-screen images, chosen by the current draw mode, and then schedules a
 * repaint: XOR figures go into a bit-flip buffer, copy-pen figures into a transparent ARGB image.
 * paintEvent merges both over the target's background colour for the exposed area. An event filter
 * keeps the overlay sized to the target and above children added later.
 */
#include "controls/theming/wandoverlay.h"

#include "controls/theming/hostwidgets.h"
#include "platform/gui/colors.h"
#include "platform/gui/twips.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace hv::controls {

namespace {

// Forwards WandSurface calls to an overlay. The QPointer turns null when the overlay is destroyed;
// after that, drawing does nothing and the settings live only in m_settings.
class OverlaySurface : public WandSurface
{
public:
    explicit OverlaySurface(WandOverlay *overlay) : m_overlay(overlay) {}

    // Needs the overlay to exist and still to have a parent widget.
    bool answers() const override { return !m_overlay.isNull() && m_overlay->target(); }
    quint32 backColor() const override
    {
        return answers() ? hostwidgets::backColor(m_overlay->target()) : 0u;
    }
    DrawSettings drawSettings() const override { return m_overlay ? m_overlay->settings() : m_settings; }
    void setDrawSettings(const DrawSettings &settings) override
    {
        m_settings = settings;
        if (m_overlay)
            m_overlay->setSettings(settings);
    }
    QPointF toPixels(const QPointF &point) const override
    {
        return m_overlay ? m_overlay->toPixels(point) : point;
    }
    void line(const QPointF &from, const QPointF &to, quint32 color) override
    {
        if (m_overlay)
            m_overlay->drawLine(from, to, color);
    }
    void ellipse(const QPointF &centre, double radius, double aspect, quint32 color) override
    {
        if (m_overlay)
            m_overlay->drawEllipse(centre, radius, aspect, color);
    }
    void arc(const QPointF &centre, double radius, double aspect, double start, double end,
             quint32 color) override
    {
        if (m_overlay)
            m_overlay->drawArc(centre, radius, aspect, start, end, color);
    }

private:
    QPointer<WandOverlay> m_overlay;
    DrawSettings m_settings; // kept once the overlay has gone
};

// Aspect is vertical over horizontal: radius 10 at aspect 2 gives rx 5 and ry 10, at aspect 0.5 rx
// 10 and ry 5.
QRectF ellipseBox(const QPointF &centre, double radius, double aspect)
{
    // The radius belongs to the longer axis.
    const double rx = aspect > 1 ? radius / aspect : radius;
    const double ry = aspect > 1 ? radius : radius * aspect;
    return {centre.x() - rx, centre.y() - ry, 2 * rx, 2 * ry};
}

// Pixels per unit of each scale mode.
double pixelsPerUnit(qint16 scaleMode)
{
    const double dpi = gui::logicalDpi();
    switch (scaleMode) {
    case DrawSettings::Pixels:
        return 1.0;
    case DrawSettings::Points:
        // At 96 dpi a point is 96 / 72 ≈ 1.333 pixels and a millimetre about 3.78.
        return dpi / 72.0;
    case DrawSettings::Inches:
        return dpi;
    case DrawSettings::Millimetres:
        return dpi / 25.4;
    case DrawSettings::Centimetres:
        return dpi / 2.54;
    default:
        // Twips and any unrecognised mode land here.
        return dpi / gui::TwipsPerInch;
    }
}

} // namespace

WandOverlay::WandOverlay(QWidget *target) : QWidget(target)
{
    setObjectName(QStringLiteral("wandOverlay"));
    setProperty("hvNotAControl", true);
    // Mouse events reach the target beneath rather than the overlay.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    // The filter lets the overlay follow resizes and rise above children added later.
    target->installEventFilter(this);
    fitTarget();
    show();
    raise();
}

WandOverlay *WandOverlay::overlayOf(const QWidget *target)
{
    // Found by object name among direct children only, which relies on the name set in the
    // constructor.
    return target ? target->findChild<WandOverlay *>(QStringLiteral("wandOverlay"), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

std::shared_ptr<WandSurface> WandOverlay::surfaceFor(QWidget *target)
{
    if (!target)
        return {};
    WandOverlay *overlay = overlayOf(target);
    if (!overlay)
        overlay = new WandOverlay(target);
    // One surface per overlay, so every particle on this target shares it and its settings.
    if (!overlay->m_surface)
        overlay->m_surface = std::make_shared<OverlaySurface>(overlay);
    return overlay->m_surface;
}

QPointF WandOverlay::toPixels(const QPointF &point) const
{
    return point * pixelsPerUnit(m_settings.scaleMode);
}

void WandOverlay::fitTarget()
{
    const QSize size = target()->size();
    // The overlay's geometry follows the target both ways; only the images are kept from
    // shrinking.
    setGeometry(QRect(QPoint(0, 0), size));
    // Grow only: a figure on the layer must still be there to be removed.
    const QSize needed = size.expandedTo(m_xorBits.size());
    // Both images are always remade together at the same size, which composed and isBlank rely on
    // when indexing one with the other's coordinates. A 100×50 target resized to 80×60 gives
    // 100×60 images, with the old content kept at the top left.
    if (needed == m_xorBits.size() && !m_xorBits.isNull())
        return;
    QImage bits(needed, QImage::Format_RGB32);
    bits.fill(0);
    QImage copied(needed, QImage::Format_ARGB32_Premultiplied);
    copied.fill(Qt::transparent);
    if (!m_xorBits.isNull()) {
        QPainter(&bits).drawImage(0, 0, m_xorBits);
        QPainter(&copied).drawImage(0, 0, m_copied);
    }
    m_xorBits = bits;
    m_copied = copied;
}

bool WandOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == target()) {
        if (event->type() == QEvent::Resize)
            fitTarget();
        else if (event->type() == QEvent::ChildAdded)
            raise();
    }
    return QWidget::eventFilter(watched, event);
}

template<class F>
void WandOverlay::paintFigure(quint32 color, F &&figure)
{
    // Raised on each draw as well, in case a sibling has been stacked above since.
    raise();
    const bool xorPen = m_settings.drawMode == DrawSettings::XorPen;
    QImage &image = xorPen ? m_xorBits : m_copied;
    QPainter painter(&image);
    const quint32 back = hostwidgets::backColor(target());
    QColor c;
    if (xorPen) {
        // The bits the pen flips are those of its colour.
        const quint32 rgb = quint32(gui::storedFromColor(gui::colorFromStored(color)));
        c = QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    } else {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        // Source mode replaces pixels along with their alpha, so a figure in the target's
        // background colour turns its pixels transparent again and erases what it covers.
        c = color == back ? QColor(Qt::transparent) : gui::colorFromStored(color);
    }
    QPen pen(c, qMax<qint16>(1, m_settings.drawWidth));
    pen.setCapStyle(Qt::RoundCap);
    // Width 0 is Qt's cosmetic pen, one pixel wide whatever the transform.
    if (m_settings.drawWidth <= 1)
        pen.setWidth(0); // cosmetic: one pixel
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    figure(painter);
    painter.end();
    // Only schedules a repaint; paintEvent does the merging.
    update();
}

void WandOverlay::drawLine(const QPointF &from, const QPointF &to, quint32 color)
{
    paintFigure(color, [&](QPainter &p) {
        // Endpoints are rounded to whole pixels before drawing.
        p.drawLine(QPoint(int(std::lround(from.x())), int(std::lround(from.y()))),
                   QPoint(int(std::lround(to.x())), int(std::lround(to.y()))));
    });
}

void WandOverlay::drawEllipse(const QPointF &centre, double radius, double aspect, quint32 color)
{
    paintFigure(color, [&](QPainter &p) { p.drawEllipse(ellipseBox(centre, radius, aspect)); });
}

void WandOverlay::drawArc(const QPointF &centre, double radius, double aspect, double start, double end,
                          quint32 color)
{
    paintFigure(color, [&](QPainter &p) {
        // Qt counts sixteenths of a degree, counter-clockwise from 3 o'clock too.
        const int from = int(std::lround(start * 180 / M_PI * 16));
        const int span = qMax(1, int(std::lround((end - start) * 180 / M_PI * 16)));
        p.drawArc(ellipseBox(centre, radius, aspect), from, span);
    });
}

QImage WandOverlay::composed(const QColor &background, const QRect &area) const
{
    // A null area means the whole layer; any other area is clipped to it.
    const QRect part = area.isNull() ? m_copied.rect() : area.intersected(m_copied.rect());
    QImage out = m_copied.copy(part);
    const QRgb back = background.rgb() & 0xFFFFFF;
    for (int y = 0; y < part.height(); ++y) {
        const auto *bits = reinterpret_cast<const QRgb *>(m_xorBits.constScanLine(part.top() + y)) + part.left();
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < part.width(); ++x) {
            const QRgb flip = bits[x] & 0xFFFFFF;
            // A flipped pixel shows opaque as background XOR flip and covers any copy-pen pixel
            // there; on white, a flip of 0xFFFFFF shows black.
            if (flip)
                line[x] = 0xFF000000 | (back ^ flip);
        }
    }
    return out;
}

bool WandOverlay::isBlank() const
{
    for (int y = 0; y < m_xorBits.height(); ++y) {
        const auto *bits = reinterpret_cast<const QRgb *>(m_xorBits.constScanLine(y));
        const auto *copied = reinterpret_cast<const QRgb *>(m_copied.constScanLine(y));
        for (int x = 0; x < m_xorBits.width(); ++x)
            if ((bits[x] & 0xFFFFFF) || qAlpha(copied[x]))
                return false;
    }
    return true;
}

void WandOverlay::paintEvent(QPaintEvent *event)
{
    // Only what is exposed: a tick repaints the whole layer ten times a second.
    const QRect area = event->rect();
    QPainter painter(this);
    // composed returns only the exposed part, which is drawn at that part's top-left corner.
    painter.drawImage(area.topLeft(), composed(gui::colorFromStored(hostwidgets::backColor(target())), area));
}

} // namespace hv::controls
