#include "platform/gui/firstfield.h"

#include <QWidget>

namespace hv::gui {

QWidget *firstField(QWidget *area)
{
    if (!area)
        return nullptr;
    for (QWidget *w = area->nextInFocusChain(); w && w != area; w = w->nextInFocusChain()) {
        if (!area->isAncestorOf(w) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (w->isVisibleTo(area) && !w->focusProxy())
            return w;
    }
    return nullptr;
}

bool focusFirstField(QWidget *area)
{
    QWidget *w = firstField(area);
    if (!w)
        return false;
    w->setFocus(Qt::OtherFocusReason);
    return true;
}

} // namespace hv::gui
