#pragma once

#include "controls/theming/wandsurface.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace hv::controls {

// A transparent layer over any widget that the wand draws on, so that no
// widget needs a drawing surface of its own. XOR figures are kept as the
// bits they flip and shown flipped against the widget's background colour,
// so drawing one twice removes it; copy-pen figures are painted as they are,
// and a figure in the background colour clears what it covers (the widget
// shows through, which is what that colour stands for). Mouse events pass
// through to the widget below.
class WandOverlay : public QWidget
{
    Q_OBJECT
public:
    // The surface over `target`, made on first use.
    static std::shared_ptr<WandSurface> surfaceFor(QWidget *target);
    static WandOverlay *overlayOf(const QWidget *target);

    QWidget *target() const { return parentWidget(); }
    DrawSettings settings() const { return m_settings; }
    void setSettings(const DrawSettings &settings) { m_settings = settings; }
    QPointF toPixels(const QPointF &point) const;

    void drawLine(const QPointF &from, const QPointF &to, quint32 color);
    void drawEllipse(const QPointF &centre, double radius, double aspect, quint32 color);
    void drawArc(const QPointF &centre, double radius, double aspect, double start, double end, quint32 color);

    // What the layer shows over a background of the given colour, in the
    // area given (all of it by default).
    QImage composed(const QColor &background, const QRect &area = QRect()) const;
    // True when nothing is drawn on the layer.
    bool isBlank() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    explicit WandOverlay(QWidget *target);
    template<class F>
    void paintFigure(quint32 color, F &&figure);
    void fitTarget();

    DrawSettings m_settings;
    QImage m_xorBits; // RGB32: the bits XOR figures flipped
    QImage m_copied;  // ARGB32 premultiplied: copy-pen figures
    std::shared_ptr<WandSurface> m_surface;
};

} // namespace hv::controls
