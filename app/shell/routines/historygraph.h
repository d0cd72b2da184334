#pragma once

#include "platform/values/variant.h"

#include <QColor>
#include <QPixmap>
#include <QPointF>
#include <QWidget>

#include <vector>

namespace hv::shell {

// What the graph is drawn on: a surface of ScaleWidth by ScaleHeight units,
// origin top left, y growing downwards.
class GraphSurface
{
public:
    virtual ~GraphSurface();
    virtual double ScaleWidth() const = 0;
    virtual double ScaleHeight() const = 0;
    virtual void Cls() = 0;
    virtual void Line(const QPointF &from, const QPointF &to, const QColor &color, int width) = 0;
};

// A two-dimensional table of values, Data(row, column): rows from
// lowerRow() (headings, never read) to upperRow(); column 1 the x value,
// columns 2 .. upperColumn() one series each. Column 0 exists but is unused.
class GraphData
{
public:
    GraphData(qint32 lowerRow, qint32 upperRow, qint32 upperColumn);
    qint32 lowerRow() const { return m_lower; }
    qint32 upperRow() const { return m_lower + static_cast<qint32>(m_rows.size()) - 1; }
    qint32 upperColumn() const { return m_columns - 1; }
    // Raises 9 outside the bounds.
    Variant &operator()(qint32 row, qint32 column);

private:
    qint32 m_lower;
    qint32 m_columns;
    std::vector<std::vector<Variant>> m_rows;
};

// Plots the table as a line graph: y from 0 to at least 1 with grid lines at
// every 0.2 up to 1 (the line at 1 in black), a vertical grid line per point,
// up to three series (blue 5, green 3, red 1 pixels wide). Nulls become 0 in
// the caller's table. All x values equal draws nothing and returns false;
// errors (a table without row 2) are raised to the caller.
bool DrawGraph(GraphSurface &surface, GraphData &data);

// A picture box for the graph: keeps what was drawn until the next drawing.
class HistoryGraphView : public QWidget, public GraphSurface
{
public:
    explicit HistoryGraphView(QWidget *parent = nullptr);
    double ScaleWidth() const override { return width(); }
    double ScaleHeight() const override { return height(); }
    void Cls() override;
    void Line(const QPointF &from, const QPointF &to, const QColor &color, int width) override;
    const QPixmap &picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
};

} // namespace hv::shell
