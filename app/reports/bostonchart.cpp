#include "app/reports/bostonchart.h"

#include "platform/gui/colors.h"

#include <QPainter>

namespace hv::reports {

QStringList BostonChart::quadrantNames()
{
    return {QStringLiteral("Low value, complex"), QStringLiteral("High value, complex"),
            QStringLiteral("High value, simple"), QStringLiteral("Low value, simple")};
}

QImage BostonChart::draw(const BostonMatrix &matrix, const BostonLayout &layout, const QSize &size,
                         const QColor &background)
{
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(background);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    auto colour = [&](int which) { return gui::colorFromStored(layout.colours[which]); };

    const QRectF grid = BostonMatrix::grid(QSizeF(size), layout.margins[BostonLayout::Left],
                                           layout.margins[BostonLayout::Right], layout.margins[BostonLayout::Top],
                                           layout.margins[BostonLayout::Bottom]);
    const QRectF box = grid.normalized();
    p.setPen(QPen(colour(BostonLayout::Border), 1));
    p.setBrush(colour(BostonLayout::GridBackground));
    p.drawRect(box);

    const QPointF centre = grid.center();
    p.setPen(QPen(colour(BostonLayout::GridLines), 1));
    p.drawLine(QPointF(centre.x(), grid.bottom()), QPointF(centre.x(), grid.top()));
    p.drawLine(QPointF(grid.left(), centre.y()), QPointF(grid.right(), centre.y()));

    // The quadrants' names, faint, in their outer corners.
    QFont small = p.font();
    small.setPointSize(8);
    small.setItalic(true);
    p.setFont(small);
    QColor faint = colour(BostonLayout::GridLines);
    p.setPen(faint.darker(130));
    if (box.width() > 160 && box.height() > 60) {
        const QStringList names = quadrantNames();
        const QRectF inner = box.adjusted(6, 4, -6, -4);
        p.drawText(inner, Qt::AlignLeft | Qt::AlignTop, names.at(0));
        p.drawText(inner, Qt::AlignRight | Qt::AlignTop, names.at(1));
        p.drawText(inner, Qt::AlignRight | Qt::AlignBottom, names.at(2));
        p.drawText(inner, Qt::AlignLeft | Qt::AlignBottom, names.at(3));
    }

    // Axis labels, 14 points bold: across under the grid, upwards at the left.
    QFont axis = p.font();
    axis.setItalic(false);
    axis.setPointSize(14);
    axis.setBold(true);
    p.setFont(axis);
    p.setPen(colour(BostonLayout::AxisLabels));
    const QFontMetrics am(axis);
    const int xWidth = am.horizontalAdvance(layout.xLabel);
    p.drawText(QPointF((size.width() - xWidth) / 2.0, size.height() - am.height() + am.ascent()), layout.xLabel);
    const int yWidth = am.horizontalAdvance(layout.yLabel);
    p.save();
    p.translate(0, (size.height() + yWidth) / 2);
    p.rotate(-90);
    p.drawText(QPointF(0, am.ascent()), layout.yLabel);
    p.restore();

    // Points and labels.
    QFont itemFont = p.font();
    itemFont.setPointSize(8);
    itemFont.setBold(false);
    p.setFont(itemFont);
    const QFontMetrics im(itemFont);
    for (const BostonMatrix::Item &item : matrix.items()) {
        const QPointF at = BostonMatrix::place(grid, item.npv, item.complexity, matrix.smallestNpv(), matrix.npvRange());
        p.setPen(QPen(colour(BostonLayout::GridLines), 1));
        p.setBrush(colour(BostonLayout::ItemPoints));
        p.drawEllipse(at, 4, 4);
        const QString label = BostonMatrix::label(item, layout.labelChoice);
        if (!label.isEmpty()) {
            p.setPen(colour(BostonLayout::ItemLabels));
            p.drawText(at + QPointF(0, im.ascent()), label);
        }
    }
    return image;
}

} // namespace hv::reports
