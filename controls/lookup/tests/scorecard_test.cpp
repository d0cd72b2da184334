/*
 * Checks the score card in three layers: ScoreRules keeps the value, the five band limits, the
 * scale and the display settings; GaugeDrawing turns those rules and an inner size into a list of
 * GaugeOp (Clear, Span, Line, Text), or into nothing; ScoreCard is the widget that paints them or
 * a band picture on its surface. Every setter on ScoreRules returns an Effect telling the caller
 * whether to raise a property notice and whether to repaint, and the card turns that into
 * propertyChanged and redraws. Loads through readProperties store values unclamped, unlike the
 * setters. The defaults these tests depend on are ScoreMin 0, ScoreBad 0.2, ScoreMaybe 0.4,
 * ScoreGood 0.6, ScoreStar 0.8, ScoreMax 1 and ToolTipStyle 3.
 */
#include "controls/lookup/gaugedrawing.h"
#include "controls/lookup/scorecard.h"
#include "controls/lookup/scorepictures.h"

#include "platform/values/error.h"

#include <QFrame>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace hv;
using namespace hv::controls;

// Guards against bands judged with other tests than at-or-above, last wins.
TEST(ScoreRules, BandsAtAndAroundEachLimit)
{
    // The limits are set from the top down because every setter clamps against its neighbours:
    // star 0.875 is above the default good 0.6, and each lower limit then fits under the one just
    // set.
    ScoreRules r;
    r.setScoreStar(0.875);
    r.setScoreGood(0.75);
    r.setScoreMaybe(0.5);
    r.setScoreBad(0.25);
    // Below bad is band 1; at or above bad, maybe, good or star gives bands 2 to 5. Values off the
    // scale, such as 1.5 and -3, fall into the end bands.
    struct Case
    {
        double value;
        int band;
    } cases[] = {
        {0.125, 1}, {0.2499, 1}, {0.25, 2}, {0.2501, 2}, {0.4999, 2}, {0.5, 3},  {0.5001, 3},
        {0.7499, 3}, {0.75, 4},  {0.8749, 4}, {0.875, 5}, {1.5, 5},    {-3, 1},
    };
    for (const Case &c : cases) {
        r.setValue(Variant(c.value));
        EXPECT_EQ(r.band(), c.band) << c.value;
    }
    // Equal limits: the higher band wins.
    EXPECT_EQ(ScoreRules::band(0.5, 0.2, 0.5, 0.5, 0.9), 4);
    // With every argument at 0.9, each at-or-above test holds, and the last one, band 5, wins.
    EXPECT_EQ(ScoreRules::band(0.9, 0.9, 0.9, 0.9, 0.9), 5);
}

// Guards against the host's value being held in double precision: 0.2 set by
// the host lies just above the default limit 0.2.
TEST(ScoreRules, HostValuesAreSinglePrecision)
{
    ScoreRules r;
    r.setValue(Variant(0.2));
    // A double from the host is stored as a float.
    EXPECT_EQ(r.m_value.typeId(), QMetaType::Float);
    // float(0.2) is 0.20000000298..., so once widened it lies just above the double 0.2.
    EXPECT_GT(r.value(), 0.2);
    // That puts it at or above the default ScoreBad of 0.2, so the band is 2 rather than 1.
    EXPECT_EQ(r.band(), 2);
    r.setValue(Variant(0.19999));
    EXPECT_EQ(r.band(), 1);
    EXPECT_EQ(ScoreRules::bandColor(r.band()), ColorBlack);
    const QVariant before = r.m_value;
    // Text that is not a number, and null, both raise before anything is stored.
    EXPECT_THROW(r.setValue(Variant(QStringLiteral("high"))), RaisedError);
    EXPECT_THROW(r.setValue(Variant::null()), RaisedError);
    EXPECT_EQ(r.m_value, before) << "a value that is no number keeps the old one";
    // Numeric text is converted, and the result is compared in float precision.
    r.setValue(Variant(QStringLiteral("0.9")));
    EXPECT_FLOAT_EQ(float(r.value()), 0.9f);
}

