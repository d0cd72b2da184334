#pragma once

#include <QPointF>
#include <QtGlobal>

namespace hv::controls {

// The drawing settings of a surface that the wand changes while it draws a
// particle and puts back afterwards.
struct DrawSettings
{
    enum Mode : qint16 { XorPen = 7, CopyPen = 13 };
    enum Scale : qint16 { Twips = 1, Points = 2, Pixels = 3, Inches = 5, Millimetres = 6, Centimetres = 7 };

    qint16 drawStyle = 0; // 0 solid
    qint16 drawMode = CopyPen;
    qint16 scaleMode = Twips;
    qint16 drawWidth = 1; // pixels

    bool operator==(const DrawSettings &) const = default;
};

// What the wand engine draws on: a widget's surface, or a recorder in tests.
// Coordinates of the figures are pixels; colours are stored colour values
// (0x00BBGGRR, or a system colour with the high bit set). Lines, ellipses and
// arcs use the current settings' mode and width.
class WandSurface
{
public:
    virtual ~WandSurface();

    // False once the widget behind the surface has gone.
    virtual bool answers() const = 0;
    virtual quint32 backColor() const = 0;
    virtual DrawSettings drawSettings() const = 0;
    virtual void setDrawSettings(const DrawSettings &settings) = 0;
    // A point in the current scale mode's units, in pixels.
    virtual QPointF toPixels(const QPointF &point) const = 0;

    virtual void line(const QPointF &from, const QPointF &to, quint32 color) = 0;
    // Aspect is vertical over horizontal radius; the radius belongs to the
    // longer axis.
    virtual void ellipse(const QPointF &centre, double radius, double aspect, quint32 color) = 0;
    // Radians, 0 pointing right, counter-clockwise from start to end.
    virtual void arc(const QPointF &centre, double radius, double aspect, double start, double end,
                     quint32 color) = 0;
};

} // namespace hv::controls
