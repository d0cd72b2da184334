/*
 * Clamps a page's pointer tip and rectangle into its control, in place. Each axis is checked low
 * edge first, so when the control is too small the high edge wins.
 */
#include "controls/tutor/pagelayout.h"

namespace hv::controls {

void PageLayout::clampPageGeometry(PageRecord &p, float w, float h, float r)
{
    if (p.pointerX < r)
        p.pointerX = r;
    if (w - r < p.pointerX)
        p.pointerX = w - r;
    if (p.pointerY < r)
        p.pointerY = r;
    if (h - r < p.pointerY)
        p.pointerY = h - r;

    if (p.pageX1 < 0)
        p.pageX1 = 0;
    if (p.pageX1 + MinWidth > p.pageX2)
        p.pageX2 = p.pageX1 + MinWidth;
    if (p.pageY1 < 0)
        p.pageY1 = 0;
    if (p.pageY1 + MinHeight > p.pageY2)
        p.pageY2 = p.pageY1 + MinHeight;

    if (p.pageX2 > w)
        p.pageX2 = w;
    if (p.pageY2 > h)
        p.pageY2 = h;
}

} // namespace hv::controls