// Guards against limits that cross each other or leave the scale after a set.
TEST(ScoreRules, SetterClampsAndIgnoredValues)
{
    // Each case runs on fresh defaults. For example, setScoreStar(0.5) falls below good 0.6 and
    // takes 0.6, while setScoreMin(1) meets max 1 and stores 1 - 1 = 0. Raising min to 0.5 drags
    // bad and maybe up to 0.5 but leaves good at 0.6.
    struct Case
    {
        const char *what;
        std::function<ScoreRules::Effect(ScoreRules &)> set;
        std::function<double(const ScoreRules &)> get;
        double expected;
        // Nothing means an ignored or unchanged set, Notice means a property notice without a
        // repaint, and NoticeAndRedraw means both. ScoreBad and an unchanged ShowValue only
        // notify; ShowBlocks above 100 and ToolTipStyle 4 are dropped silently.
        ScoreRules::Effect effect;
    } cases[] = {
        {"star below good takes good", [](ScoreRules &r) { return r.setScoreStar(0.5); },
         [](const ScoreRules &r) { return r.scoreStar(); }, 0.6, ScoreRules::NoticeAndRedraw},
        {"star above max takes max", [](ScoreRules &r) { return r.setScoreStar(1.5); },
         [](const ScoreRules &r) { return r.scoreStar(); }, 1, ScoreRules::NoticeAndRedraw},
        {"good above star takes star", [](ScoreRules &r) { return r.setScoreGood(0.95); },
         [](const ScoreRules &r) { return r.scoreGood(); }, 0.8, ScoreRules::NoticeAndRedraw},
        {"maybe below bad takes bad", [](ScoreRules &r) { return r.setScoreMaybe(0.1); },
         [](const ScoreRules &r) { return r.scoreMaybe(); }, 0.2, ScoreRules::NoticeAndRedraw},
        {"bad below min takes min, and does not redraw", [](ScoreRules &r) { return r.setScoreBad(-1); },
         [](const ScoreRules &r) { return r.scoreBad(); }, 0, ScoreRules::Notice},
        {"min at max stores max - 1", [](ScoreRules &r) { return r.setScoreMin(1); },
         [](const ScoreRules &r) { return r.scoreMin(); }, 0, ScoreRules::NoticeAndRedraw},
        {"max at min stores min + 1", [](ScoreRules &r) { return r.setScoreMax(0); },
         [](const ScoreRules &r) { return r.scoreMax(); }, 1, ScoreRules::NoticeAndRedraw},
        {"min 0.5 raises bad", [](ScoreRules &r) { return r.setScoreMin(0.5); },
         [](const ScoreRules &r) { return r.scoreBad(); }, 0.5, ScoreRules::NoticeAndRedraw},
        {"min 0.5 raises maybe", [](ScoreRules &r) { return r.setScoreMin(0.5); },
         [](const ScoreRules &r) { return r.scoreMaybe(); }, 0.5, ScoreRules::NoticeAndRedraw},
        {"min 0.5 leaves good", [](ScoreRules &r) { return r.setScoreMin(0.5); },
         [](const ScoreRules &r) { return r.scoreGood(); }, 0.6, ScoreRules::NoticeAndRedraw},
        {"max 0.5 lowers good and star", [](ScoreRules &r) { return r.setScoreMax(0.5); },
         [](const ScoreRules &r) { return r.scoreGood() + r.scoreStar(); }, 1.0, ScoreRules::NoticeAndRedraw},
        {"negative tick interval becomes 0", [](ScoreRules &r) { return r.setShowTickLinesEvery(-0.1); },
         [](const ScoreRules &r) { return r.showTickLinesEvery(); }, 0, ScoreRules::NoticeAndRedraw},
        {"blocks 101 ignored without notice", [](ScoreRules &r) { return r.setShowBlocks(101); },
         [](const ScoreRules &r) { return double(r.m_showBlocks); }, 0, ScoreRules::Nothing},
        {"blocks 100 taken", [](ScoreRules &r) { return r.setShowBlocks(100); },
         [](const ScoreRules &r) { return double(r.m_showBlocks); }, 100, ScoreRules::NoticeAndRedraw},
        {"tool tip style 4 ignored without notice", [](ScoreRules &r) { return r.setToolTipStyle(4); },
         [](const ScoreRules &r) { return double(r.m_toolTipStyle); }, 3, ScoreRules::Nothing},
        {"show value 7 not stored but redrawn and noticed", [](ScoreRules &r) { return r.setShowValue(7); },
         [](const ScoreRules &r) { return double(r.showValue()); }, 0, ScoreRules::NoticeAndRedraw},
        {"show value unchanged: notice only", [](ScoreRules &r) { return r.setShowValue(0); },
         [](const ScoreRules &r) { return double(r.showValue()); }, 0, ScoreRules::Notice},
        {"same style: nothing", [](ScoreRules &r) { return r.setStyle(0); },
         [](const ScoreRules &r) { return double(r.m_style); }, 0, ScoreRules::Nothing},
        {"any 16-bit style taken", [](ScoreRules &r) { return r.setStyle(-7); },
         [](const ScoreRules &r) { return double(r.m_style); }, -7, ScoreRules::NoticeAndRedraw},
        {"any marker taken", [](ScoreRules &r) { return r.setShowMarker(77); },
         [](const ScoreRules &r) { return double(r.showMarker()); }, 77, ScoreRules::NoticeAndRedraw},
    };
    // A new ScoreRules for each case keeps one case's clamping from moving the next case's
    // starting limits.
    for (const Case &c : cases) {
        ScoreRules r;
        EXPECT_EQ(c.set(r), c.effect) << c.what;
        EXPECT_NEAR(c.get(r), c.expected, 1e-6) << c.what;
    }
    ScoreRules r;
    // 40000 is above the 16-bit maximum of 32767, so setStyle raises RaisedError.
    EXPECT_THROW(r.setStyle(40000), RaisedError) << "beyond 16 bits: overflow";
}

