#pragma once

#include "controls/lookup/control.h"
#include "controls/lookup/splitterrules.h"

#include <QPixmap>

namespace hv::controls {

// A bar between sibling widgets of one container: dragging it grows the
// widgets named in ControlsTopLeft and shrinks and moves those named in
// ControlsBottomRight, within the minimum sizes on both sides. A member of a
// control array is a widget whose dynamic property "Index" holds its index.
// Limits and positions are twips; the container's pixels are converted.
class Splitter : public Control
{
    Q_OBJECT
    Q_PROPERTY(float MinTopLeft READ minTopLeft WRITE setMinTopLeft)
    Q_PROPERTY(float MinBottomRight READ minBottomRight WRITE setMinBottomRight)
    Q_PROPERTY(quint32 BackColor READ backColor WRITE setBackColor)
    Q_PROPERTY(quint32 ForeColor READ foreColor WRITE setForeColor)
    Q_PROPERTY(bool Enabled READ barEnabled WRITE setBarEnabled)
    Q_PROPERTY(qint32 Orientation READ orientation WRITE setOrientation)
    Q_PROPERTY(QString ControlsTopLeft READ controlsTopLeft WRITE setControlsTopLeft)
    Q_PROPERTY(QString ControlsBottomRight READ controlsBottomRight WRITE setControlsBottomRight)
    Q_PROPERTY(qint16 MousePointer READ mousePointer WRITE setMousePointer)
    Q_PROPERTY(QPixmap MouseIcon READ mouseIcon WRITE setMouseIcon)
    Q_PROPERTY(qint32 Appearance READ appearance WRITE setAppearance)
    Q_PROPERTY(quint32 HighlightColor READ highlightColor WRITE setHighlightColor)
    Q_PROPERTY(QVariant Ident READ ident WRITE setIdent)

public:
    explicit Splitter(QWidget *parent = nullptr);
    ~Splitter() override;

    float minTopLeft() const { return m_minTopLeft; }
    void setMinTopLeft(float twips);
    float minBottomRight() const { return m_minBottomRight; }
    void setMinBottomRight(float twips);
    quint32 backColor() const { return m_backColor; }
    void setBackColor(quint32 color);
    quint32 foreColor() const { return m_foreColor; }
    void setForeColor(quint32 color);
    bool barEnabled() const { return isEnabled(); }
    void setBarEnabled(bool on);
    qint32 orientation() const { return m_orientation; }
    void setOrientation(qint32 orientation);
    QString controlsTopLeft() const { return m_topLeft; }
    void setControlsTopLeft(const QString &names);
    QString controlsBottomRight() const { return m_bottomRight; }
    void setControlsBottomRight(const QString &names);
    qint16 mousePointer() const { return m_mousePointer; }
    void setMousePointer(qint16 pointer);
    QPixmap mouseIcon() const { return m_mouseIcon; }
    void setMouseIcon(const QPixmap &icon);
    qint32 appearance() const { return m_appearance; }
    void setAppearance(qint32 appearance);
    quint32 highlightColor() const { return m_highlightColor; }
    void setHighlightColor(quint32 color);
    QVariant ident() const { return m_ident; }
    // Raises 387 in design mode.
    void setIdent(const QVariant &ident);

    Q_INVOKABLE void refresh() { repaint(); }

    bool highlighted() const { return m_highlighted; }
    bool dragging() const { return m_dragging; }

    // Moves to the middle of the container and spans it.
    void placeAcrossContainer();
    // One drag step to the mouse position (bar twips), as a mouse move does.
    void dragMove(float x, float y);

    void readProperties(const PropertyBag &bag) override;
    void writeProperties(PropertyBag &bag) const override;

    QSize sizeHint() const override;

signals:
    void afterMove(float &dx, float &dy);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *findControl(const SplitterRules::Entry &entry);
    void resizeControls(double dx, double dy);
    void updateHighlight(float x, float y);
    void applyPointer();

    float m_minTopLeft = 0;
    float m_minBottomRight = 0;
    quint32 m_backColor = 0x8000000Fu;
    quint32 m_foreColor = 0x80000012u;
    qint32 m_orientation = hvHorizontal;
    QString m_topLeft;
    QString m_bottomRight;
    qint16 m_mousePointer = 0;
    QPixmap m_mouseIcon;
    qint32 m_appearance = hvGrooved;
    quint32 m_highlightColor = 0xC0C000u;
    QVariant m_ident = QVariant::fromValue<qint16>(0);
    bool m_dragging = false;
    QPointF m_dragStart;
    bool m_highlighted = false;
    bool m_firstShow = true;
};

// The cursor of a mouse pointer number (0 the default; 99 the custom icon).
Qt::CursorShape cursorOfPointer(qint16 pointer);

} // namespace hv::controls
