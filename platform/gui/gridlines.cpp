/*
 * Turns grid lines on or off for a view by replacing the view's whole style sheet, and records the
 * choice on the view as its "gridLines" property.
 */
#include "platform/gui/gridlines.h"

#include <QAbstractItemView>

namespace hv::gui {

void setGridLines(QAbstractItemView *view, bool on, const QString &lineColour)
{
    // Both %1 places take the one colour; turning the lines off sets an empty sheet, which also
    // drops any other style rules set on this view.
    view->setStyleSheet(on ? QStringLiteral("QAbstractItemView::item { border-right: 1px solid %1; "
                                            "border-bottom: 1px solid %1; }"
                                            "QAbstractItemView::item:selected { background: palette(highlight); "
                                            "color: palette(highlighted-text); }")
                                 .arg(lineColour)
                           : QString());
    view->setProperty("gridLines", on);
}

} // namespace hv::gui