// Guards against tool tips that show other than the style asks.
TEST(ScoreRules, ToolTipByStyle)
{
    ScoreRules r;
    // 0.93 is shown as "93%".
    r.setValue(Variant(0.93));
    struct Case
    {
        qint32 style;
        QString tip;
        // The value-only style gives the percent text alone, and the both style joins tip and
        // percent with a space, even when the tip is empty.
        QString expected;
    } cases[] = {
        {ToolTipStyle::None, "Schedule", ""},
        {ToolTipStyle::ShowTextAsTip, "Schedule", "Schedule"},
        {ToolTipStyle::ShowValueAsTip, "Schedule", "93%"},
        {ToolTipStyle::ShowBothAsTip, "Schedule", "Schedule 93%"},
        {ToolTipStyle::ShowBothAsTip, "", " 93%"},
    };
    for (const Case &c : cases) {
        r.setToolTipStyle(c.style);
        r.setToolTip(c.tip);
        EXPECT_EQ(r.toolTipText(), c.expected) << c.style;
    }
    EXPECT_EQ(ScoreRules::percentText(QVariant(0.5)), "50%");
    // The value times 100 is rounded: 1.234 gives 123.4, which becomes "123%".
    EXPECT_EQ(ScoreRules::percentText(QVariant(1.234)), "123%");
}

namespace {

// With 8 px per character and a height of 12, "50%" measures 24 x 12, which gives the text places
// in ValueTextPlaces: middle (100 - 24) / 2 = 38, right 100 - 24 = 76, vertical centre (20 - 12) /
// 2 = 4.
const GaugeDrawing::TextSize fixedText = [](const QString &text) { return QSizeF(8.0 * text.size(), 12); };

// The bar colour is 0xAA0000 and the background 0xFFFFFF. When draw returns no value, this yields
// an empty list, so callers cannot tell that case from an empty drawing; the flat-scale check
// calls draw directly for that reason.
QList<GaugeOp> drawn(const ScoreRules &r, QSize inner = {100, 20})
{
    const auto ops = GaugeDrawing::draw(r, inner, 0xAA0000, 0xFFFFFF, fixedText);
    return ops ? *ops : QList<GaugeOp>();
}

// Keeps the ops of one kind in drawing order, so indexes in the tests count only those ops.
QList<GaugeOp> only(const QList<GaugeOp> &ops, GaugeOp::Kind kind)
{
    QList<GaugeOp> out;
    for (const GaugeOp &op : ops)
        if (op.kind == kind)
            out << op;
    return out;
}

// Horizontal is the orientation unless one is given.
ScoreRules gauge(qint16 style, double value, qint32 orientation = Horizontal)
{
    ScoreRules r;
    r.setStyle(style);
    r.setValue(Variant(value));
    r.setGaugeOrientation(orientation);
    return r;
}

} // namespace

