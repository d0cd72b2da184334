#pragma once

#include "platform/values/variant.h"

#include <QString>
#include <QVariant>

namespace hv::controls {

enum hvScoreCardStyle : qint16 {
    ScoreCardSmall = 0, ScoreCardLarge = 1, SmileySmall = 2, SmileyLarge = 3, TrafficLightSmall = 4,
    TrafficLightLarge = 5, FlashCard = 6, Gauge = 7, GaugeOverrun = 8, GaugeRainbow = 9, WeatherSmall = 10,
    WeatherLarge = 11
};
namespace ShowValue {
enum hvShowValue : qint32 { None = 0, AtLeft = 1, AtMiddle = 2, AtRight = 3, AtTop = 4, AtBottom = 5, Adjust = 6 };
}
namespace ToolTipStyle {
enum hvToolTipStyle : qint32 { None = 0, ShowTextAsTip = 1, ShowValueAsTip = 2, ShowBothAsTip = 3 };
}
namespace Marker {
enum hvMarkerStyle : qint32 { None = 0, ShowLine = 1, ShowBar = 2, ShowFlatBar = 3 };
}
enum hvGaugeOrientation : qint32 { Horizontal = 0, Vertical = 1 };

// Stored colours of the bands and marks (0x00BBGGRR).
inline constexpr quint32 ColorBlack = 0;
inline constexpr quint32 ColorRed = 255;
inline constexpr quint32 ColorYellow = 65535;
inline constexpr quint32 ColorGreen = 65280;
inline constexpr quint32 ColorCyan = 16776960;
inline constexpr quint32 ColorWhite = 16777215;
inline constexpr quint32 ColorLightGrey = 12632256;
inline constexpr quint32 ColorDarkGrey = 8421504;

// The score display's own properties and the decisions on them, apart from
// any drawing: the band, the clamped sets, the tool tip. Numbers that the
// host sets are held in single precision; defaults and loaded values keep the
// type they came with, so a value of 0.2 set by the host lies just above the
// default limit 0.2.
class ScoreRules
{
public:
    // What a set asks of the control.
    enum Effect { Nothing = 0, Notice = 1, Redraw = 2, NoticeAndRedraw = 3 };

    // Band 1 to 5: at-or-above tests of each limit in turn, the last that
    // holds wins.
    static int band(double value, double bad, double maybe, double good, double star);
    int band() const;
    static quint32 bandColor(int band);
    static bool isPictureStyle(qint16 style);
    static bool isLargePictureStyle(qint16 style);
    static bool isGaugeStyle(qint16 style);
    // The picture key of a picture style and band ("Traffic3"); empty for others.
    static QString pictureKey(qint16 style, int band);
    // The value as "0%" formats it.
    static QString percentText(const QVariant &value);
    // The tool tip by ToolTipStyle.
    QString toolTipText() const;

    static double number(const QVariant &v) { return v.toDouble(); }
    double value() const { return number(m_value); }
    double scoreMin() const { return number(m_min); }
    double scoreMax() const { return number(m_max); }
    double scoreBad() const { return number(m_bad); }
    double scoreMaybe() const { return number(m_maybe); }
    double scoreGood() const { return number(m_good); }
    double scoreStar() const { return number(m_star); }
    double showTickLinesEvery() const { return number(m_tickEvery); }
    qint32 showValue() const { return m_showValue.toInt(); }
    qint32 showMarker() const { return m_showMarker.toInt(); }
    qint32 gaugeOrientation() const { return m_orientation.toInt(); }

    // Sets. setValue converts by the value rules and raises 13 or 94 for a
    // value that is no number, keeping the old one.
    Effect setValue(const Variant &value);
    // Raises 6 outside the 16-bit range.
    Effect setStyle(qint32 style);
    Effect setScoreStar(double v);
    Effect setScoreGood(double v);
    Effect setScoreMaybe(double v);
    Effect setScoreBad(double v);
    Effect setScoreMin(double v);
    Effect setScoreMax(double v);
    Effect setShowLimitLines(bool on);
    Effect setShowTickLinesEvery(double every);
    Effect setTickLineColor(quint32 color);
    Effect setFontColor(quint32 color);
    Effect setShowValue(qint32 where);
    Effect setToolTipStyle(qint32 style);
    Effect setToolTip(const QString &text);
    Effect setShowMarker(qint32 marker);
    Effect setShowBlocks(qint32 blocks);
    Effect setGaugeOrientation(qint32 orientation);

    // The fields as held (QVariant keeps Single, Double or Integer).
    QVariant m_value = 0.5;
    qint16 m_style = ScoreCardSmall;
    QVariant m_star = 0.8;
    QVariant m_good = 0.6;
    QVariant m_maybe = 0.4;
    QVariant m_bad = 0.2;
    QVariant m_min = QVariant::fromValue<qint16>(0);
    QVariant m_max = QVariant::fromValue<qint16>(1);
    bool m_showLimitLines = false;
    QVariant m_tickEvery = QVariant::fromValue<qint16>(0);
    quint32 m_tickLineColor = 0;
    quint32 m_fontColor = 0;
    QVariant m_showValue = QVariant::fromValue<qint16>(0);
    qint32 m_toolTipStyle = ToolTipStyle::ShowBothAsTip;
    QString m_toolTip;
    QVariant m_showMarker = QVariant::fromValue<qint16>(0);
    qint16 m_showBlocks = 0;
    QVariant m_orientation = QVariant::fromValue<qint16>(0);
};

} // namespace hv::controls
