#pragma once

#include "app/reports/bostonlayout.h"
#include "app/reports/bostonmatrix.h"

#include <QColor>
#include <QImage>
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
};

} // namespace hv::reports