// Guards against the bar or the overrun drawn over the wrong stretch or in the
// wrong colour, in either orientation.
TEST(GaugeDrawing, SpansForEachStyleAndOrientation)
{
    // Star is set to 0.75 for every case. On a 100 x 20 inner area the horizontal bar spans value
    // x 100 px from the left. A vertical bar rises from the bottom: 0.25 gives height 5 at y 15.
    // The overrun case draws the bar to 87.5 and then a red span from the star at 75 for 12.5.
    // Rainbow takes the band colour, so 0.7, between good 0.6 and star 0.75, is green. A value of
    // -0.5 gives a span reaching 50 px left of the area, unclipped.
    struct Case
    {
        const char *what;
        qint16 style;
        double value;
        qint32 orientation;
        QList<QPair<QRectF, quint32>> spans;
    } cases[] = {
        {"gauge", Gauge, 0.5, Horizontal, {{QRectF(0, 0, 50, 20), 0xAA0000}}},
        {"vertical gauge grows up", Gauge, 0.25, Vertical, {{QRectF(0, 15, 100, 5), 0xAA0000}}},
        {"overrun beyond star", GaugeOverrun, 0.875, Horizontal,
         {{QRectF(0, 0, 87.5, 20), 0xAA0000}, {QRectF(75, 0, 12.5, 20), ColorRed}}},
        {"overrun at star", GaugeOverrun, 0.75, Horizontal, {{QRectF(0, 0, 75, 20), 0xAA0000}}},
        {"rainbow below bad is black", GaugeRainbow, 0.1, Horizontal, {{QRectF(0, 0, 10, 20), ColorBlack}}},
        {"rainbow good is green", GaugeRainbow, 0.7, Horizontal, {{QRectF(0, 0, 70, 20), ColorGreen}}},
        {"value below the scale", Gauge, -0.5, Horizontal, {{QRectF(-50, 0, 50, 20), 0xAA0000}}},
    };
    for (const Case &c : cases) {
        ScoreRules r = gauge(c.style, c.value, c.orientation);
        r.setScoreStar(0.75);
        const auto ops = drawn(r, QSize(100, 20));
        ASSERT_FALSE(ops.isEmpty()) << c.what;
        // In every case, Clear is the first op.
        EXPECT_EQ(ops[0].kind, GaugeOp::Clear) << c.what;
        const auto spans = only(ops, GaugeOp::Span);
        ASSERT_EQ(spans.size(), c.spans.size()) << c.what;
        for (int i = 0; i < spans.size(); ++i) {
            EXPECT_NEAR(spans[i].rect.left(), c.spans[i].first.left(), 1e-4) << c.what;
            EXPECT_NEAR(spans[i].rect.top(), c.spans[i].first.top(), 1e-4) << c.what;
            EXPECT_NEAR(spans[i].rect.width(), c.spans[i].first.width(), 1e-4) << c.what;
            EXPECT_NEAR(spans[i].rect.height(), c.spans[i].first.height(), 1e-4) << c.what;
            EXPECT_EQ(spans[i].color, c.spans[i].second) << c.what;
        }
    }
    ScoreRules flat = gauge(Gauge, 0.5);
    // A load stores limits unclamped, so min can equal max here; draw then returns no value
    // instead of dividing by a zero-length scale.
    flat.m_min = flat.m_max; // as a load may leave it
    EXPECT_FALSE(GaugeDrawing::draw(flat, {100, 20}, 0, 0, fixedText).has_value()) << "draws nothing at all";
}

// Guards against a tiny interval that never ends, and ticks that drift from
// ScoreMin + k x interval.
TEST(GaugeDrawing, StepsAreCappedAndIncludeTheEnd)
{
    // Steps start one interval above ScoreMin and include ScoreMax, so from 0 by 0.1 the ten
    // values run from 0.1 to 1.0, each computed as ScoreMin + k x interval.
    const auto tenths = GaugeDrawing::steps(0, 1, 0.1);
    ASSERT_EQ(tenths.size(), 10);
    EXPECT_DOUBLE_EQ(tenths[2], 0.30000000000000004) << "ScoreMin + 3 x 0.1, not a running sum";
    EXPECT_DOUBLE_EQ(tenths.last(), 1.0);
    // An interval of 1e-9 would need a billion steps, so the count stops at MaxTicks.
    EXPECT_EQ(GaugeDrawing::steps(0, 1, 1e-9).size(), GaugeDrawing::MaxTicks);
    // From 0.5 by 0.2 the steps are 0.7 and 0.9; 1.1 is past the end, giving 2.
    EXPECT_EQ(GaugeDrawing::steps(0.5, 1, 0.2).size(), 2);
    // A zero or NaN interval yields no steps at all rather than looping.
    EXPECT_TRUE(GaugeDrawing::steps(0, 1, 0).isEmpty());
    EXPECT_TRUE(GaugeDrawing::steps(0, 1, std::nan("")).isEmpty());
}

