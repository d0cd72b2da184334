/*
 * Gets and sets the look of any widget on a host form in the theming control's stored colour
 * values. A widget whose class declares a writable BackColor, ForeColor or Font property is read
 * and written through it; any other widget is written through its palette or font, with the stored
 * value kept in a dynamic property that the getters read back before falling to a default by kind.
 * controlsOf walks the form's children depth-first and enters only plain QWidget, QFrame and group
 * box containers.
 */
#include "controls/theming/hostwidgets.h"

#include "controls/theming/themingtypes.h"
#include "platform/gui/colors.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QLineEdit>
#include <QMetaProperty>
#include <QVariant>
#include <QWidget>

namespace hv::controls::hostwidgets {

namespace {

// Dynamic property names; they are never declared by a class, so ownProperty cannot find them and
// the two paths stay apart.
const char *const RememberedBack = "hvBackColor";
const char *const RememberedFore = "hvForeColor";

// The widget's own property of that name, when it can be written.
QMetaProperty ownProperty(const QWidget *widget, const char *name)
{
    const QMetaObject *meta = widget->metaObject();
    const int index = meta->indexOfProperty(name);
    // Only a property the class declares is found; a dynamic property or a read-only one gives an
    // invalid QMetaProperty, which sends the caller to the palette path.
    return index >= 0 && meta->property(index).isWritable() ? meta->property(index) : QMetaProperty();
}

quint32 storedOf(const QVariant &value)
{
    // Keeps the low 32 bits of whatever number the variant holds, so a negative int such as -1
    // comes back as 0xFFFFFFFF.
    return quint32(value.toLongLong() & 0xFFFFFFFF);
}

// Only plain containers are looked into; everything else is one control.
bool isContainer(const QWidget *widget)
{
    const QByteArray cls = widget->metaObject()->className();
    // The exact class name is compared, so a subclass of QWidget or QFrame counts as one control,
    // while a group box of any subclass is entered.
    return cls == "QWidget" || cls == "QFrame" || qobject_cast<const QGroupBox *>(widget);
}

void collect(const QWidget *parent, QList<QWidget *> &out)
{
    for (QObject *child : parent->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        // Top-level windows, Qt's own inner parts named "qt_" and widgets flagged hvNotAControl
        // are left out, together with everything inside them.
        if (!w || w->isWindow() || w->objectName().startsWith(QLatin1String("qt_"))
            || w->property("hvNotAControl").toBool())
            continue;
        out.append(w);
        // The container is appended before its contents, so the list runs parent first, in child
        // order.
        if (isContainer(w))
            collect(w, out);
    }
}

} // namespace

bool isWindowColored(const QWidget *widget)
{
    // An editable combo box shows a text field; a non-editable one is drawn like a button.
    if (auto *combo = qobject_cast<const QComboBox *>(widget))
        return combo->isEditable();
    return qobject_cast<const QAbstractScrollArea *>(widget) || qobject_cast<const QLineEdit *>(widget)
           || qobject_cast<const QAbstractSpinBox *>(widget);
}

quint32 backColor(const QWidget *widget)
{
    if (const QMetaProperty p = ownProperty(widget, "BackColor"); p.isValid())
        return storedOf(p.read(widget));
    const QVariant remembered = widget->property(RememberedBack);
    if (remembered.isValid())
        return storedOf(remembered);
    // With nothing set, text-field-like widgets report the window background and the rest the
    // button face.
    return isWindowColored(widget) ? WindowBackgroundColor : ButtonFaceColor;
}

void setBackColor(QWidget *widget, quint32 color)
{
    if (const QMetaProperty p = ownProperty(widget, "BackColor"); p.isValid()) {
        p.write(widget, QVariant::fromValue(color));
        return;
    }
    // Remembered so that backColor returns exactly this stored value instead of reading the
    // palette back.
    widget->setProperty(RememberedBack, QVariant::fromValue(color));
    const QColor c = gui::colorFromStored(color);
    QPalette palette = widget->palette();
    // Text-field-like widgets paint their field from Base; other widgets need Window and Button,
    // and autoFillBackground so a plain widget paints the Window role at all.
    if (isWindowColored(widget)) {
        palette.setColor(QPalette::Base, c);
    } else {
        palette.setColor(QPalette::Window, c);
        palette.setColor(QPalette::Button, c);
        widget->setAutoFillBackground(true);
    }
    widget->setPalette(palette);
}

quint32 foreColor(const QWidget *widget)
{
    if (const QMetaProperty p = ownProperty(widget, "ForeColor"); p.isValid())
        return storedOf(p.read(widget));
    const QVariant remembered = widget->property(RememberedFore);
    return remembered.isValid() ? storedOf(remembered) : WindowTextColor;
}

void setForeColor(QWidget *widget, quint32 color)
{
    if (const QMetaProperty p = ownProperty(widget, "ForeColor"); p.isValid()) {
        p.write(widget, QVariant::fromValue(color));
        return;
    }
    widget->setProperty(RememberedFore, QVariant::fromValue(color));
    const QColor c = gui::colorFromStored(color);
    QPalette palette = widget->palette();
    // All three text roles, so labels, text fields and buttons alike take the colour.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, c);
    widget->setPalette(palette);
}

void setFont(QWidget *widget, const QFont &font)
{
    if (const QMetaProperty p = ownProperty(widget, "Font"); p.isValid()) {
        p.write(widget, QVariant::fromValue(font));
        return;
    }
    widget->setFont(font);
}

QList<QWidget *> controlsOf(const QWidget *form)
{
    QList<QWidget *> out;
    // A null form gives an empty list.
    if (form)
        collect(form, out);
    return out;
}

} // namespace hv::controls::hostwidgets
