#include "controls/theming/wandcursor.h"

#include <QBitmap>
#include <QPainter>
#include <QPolygonF>

#include <cmath>

namespace hv::controls {

namespace {

QPolygonF star(QPointF centre, double outer, double inner)
{
    QPolygonF points;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? inner : outer;
        const double a = -M_PI / 2 + i * M_PI / 5;
        points << centre + QPointF(r * std::cos(a), r * std::sin(a));
    }
    return points;
}

} // namespace

QCursor wandCursor()
{
    // Mask: where the pointer is opaque; bitmap: which of those pixels are black.
    QBitmap mask(32, 32), bits(32, 32);
    mask.fill(Qt::color0);
    bits.fill(Qt::color0);
    const QPolygonF tip = star({15, 15}, 8, 3.5);
    {
        QPainter p(&mask);
        p.setPen(QPen(Qt::color1, 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(18, 18), QPointF(29, 29));
        p.setBrush(Qt::color1);
        p.setPen(QPen(Qt::color1, 2));
        p.drawPolygon(tip);
    }
    {
        // A black outline around a white wand and star, seen on any background.
        QPainter p(&bits);
        p.setPen(QPen(Qt::color1, 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(18, 18), QPointF(29, 29));
        p.setPen(QPen(Qt::color0, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(19, 19), QPointF(28, 28));
        p.setPen(QPen(Qt::color1, 2));
        p.setBrush(Qt::color0);
        p.drawPolygon(tip);
    }
    return QCursor(bits, mask, 15, 15);
}

} // namespace hv::controls