// Guards against blocks, ticks and limit lines with the wrong count, length,
// pen or colour.
TEST(GaugeDrawing, BlocksTicksAndLimitLines)
{
    {
        // Ten blocks on 100 px put cuts at x 10, 20 ... 100, each the full height and in the
        // background colour. The pen narrows from 3 to 2 to 1 as the number of blocks grows to 15
        // and 40.
        ScoreRules r = gauge(Gauge, 0.5);
        r.setShowBlocks(10);
        const auto lines = only(drawn(r), GaugeOp::Line);
        ASSERT_EQ(lines.size(), 10) << "nine separators and one at the end";
        for (const GaugeOp &l : lines) {
            EXPECT_EQ(l.penWidth, 3);
            EXPECT_EQ(l.color, 0xFFFFFFu) << "cut in the background colour";
            EXPECT_EQ(l.line.y1(), 0);
            EXPECT_EQ(l.line.y2(), 20);
        }
        EXPECT_NEAR(lines[0].line.x1(), 10, 1e-4);
        r.setShowBlocks(15);
        EXPECT_EQ(only(drawn(r), GaugeOp::Line).first().penWidth, 2);
        r.setShowBlocks(40);
        EXPECT_EQ(only(drawn(r), GaugeOp::Line).first().penWidth, 1);
    }
    {
        // The axis runs across the middle at y 10. The ten ticks follow in order; every fifth (k =
        // 5 and 10) is 10 px long and the rest 6.
        ScoreRules r = gauge(Gauge, 0.5);
        r.setShowTickLinesEvery(0.1);
        r.setTickLineColor(0x123456);
        const auto lines = only(drawn(r), GaugeOp::Line);
        ASSERT_EQ(lines.size(), 11) << "the axis and ten ticks";
        EXPECT_EQ(lines[0].line, QLineF(0, 10, 100, 10));
        for (int k = 1; k <= 10; ++k) {
            const double len = lines[k].line.length();
            EXPECT_NEAR(len, k % 5 == 0 ? 10 : 6, 1e-4) << "tick " << k;
            EXPECT_EQ(lines[k].color, 0x123456u);
        }
        r.setGaugeOrientation(Vertical);
        // Vertically, on 20 x 100, the axis runs from the bottom (10, 100) to the top. Tick 5 at
        // 0.5 sits at y 50 and spans x 5 to 15.
        const auto vlines = only(drawn(r, {20, 100}), GaugeOp::Line);
        EXPECT_EQ(vlines[0].line, QLineF(10, 100, 10, 0));
        EXPECT_NEAR(vlines[5].line.y1(), 50, 1e-4);
        EXPECT_NEAR(vlines[5].line.x1(), 5, 1e-4);
        EXPECT_NEAR(vlines[5].line.x2(), 15, 1e-4);
    }
    {
        // With star raised to 1.0, the limit lines fall at 0.2, 0.4, 0.6 and 1.0 of 100 px,
        // coloured red, yellow, green and cyan, from bad up to star.
        ScoreRules r = gauge(Gauge, 0.5);
        r.setShowLimitLines(true);
        r.setScoreStar(1.0);
        const auto lines = only(drawn(r), GaugeOp::Line);
        ASSERT_EQ(lines.size(), 4);
        const quint32 colours[] = {ColorRed, ColorYellow, ColorGreen, ColorCyan};
        const double at[] = {20, 40, 60, 100};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(lines[i].color, colours[i]);
            EXPECT_NEAR(lines[i].line.x1(), at[i], 1e-4);
        }
        r.m_star = 1.5; // outside the scale, as a load may leave it
        EXPECT_EQ(only(drawn(r), GaugeOp::Line).size(), 3) << "a limit outside the scale is not drawn";
    }
}

