/*
 * Test doubles for the theming code. RecordingSurface plays a WandSurface, storing each line,
 * ellipse and arc it is asked for with a copy of the draw settings in force at that moment, and
 * renders them as rounded text so tests can compare drawings as string lists. ScriptedRandom
 * passes itself to install() when built and nullptr when destroyed, so its scope decides which
 * draws it answers.
 */
#pragma once

#include "controls/theming/randomsource.h"
#include "controls/theming/wandsurface.h"

#include <QList>
#include <QString>

#include <memory>

namespace hv::controls::test {

// A surface that keeps every figure drawn on it, with the pen it was drawn in.
class RecordingSurface : public WandSurface
{
public:
    struct Figure
    {
        enum Kind { Line, Ellipse, Arc } kind;
        QPointF a, b; // line ends, or the centre in a
        double radius = 0, aspect = 0, start = 0, end = 0;
        quint32 color = 0;
        // Copied at draw time, so a later setDrawSettings call leaves figures already recorded
        // unchanged.
        DrawSettings pen;

        // Rounded to a tenth of a pixel, so two drawings compare as text.
        QString text() const
        {
            // Rounds to one decimal before printing, e.g. 2.26 becomes round(22.6) = 23, then 2.3.
            auto n = [](double v) { return QString::number(std::round(v * 10) / 10); };
            switch (kind) {
            case Line:
                return QStringLiteral("line %1,%2-%3,%4 %5 w%6 m%7")
                    .arg(n(a.x()), n(a.y()), n(b.x()), n(b.y()), QString::number(color, 16))
                    .arg(pen.drawWidth)
                    .arg(pen.drawMode);
            case Ellipse:
                return QStringLiteral("ellipse %1,%2 r%3 a%4 %5 w%6")
                    .arg(n(a.x()), n(a.y()), n(radius), n(aspect), QString::number(color, 16))
                    .arg(pen.drawWidth);
            case Arc:
                return QStringLiteral("arc %1,%2 r%3 a%4 %5..%6 %7 w%8")
                    .arg(n(a.x()), n(a.y()), n(radius), n(aspect), n(start), n(end), QString::number(color, 16))
                    .arg(pen.drawWidth);
            }
            // Reached only for a kind outside the three enumerators, giving an empty string.
            return {};
        }
    };

    bool alive = true;
    quint32 back = 0xFFFFFF;
    DrawSettings settings; // twips, copy pen, as a fresh form has them
    QList<Figure> figures;

    bool answers() const override { return alive; }
    quint32 backColor() const override { return back; }
    DrawSettings drawSettings() const override { return settings; }
    void setDrawSettings(const DrawSettings &s) override { settings = s; }
    QPointF toPixels(const QPointF &p) const override
    {
        // Pixels mode returns the point as is; any other mode divides by 15, so (1500, 750)
        // becomes (100, 50).
        return settings.scaleMode == DrawSettings::Pixels ? p : p / 15.0;
    }
    void line(const QPointF &from, const QPointF &to, quint32 color) override
    {
        figures.append({Figure::Line, from, to, 0, 0, 0, 0, color, settings});
    }
    void ellipse(const QPointF &centre, double radius, double aspect, quint32 color) override
    {
        figures.append({Figure::Ellipse, centre, {}, radius, aspect, 0, 0, color, settings});
    }
    void arc(const QPointF &centre, double radius, double aspect, double start, double end, quint32 color) override
    {
        figures.append({Figure::Arc, centre, {}, radius, aspect, start, end, color, settings});
    }

    // from and count go straight to QList::mid, so the default -1 takes every figure from from to
    // the end.
    QStringList texts(qsizetype from = 0, qsizetype count = -1) const
    {
        QStringList out;
        for (const Figure &f : figures.mid(from, count))
            out.append(f.text());
        return out;
    }
};

// Draws from a list, round and round; counts how many were taken.
class ScriptedRandom : public RandomSource
{
public:
    explicit ScriptedRandom(QList<float> values) : m_values(std::move(values)) { install(this); }
    ~ScriptedRandom() override { install(nullptr); }
    // The index is taken modulo the list size, so with three values the fourth draw repeats the
    // first; taken keeps counting past the list length.
    float draw() override { return m_values.at(qsizetype(taken++ % quint64(m_values.size()))); }
    // Replaces the list and restarts at its first value, also resetting the draw count.
    void set(QList<float> values)
    {
        m_values = std::move(values);
        taken = 0;
    }
    quint64 taken = 0;

private:
    QList<float> m_values;
};

} // namespace hv::controls::test
