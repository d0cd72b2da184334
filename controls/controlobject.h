#pragma once

#include "platform/values/variant.h"

#include <QPointer>
#include <QWidget>

namespace hv::controls {

// What component creation makes for a control's ProgID ("HVcontrols4.DataList",
// ...): a new control of that class with no parent yet. The host places it on
// its form, which owns it from then on; a control never placed goes with this
// object.
class ControlObject : public VariantObject
{
public:
    ControlObject(QString className, QWidget *control);
    ~ControlObject() override;
    ControlObject(const ControlObject &) = delete;
    ControlObject &operator=(const ControlObject &) = delete;

    // The class part of the ProgID, as registered ("DataList").
    QString typeName() const override { return m_className; }
    QWidget *widget() const { return m_control; }
    // Puts the control on the host's widget and hands it over.
    QWidget *place(QWidget *parent);

private:
    QString m_className;
    QPointer<QWidget> m_control;
};

} // namespace hv::controls
