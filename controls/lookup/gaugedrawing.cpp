/*
 * Turns a score's gauge settings into a list of drawing steps without painting anything.
 * GaugeDrawing::draw creates a Drawer over the inner area and appends the steps in a fixed order:
 * background clear, bar, overrun, block separators, tick lines, limit lines, marker and value
 * text. Drawn in list order, later steps cover earlier ones. Drawer maps a score to a pixel offset
 * along the gauge's long axis, and steps supplies the evenly spaced values for blocks and ticks.
 */
#include "controls/lookup/gaugedrawing.h"

#include <cmath>

namespace hv::controls {

namespace {

class Drawer
{
public:
    // Horizontal gauges run from x 0 to the width. Vertical gauges run from the bottom edge (y
    // equal to the height) up to 0, so vertical positions are always taken as m_start minus an
    // offset.
    Drawer(const ScoreRules &s, QSize inner) : m_s(s)
    {
        m_horizontal = s.gaugeOrientation() == Horizontal;
        if (m_horizontal) {
            m_start = 0;
            m_end = float(inner.width());
            m_thickness = float(inner.height());
        } else {
            m_start = float(inner.height());
            m_end = 0;
            m_thickness = float(inner.width());
        }
    }

    // Gives the pixel distance from the ScoreMin end in proportion to the scale: on a 200-pixel
    // axis with a 0 to 1 scale, 0.65 gives 130. Values outside the scale give offsets outside the
    // area.
    float offset(double v) const
    {
        return std::fabs(m_end - m_start) * float(v - m_s.scoreMin()) / float(m_s.scoreMax() - m_s.scoreMin());
    }

    void span(double a, double b, quint32 color)
    {
        // The ends may come in either order, since the overrun passes the value before ScoreStar;
        // normalized fixes the rectangle either way. Vertical example: a 150-pixel height, a 0 to
        // 1 scale and the range 0 to 0.3 give y from 105 to 150.
        const float oa = offset(a);
        const float ob = offset(b);
        QRectF r = m_horizontal ? QRectF(QPointF(oa, 0), QPointF(ob, m_thickness))
                                : QRectF(QPointF(0, m_start - ob), QPointF(m_thickness, m_start - oa));
        m_ops.append({GaugeOp::Span, r.normalized(), {}, {}, {}, color, 1});
    }

    // d is the position along the axis from the start; a and b are the extent across it.
    void crossLine(float d, float a, float b, quint32 color, int pen)
    {
        const QLineF l = m_horizontal ? QLineF(d, a, d, b) : QLineF(a, m_start - d, b, m_start - d);
        m_ops.append({GaugeOp::Line, {}, l, {}, {}, color, pen});
    }

    void markLine(double v, double length, quint32 color, int pen)
    {
        if (v < m_s.scoreMin() || v > m_s.scoreMax())
            return;
        // The line is centred and its length is a fraction of the thickness. A length of 0.3 gives
        // e = 0.35, so on a 26-pixel-thick gauge the line runs from 9.1 to 16.9.
        const float e = float((1 - length) / 2);
        crossLine(offset(v), e * m_thickness, (1 - e) * m_thickness, color, pen);
    }

    void blocks(quint32 backColor)
    {
        const int n = m_s.m_showBlocks;
        if (n < 1)
            return;
        // Separators are drawn in the background colour across the full thickness, cutting the bar
        // into n pieces. The pen is 3 pixels up to 10 blocks, 2 up to 20 and 1 beyond. steps
        // includes ScoreMax itself, so the last separator sits at the far end.
        const int pen = n < 11 ? 3 : (n <= 20 ? 2 : 1);
        const double step = (m_s.scoreMax() - m_s.scoreMin()) / n;
        for (double t : GaugeDrawing::steps(m_s.scoreMin(), m_s.scoreMax(), step))
            markLine(t, 1, backColor, pen);
    }

    void ticks()
    {
        const double every = m_s.showTickLinesEvery();
        if (!(every > 0))
            return;
        const float mid = m_thickness / 2;
        const QLineF axis =
            m_horizontal ? QLineF(m_start, mid, m_end, mid) : QLineF(mid, m_start, mid, m_end);
        m_ops.append({GaugeOp::Line, {}, axis, {}, {}, m_s.m_tickLineColor, 1});
        // k counts from 1, so every fifth tick (the 5th, the 10th and so on) is drawn at half the
        // thickness and the others at 0.3 of it.
        int k = 1;
        for (double t : GaugeDrawing::steps(m_s.scoreMin(), m_s.scoreMax(), every)) {
            markLine(t, k % 5 == 0 ? 0.5 : 0.3, m_s.m_tickLineColor, 1);
            ++k;
        }
    }

    void limits()
    {
        if (!m_s.m_showLimitLines)
            return;
        markLine(m_s.scoreBad(), 1, ColorRed, 1);
        markLine(m_s.scoreMaybe(), 1, ColorYellow, 1);
        markLine(m_s.scoreGood(), 1, ColorGreen, 1);
        markLine(m_s.scoreStar(), 1, ColorCyan, 1);
    }