// Guards against markers on the wrong side or drawn for values off the scale.
TEST(GaugeDrawing, Markers)
{
    // The raised bar marker is five lines around value x 50, starting at 48 with the white edge;
    // vertically the first line is the lowest one at y 52, in black.
    ScoreRules r = gauge(Gauge, 0.5);
    r.setShowMarker(Marker::ShowBar);
    auto lines = only(drawn(r), GaugeOp::Line);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0].color, ColorWhite) << "light edge to the left";
    EXPECT_EQ(lines[4].color, ColorBlack);
    EXPECT_NEAR(lines[0].line.x1(), 48, 1e-4);
    r.setGaugeOrientation(Vertical);
    lines = only(drawn(r, {20, 100}), GaugeOp::Line);
    EXPECT_EQ(lines[0].color, ColorBlack) << "light edge at the top: the first line is lowest";
    EXPECT_NEAR(lines[0].line.y1(), 52, 1e-4);
    r.setValue(Variant(1.5));
    // Unlike a line marker, a raised bar at 1.5 is still drawn off the scale.
    EXPECT_EQ(only(drawn(r, {20, 100}), GaugeOp::Line).size(), 5) << "the raised bar shows off the scale too";

    r = gauge(Gauge, 0.5);
    // The flat bar is a 5 px line followed by a white line.
    r.setShowMarker(Marker::ShowFlatBar);
    lines = only(drawn(r), GaugeOp::Line);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].penWidth, 5);
    EXPECT_EQ(lines[1].color, ColorWhite);
    r.setShowMarker(Marker::ShowLine);
    r.setValue(Variant(1.5));
    EXPECT_TRUE(only(drawn(r), GaugeOp::Line).isEmpty()) << "a line marker off the scale is not drawn";
}

// Guards against the value text placed at the wrong end, in either orientation.
TEST(GaugeDrawing, ValueTextPlaces)
{
    // At and Adjust positions come from the 24 x 12 text on 100 x 20. Adjust puts 0.3 at the right
    // (76) and 0.7 at the left (0) when horizontal, and at the top and bottom when vertical.
    struct Case
    {
        qint32 where;
        double value;
        qint32 orientation;
        QPointF at;
    } cases[] = {
        {ShowValue::AtLeft, 0.5, Horizontal, {0, 4}},     {ShowValue::AtMiddle, 0.5, Horizontal, {38, 4}},
        {ShowValue::AtRight, 0.5, Horizontal, {76, 4}},   {ShowValue::AtTop, 0.5, Horizontal, {38, 0}},
        {ShowValue::AtBottom, 0.5, Horizontal, {38, 8}},  {ShowValue::Adjust, 0.3, Horizontal, {76, 4}},
        {ShowValue::Adjust, 0.7, Horizontal, {0, 4}},     {ShowValue::Adjust, 0.3, Vertical, {38, 0}},
        {ShowValue::Adjust, 0.7, Vertical, {38, 8}},
    };
    for (const Case &c : cases) {
        ScoreRules r = gauge(Gauge, c.value, c.orientation);
        r.setShowValue(c.where);
        r.setFontColor(0x0000FF);
        const auto texts = only(drawn(r), GaugeOp::Text);
        ASSERT_EQ(texts.size(), 1) << c.where;
        EXPECT_EQ(texts[0].at, c.at) << c.where << " " << c.value;
        // The text is the value times 100, rounded, with a percent sign.
        EXPECT_EQ(texts[0].text, QString::number(qRound(c.value * 100)) + u'%');
        EXPECT_EQ(texts[0].color, 0x0000FFu);
    }
    ScoreRules r = gauge(Gauge, 0.5);
    // The default ShowValue is None, so no text op is drawn.
    EXPECT_TRUE(only(drawn(r), GaugeOp::Text).isEmpty()) << "ShowValue None";
}

// Guards against a picture style not sizing to its picture, and a gauge not
// filling the control.
TEST(ScoreCard, PictureStylesSizeToThePictureAndGaugesFill)
{
    // With the default style 0, the picture style ignores the resize to 200 x 30 and takes 16 px
    // plus two 2 px borders, giving 20; SmileyLarge gives 32 + 4 = 36.
    ScoreCard card;
    card.show();
    card.resize(200, 30);
    EXPECT_EQ(card.size(), QSize(20, 20)) << "small picture plus a two-pixel border on each side";
    card.setStyle(SmileyLarge);
    EXPECT_EQ(card.size(), QSize(36, 36));
    card.setStyle(Gauge);
    card.resize(200, 30);
    // A gauge style takes the requested size, and its surface covers the whole control even with
    // the border on.
    EXPECT_EQ(card.surface()->geometry(), QRect(0, 0, 200, 30));
    card.setBorderStyle(0);
    card.setStyle(TrafficLightSmall);
    // Without a border, the small picture alone gives 16 x 16.
    EXPECT_EQ(card.size(), QSize(16, 16));
}

