#pragma once

#include "app/reports/bostonlayout.h"
#include "app/reports/bostonmatrix.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSize>

namespace hv::reports {

// Draws the Boston matrix: the grid cut into four quadrants, a point for
// every project with its label, the two axis labels and the quadrants'
// names. The picture is what the window shows, saves and copies.
class BostonChart
{
public:
    static QImage draw(const BostonMatrix &matrix, const BostonLayout &layout, const QSize &size,
                       const QColor &background);
    // The names of the quadrants, from the top left clockwise.
    static QStringList quadrantNames();
    // Where the label of each point goes: beside its point, inside the
    // bounds, and clear of the obstacles and the labels placed before it
    // where there is room.
    static QList<QRectF> placeLabels(const QList<QPointF> &points, const QList<QSizeF> &sizes,
                                     const QRectF &bounds, const QList<QRectF> &obstacles = {});
};

} // namespace hv::reports