    void marker()
    {
        switch (m_s.showMarker()) {
        case Marker::ShowLine:
            markLine(m_s.value(), 1, ColorBlack, 1);
            break;
        case Marker::ShowBar: {
            // Light edge left or at the top, dark edge right or at the bottom.
            const float d = offset(m_s.value());
            // The bar is five 1-pixel lines from d - 2 to d + 2. Vertical offsets grow upward, so
            // i = 0 lands at the bottom, which is why the vertical colours run in reverse.
            const quint32 h[] = {ColorWhite, ColorLightGrey, ColorLightGrey, ColorDarkGrey, ColorBlack};
            const quint32 v[] = {ColorBlack, ColorDarkGrey, ColorLightGrey, ColorLightGrey, ColorWhite};
            for (int i = 0; i < 5; ++i)
                crossLine(d - 2 + i, 0, m_thickness, m_horizontal ? h[i] : v[i], 1);
            break;
        }
        case Marker::ShowFlatBar:
            // A 5-pixel black line with a 1-pixel white line over it leaves a white centre with 2
            // pixels of black on each side.
            markLine(m_s.value(), 1, ColorBlack, 5);
            markLine(m_s.value(), 1, ColorWhite, 1);
            break;
        default:
            break;
        }
    }

    void valueText(QSize inner, const GaugeDrawing::TextSize &textSize)
    {
        int where = m_s.showValue();
        if (where < ShowValue::AtLeft || where > ShowValue::Adjust)
            return;
        const QString text = ScoreRules::percentText(m_s.m_value);
        // Without a measuring function the text size counts as zero, so the text's corner sits
        // exactly on the anchor.
        const QSizeF ts = textSize ? textSize(text) : QSizeF();
        const double W = inner.width(), H = inner.height();
        // On a horizontal 0 to 1 scale, a value of 0.45 counts as short and the text goes AtRight;
        // values of 0.5 and above go AtLeft.
        if (where == ShowValue::Adjust) {
            // Half the scale's width, not its midpoint.
            const bool shortBar = m_s.value() < (m_s.scoreMax() - m_s.scoreMin()) / 2;
            where = m_horizontal ? (shortBar ? ShowValue::AtRight : ShowValue::AtLeft)
                                 : (shortBar ? ShowValue::AtTop : ShowValue::AtBottom);
        }
        QPointF at;
        switch (where) {
        case ShowValue::AtLeft: at = {0, (H - ts.height()) / 2}; break;
        case ShowValue::AtMiddle: at = {(W - ts.width()) / 2, (H - ts.height()) / 2}; break;
        case ShowValue::AtRight: at = {W - ts.width(), (H - ts.height()) / 2}; break;
        case ShowValue::AtTop: at = {(W - ts.width()) / 2, 0}; break;
        // AtBottom falls to this case: centred across, with the text's bottom on the area's
        // bottom.
        default: at = {(W - ts.width()) / 2, H - ts.height()}; break;
        }
        m_ops.append({GaugeOp::Text, {}, {}, at, text, m_s.m_fontColor, 1});
    }

    QList<GaugeOp> m_ops;
    const ScoreRules &m_s;
    bool m_horizontal = true;
    float m_start = 0, m_end = 0, m_thickness = 0;
};

} // namespace

QList<double> GaugeDrawing::steps(double scoreMin, double scoreMax, double step)
{
    QList<double> values;
    // A non-positive or NaN step, or a scale whose maximum is not above its minimum, gives no
    // values.
    if (!(step > 0) || !(scoreMax > scoreMin))
        return values;
    // Rounding may leave the last step a hair beyond ScoreMax.
    const double limit = scoreMax + (scoreMax - scoreMin) * 1e-6;
    // Example: 0 to 1 by 0.1 gives ten values. The tenth may compute a hair past 1, but it stays
    // within the margin and min clamps it to exactly 1.
    for (int k = 1; k <= MaxTicks; ++k) {
        const double t = scoreMin + k * step;
        if (t > limit)
            break;
        values.append(std::min(t, scoreMax));
    }
    return values;
}

std::optional<QList<GaugeOp>> GaugeDrawing::draw(const ScoreRules &s, QSize inner, quint32 foreColor,
                                                 quint32 backColor, const TextSize &textSize)
{
    // A zero-width scale would divide by zero in offset, so no list is returned.
    if (s.scoreMin() == s.scoreMax())
        return std::nullopt;
    Drawer d(s, inner);
    d.m_ops.append({GaugeOp::Clear, QRectF(QPointF(0, 0), QSizeF(inner)), {}, {}, {}, backColor, 1});
    // GaugeRainbow colours the bar by the score's band; the other styles use the foreground.
    const quint32 bar = s.m_style == GaugeRainbow ? ScoreRules::bandColor(s.band()) : foreColor;
    d.span(s.scoreMin(), s.value(), bar);
    // Only when the value passes ScoreStar, a red span from ScoreStar to the value is drawn over
    // the bar.
    if (s.m_style == GaugeOverrun && s.value() > s.scoreStar())
        d.span(s.value(), s.scoreStar(), ColorRed);
    d.blocks(backColor);
    d.ticks();
    d.limits();
    d.marker();
    d.valueText(inner, textSize);
    return d.m_ops;
}

} // namespace hv::controls
