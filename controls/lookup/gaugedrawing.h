#pragma once

#include "controls/lookup/scorerules.h"

#include <QLineF>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>

#include <functional>
#include <optional>

namespace hv::controls {

// One step of drawing a gauge, in pixels of the drawing area.
struct GaugeOp
{
    enum Kind { Clear, Span, Line, Text };
    Kind kind = Clear;
    QRectF rect;   // Span: the filled rectangle
    QLineF line;   // Line
    QPointF at;    // Text: its top left corner
    QString text;
    quint32 color = 0; // stored colour
    int penWidth = 1;
    bool operator==(const GaugeOp &) const = default;
};

// The draw list of the three gauge styles: the bar as a span from ScoreMin
// to the value, the overrun beyond ScoreStar, blocks, tick lines, limit
// lines, the marker and the value text.
class GaugeDrawing
{
public:
    // Tick lines beyond this many in one drawing are left out: a tiny
    // interval would otherwise draw without end.
    static constexpr int MaxTicks = 1000;

    using TextSize = std::function<QSizeF(const QString &)>;

    // Nothing (the previous drawing stays) when ScoreMin equals ScoreMax.
    // foreColor is the surface's foreground, backColor its background.
    static std::optional<QList<GaugeOp>> draw(const ScoreRules &score, QSize inner, quint32 foreColor,
                                              quint32 backColor, const TextSize &textSize);

    // The values at ScoreMin + k x step for k = 1, 2, ... up to ScoreMax (the
    // end included when reached within rounding), at most MaxTicks of them.
    static QList<double> steps(double scoreMin, double scoreMax, double step);
};

} // namespace hv::controls
