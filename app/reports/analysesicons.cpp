/*
 * Draws the analyses' small status pictures in code on 32-pixel transparent pixmaps and maps text
 * keys to them, with theme icons for folders and people.
 */
#include "app/reports/analysesicons.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>

namespace hv::reports {

namespace {

constexpr int kSize = 32;

// A face whose mouth bends from a frown (mood 0) to a smile (mood 4).
QPixmap face(int mood)
{
    // The index is the mood, from red for 0 to green for 4; mood must stay in 0..4.
    static const QColor fills[5] = {QColor(0xE5, 0x39, 0x35), QColor(0xFB, 0x8C, 0x00), QColor(0xFD, 0xD8, 0x35),
                                    QColor(0x9C, 0xCC, 0x65), QColor(0x43, 0xA0, 0x47)};
    QPixmap pm(kSize, kSize);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x42, 0x42, 0x42), 1.5));
    p.setBrush(fills[mood]);
    p.drawEllipse(QRectF(2, 2, kSize - 4, kSize - 4));
    p.setBrush(QColor(0x21, 0x21, 0x21));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(11, 12), 2, 2.5);
    p.drawEllipse(QPointF(21, 12), 2, 2.5);
    p.setPen(QPen(QColor(0x21, 0x21, 0x21), 2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Mood 0 gives a bend of -6: the corners sit at y 24 and the control point at 13.8, so the
    // mouth curves up into a frown. Mood 2 gives a straight line at y 21, and mood 4 gives a
    // smile.
    const double bend = (mood - 2) * 3.0; // negative: frown
    QPainterPath mouth(QPointF(9, 21 - bend / 2));
    mouth.quadTo(QPointF(16, 21 + bend * 1.2), QPointF(23, 21 - bend / 2));
    p.drawPath(mouth);
    return pm;
}

// Three rising bars, the first `level` of them filled.
QPixmap bars(int level)
{
    static const QColor fills[3] = {QColor(0x43, 0xA0, 0x47), QColor(0xFB, 0x8C, 0x00), QColor(0xE5, 0x39, 0x35)};
    QPixmap pm(kSize, kSize);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 3; ++i) {
        const double height = 8 + i * 8;
        // Bars are 8, 16 and 24 high at x 4, 13 and 22, all ending at y 29; the last one starts at
        // y 5.
        const QRectF bar(4 + i * 9, kSize - 3 - height, 7, height);
        p.setPen(QPen(QColor(0x61, 0x61, 0x61), 1));
        // All filled bars take the colour of the level, green for one and red for three; level
        // must be 0 to 3.
        p.setBrush(i < level ? fills[level - 1] : QColor(0xEE, 0xEE, 0xEE));
        p.drawRoundedRect(bar, 1.5, 1.5);
    }
    return pm;
}

QPixmap people()
{
    QPixmap pm(kSize, kSize);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x37, 0x47, 0x4F), 1));
    const QColor colours[2] = {QColor(0x78, 0x90, 0x9C), QColor(0x42, 0x7F, 0xC8)};
    const QPointF heads[2] = {QPointF(11, 10), QPointF(21, 12)};
    for (int i = 0; i < 2; ++i) {
        p.setBrush(colours[i]);
        p.drawEllipse(heads[i], 5, 5);
        // Angles are in sixteenths of a degree, so the chord is the upper half of an ellipse below
        // the head.
        p.drawChord(QRectF(heads[i].x() - 9, heads[i].y() + 6, 18, 18), 0, 180 * 16);
    }
    return pm;
}

} // namespace

QIcon AnalysesIcons::icon(const QString &key)
{
    // Keys Happy1 to Happy5 give moods 0 to 4.
    for (int mood = 0; mood < 5; ++mood)
        if (key == QStringLiteral("Happy%1").arg(mood + 1))
            return QIcon(face(mood));
    if (key == u"Low")
        return QIcon(bars(1));
    if (key == u"Medium")
        return QIcon(bars(2));
    if (key == u"High")
        return QIcon(bars(3));
    if (key == u"Folder")
        return QIcon::fromTheme(QStringLiteral("folder-open"), qApp->style()->standardIcon(QStyle::SP_DirOpenIcon));
    if (key == u"People")
        return QIcon::fromTheme(QStringLiteral("system-users"), QIcon(people()));
    // Any other key gives an empty icon.
    return {};
}

} // namespace hv::reports
