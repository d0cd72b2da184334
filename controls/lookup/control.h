#pragma once

#include "controls/lookup/propertybag.h"

#include <QWidget>

namespace hv::controls {

// What the controls of this library share with their host: the design-mode
// flag, the property-changed notice, the property bag, the standard events
// raised from their inner parts, and the host's ambient font.
//
// The standard events carry their arguments by reference, as the host's
// handlers may change them: a key code set to 0 swallows the key.
// Key codes are the platform's virtual key numbers (A is 65, Enter 13),
// Shift is 1 for Shift, 2 for Ctrl, 4 for Alt; Button 1 left, 2 right,
// 4 middle; X and Y are twips in the control's own coordinates.
class Control : public QWidget
{
    Q_OBJECT
public:
    explicit Control(QWidget *parent = nullptr);
    ~Control() override;

    // Design mode exists for the design-time rules only: some sets are
    // refused (387), and some drawing differs.
    bool designMode() const { return m_designMode; }
    void setDesignMode(bool on);

    virtual void readProperties(const PropertyBag &bag) = 0;
    virtual void writeProperties(PropertyBag &bag) const = 0;

    // The font a new control takes: the host's (its parent's), else the
    // application's.
    QFont ambientFont() const;

signals:
    void propertyChanged(const QString &name);

    void click();
    void dblClick();
    void keyDown(qint16 &keyCode, qint16 &shift);
    void keyPress(qint16 &keyAscii);
    void keyUp(qint16 &keyCode, qint16 &shift);
    void mouseDown(qint16 &button, qint16 &shift, float &x, float &y);
    void mouseMove(qint16 &button, qint16 &shift, float &x, float &y);
    void mouseUp(qint16 &button, qint16 &shift, float &x, float &y);

protected:
    // Raises 387 (set not permitted) in design mode.
    void requireRunMode() const;
    void notify(const QString &name) { emit propertyChanged(name); }

    // Which events of an inner part are raised as this control's own.
    enum Forward {
        ForwardClick = 1,
        ForwardDblClick = 2,
        ForwardKeys = 4,
        ForwardMouse = 8,
        ForwardAll = ForwardClick | ForwardDblClick | ForwardKeys | ForwardMouse
    };
    void forwardEvents(QWidget *inner, int which);

    // Called after a design-mode change.
    virtual void designModeChanged() {}

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_designMode = false;
    QHash<QObject *, int> m_forwarded;
};

// The platform's virtual key number of a Qt key (0 for keys it has none for).
qint16 virtualKeyOf(int qtKey);
// The Qt key of a virtual key number.
int qtKeyOf(qint16 virtualKey);
qint16 shiftStateOf(Qt::KeyboardModifiers modifiers);
qint16 buttonOf(Qt::MouseButtons buttons);

} // namespace hv::controls
