#pragma once

#include <QList>
#include <QtGlobal>

class QFont;
class QWidget;

namespace hv::controls {

// Late-bound access to the look of a host form's widgets by the stored
// colours the theming control works in. A widget with its own BackColor,
// ForeColor or Font property (this library's controls) is set through it;
// any other widget through its palette and font, remembering the stored
// value given, so that a later step recognises it.
namespace hostwidgets {

// Text boxes, lists and the like, drawn in the system window colour.
bool isWindowColored(const QWidget *widget);

quint32 backColor(const QWidget *widget);
void setBackColor(QWidget *widget, quint32 color);
quint32 foreColor(const QWidget *widget);
void setForeColor(QWidget *widget, quint32 color);
void setFont(QWidget *widget, const QFont &font);

// The form's controls in creation order: the widgets placed on it and in its
// frames, not the inner parts of a compound widget, nor windows of their own.
QList<QWidget *> controlsOf(const QWidget *form);

} // namespace hostwidgets

} // namespace hv::controls
