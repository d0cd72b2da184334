#pragma once

#include "controls/tutor/storyboard.h"

namespace hv::controls {

// Where a tutorial page may lie in its control. Measures are twips.
class PageLayout
{
public:
    static constexpr float MinWidth = 3300;
    static constexpr float MinHeight = 2000;

    // Keeps the pointer tip `radius` inside the control (width w, height h)
    // and the page at least MinWidth by MinHeight, not left of or above the
    // origin, and not past the right and bottom edges. The minimum size comes
    // first, so in a narrow control the page ends at the edge.
    static void clampPageGeometry(PageRecord &page, float w, float h, float radius);
};

} // namespace hv::controls