// Guards against pictures missing for a band, or the flash card in another colour.
TEST(ScoreCard, PicturesAndFlashCard)
{
    // Each picture set has bands 1 to 5 in both sizes, with an opaque centre pixel; band 6 yields
    // a null pixmap.
    for (const char *set : {"ScoreCard", "Smiley", "Traffic", "Weather"})
        for (int band = 1; band <= 5; ++band)
            for (int size : {16, 32}) {
                const QPixmap p = scorePicture(QString::fromLatin1(set) + QString::number(band), size);
                ASSERT_EQ(p.size(), QSize(size, size)) << set << band;
                EXPECT_GT(p.toImage().pixelColor(size / 2, size / 2).alpha(), 0) << set << band << " is drawn";
            }
    EXPECT_TRUE(scorePicture(QStringLiteral("Smiley6"), 16).isNull());

    ScoreCard card;
    card.show();
    card.setStyle(FlashCard);
    card.resize(40, 20);
    // 0.7 lies between good 0.6 and star 0.8, so band 4 fills the flash card green; 0.05 is band 1
    // and fills it black.
    card.setValue(0.7);
    EXPECT_EQ(card.surfaceImage().pixelColor(10, 8), QColor(0, 255, 0));
    card.setValue(0.05);
    EXPECT_EQ(card.surfaceImage().pixelColor(10, 8), QColor(0, 0, 0));
}

// Guards against ScoreBad redrawing, and tool tips set at design time.
TEST(ScoreCard, RedrawsAndToolTips)
{
    ScoreCard card;
    card.show();
    card.setStyle(FlashCard);
    card.resize(40, 20);
    // 0.3 lies between bad 0.2 and maybe 0.4, so it is band 2, red.
    card.setValue(0.3);
    EXPECT_EQ(card.surfaceImage().pixelColor(10, 8), QColor(255, 0, 0));
    // ScoreBad returns Notice only, so the card keeps its old picture until redraw() paints band 1
    // black.
    card.setScoreBad(0.35);
    EXPECT_EQ(card.surfaceImage().pixelColor(10, 8), QColor(255, 0, 0)) << "ScoreBad does not redraw";
    card.redraw();
    EXPECT_EQ(card.surfaceImage().pixelColor(10, 8), QColor(0, 0, 0));

    // The default ToolTipStyle 3 joins an empty tip and "30%" with a space.
    EXPECT_EQ(card.surface()->toolTip(), " 30%");
    card.setScoreToolTip(QStringLiteral("Cost"));
    EXPECT_EQ(card.surface()->toolTip(), " 30%") << "the tip shows from the next redraw";
    card.redraw();
    EXPECT_EQ(card.surface()->toolTip(), "Cost 30%");
    card.setDesignMode(true);
    card.setValue(0.6);
    EXPECT_EQ(card.surface()->toolTip(), "Cost 30%") << "design mode never sets the tip";
}

// Guards against a set that the host is not told about, or told about when ignored.
TEST(ScoreCard, NoticesOfAcceptedSets)
{
    // Each line tries one set. Style 0 equals the default, ShowBlocks 500 and ToolTipStyle 9 are
    // out of range, and these three raise nothing. ShowValue 0 is unchanged but still notifies,
    // and BorderStyle 0 differs from the default border.
    ScoreCard card;
    QStringList names;
    QObject::connect(&card, &Control::propertyChanged, [&](const QString &n) { names << n; });
    card.setValue(0.3);
    card.setStyle(0);
    card.setStyle(7);
    card.setShowBlocks(500);
    card.setToolTipStyle(9);
    card.setShowValue(0);
    card.setBorderStyle(0);
    EXPECT_EQ(names, QStringList({"Value", "Style", "ShowValue", "BorderStyle"}));
}

// Guards against persisted properties lost in a save and load, a fresh control
// writing defaults, and single-precision values written as other types.
TEST(ScoreCard, PropertyBagRoundTrip)
{
    ScoreCard fresh;
    PropertyBag empty;
    // A control left at its defaults writes no property at all.
    fresh.writeProperties(empty);
    EXPECT_TRUE(empty.isEmpty()) << empty.written().join(u',').toStdString();

    ScoreCard card;
    card.setBackColor(0xFFFFFF);
    card.setForeColor(0xFF0000);
    card.setCardEnabled(false);
    card.setSurfaceFont(QFont(QStringLiteral("DejaVu Serif"), 9));
    card.setBorderStyle(0);
    // With bad 0.25 and maybe 0.45 set below, 0.42 lands in band 2, which the loaded copy must
    // reproduce.
    card.setValue(0.42);
    card.setStyle(GaugeRainbow);
    // Star 0.9 is set before good 0.7 and maybe 0.45, so none of them is clamped by the default
    // limits still in place.
    card.setScoreStar(0.9);
    card.setScoreGood(0.7);
    card.setScoreMaybe(0.45);
    card.setScoreMin(-0.5);
    card.setScoreMax(1.5);
    card.setShowLimitLines(true);
    card.setShowTickLinesEvery(0.25);
    card.setTickLineColor(0x00FF00);
    card.setFontColor(0x0000FF);
    card.setShowValue(ShowValue::Adjust);
    card.setToolTipStyle(ToolTipStyle::ShowValueAsTip);
    card.setScoreToolTip(QStringLiteral("Schedule"));
    card.setScoreBad(0.25);
    card.setShowMarker(Marker::ShowBar);
    card.setShowBlocks(12);
    card.setGaugeOrientation(Vertical);
    PropertyBag bag;
    card.writeProperties(bag);
    const QStringList order{"BackColor",     "ForeColor",      "Enabled",       "Font",       "BorderStyle",
                            "Value",         "Style",          "ScoreStar",     "ScoreGood",  "ScoreMaybe",
                            "ScoreMin",      "ScoreMax",       "ShowLimitLines", "ShowTickLinesEvery",
                            "TickLineColor", "FontColor",      "ShowValue",     "ToolTipStyle", "ToolTip",
                            "ScoreBad",      "ShowMarker",     "ShowBlocks",    "GaugeOrientation"};
    EXPECT_EQ(bag.written(), order);
    // Value is written as the float it holds, not widened to a double.
    EXPECT_EQ(bag.value("Value").typeId(), QMetaType::Float) << "written with the type it holds";

    ScoreCard loaded;
    loaded.readProperties(bag);
    PropertyBag again;
    loaded.writeProperties(again);
    EXPECT_EQ(again.written(), order);
    for (const QString &name : order)
        EXPECT_EQ(again.value(name), bag.value(name)) << name.toStdString();
    EXPECT_EQ(loaded.rules().band(), 2);
    EXPECT_FALSE(loaded.cardEnabled());
}

// Guards against a load clamping what it reads.
TEST(ScoreCard, LoadTakesValuesAsTheyAre)
{
    // Min equal to max, and bad above maybe, would be clamped by the setters; here the values are
    // read into the card unchanged.
    PropertyBag bag(QVariantMap{{"ScoreMin", 1}, {"ScoreMax", 1}, {"ScoreBad", 0.9}, {"ScoreMaybe", 0.1},
                                {"Style", int(Gauge)}});
    ScoreCard card;
    card.readProperties(bag);
    EXPECT_EQ(card.scoreMin(), 1);
    EXPECT_EQ(card.scoreMax(), 1);
    EXPECT_DOUBLE_EQ(card.scoreBad(), 0.9);
    EXPECT_DOUBLE_EQ(card.scoreMaybe(), 0.1);
}

// Guards against the standard events not reaching the host, or arriving in
// pixels rather than twips.
TEST(ScoreCard, StandardEventsComeFromTheSurface)
{
    ScoreCard card;
    card.setStyle(Gauge);
    card.resize(120, 24);
    card.show();
    QStringList seen;
    QObject::connect(&card, &Control::mouseDown, [&](qint16 &button, qint16 &shift, float &x, float &y) {
        seen << QStringLiteral("down %1 %2 %3 %4").arg(button).arg(shift).arg(x).arg(y);
    });
    QObject::connect(&card, &Control::mouseUp, [&](qint16 &button, qint16 &, float &, float &) {
        seen << QStringLiteral("up %1").arg(button);
    });
    QObject::connect(&card, &Control::click, [&] { seen << QStringLiteral("click"); });
    QObject::connect(&card, &Control::dblClick, [&] { seen << QStringLiteral("dblclick"); });
    // The right button is reported as 2 and Ctrl as shift state 2. The point (10, 4) in pixels
    // arrives as 150, 60 twips, at 15 twips per pixel.
    QTest::mouseClick(card.surface(), Qt::RightButton, Qt::ControlModifier, QPoint(10, 4));
    QTest::mouseDClick(card.surface(), Qt::LeftButton, {}, QPoint(10, 4));
    // The double click can add its own press and release events, so only the first three are
    // compared in order, and dblclick is only checked for presence.
    ASSERT_GE(seen.size(), 3);
    EXPECT_EQ(seen.mid(0, 3), QStringList({"down 2 2 150 60", "up 2", "click"}));
    EXPECT_TRUE(seen.contains(QStringLiteral("dblclick")));
}
