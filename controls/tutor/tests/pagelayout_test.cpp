/*
 * Table-driven test of PageLayout::clampPageGeometry, which takes a page rectangle, a pointer tip,
 * the control's width and height and a pointer radius, and must bring the rectangle and tip inside
 * the control. Each row gives the input and the exact output expected, and the loop reports a
 * mismatch by the row's name.
 */
#include "controls/tutor/pagelayout.h"

#include <gtest/gtest.h>

using hv::controls::PageLayout;
using hv::controls::PageRecord;

// Guards against a page that leaves its control, shrinks below its minimum, or a tip on the edge despite the radius.
TEST(PageLayout, ClampsThePageAndTheTipToTheControl)
{
    struct Case
    {
        const char *name;
        float x1, y1, x2, y2;     // page in
        float w, h, r;            // control and pointer radius
        float px, py;             // tip in
        float ex1, ey1, ex2, ey2; // page out
        float epx, epy;           // tip out
    };
    // The rows set the rules by number. A 1000-twip-wide page grows to 3300 (x2 3800) and a
    // 100-high one to 2000 (y2 2500), but in a 4000-wide control x2 stops at 4000. With radius
    // 127.5, a tip at (-50, 7000) lands at (127.5, 5000 - 127.5 = 4872.5).
    const Case cases[] = {
        {"fits", 500, 500, 4000, 3000, 6000, 5000, 0, 100, 100, 500, 500, 4000, 3000, 100, 100},
        {"narrow page widened", 500, 500, 1500, 3000, 6000, 5000, 0, 0, 0, 500, 500, 3800, 3000, 0, 0},
        {"low page heightened", 500, 500, 4000, 600, 6000, 5000, 0, 0, 0, 500, 500, 4000, 2500, 0, 0},
        {"narrow control stops widening", 2000, 500, 2500, 3000, 4000, 5000, 0, 0, 0, 2000, 500, 4000, 3000, 0, 0},
        {"negative corner", -300, -20, 4000, 3000, 6000, 5000, 0, 0, 0, 0, 0, 4000, 3000, 0, 0},
        {"beyond right and bottom", 500, 500, 9000, 9000, 6000, 5000, 0, 0, 0, 500, 500, 6000, 5000, 0, 0},
        {"tip kept a radius inside", 500, 500, 4000, 3000, 6000, 5000, 127.5f, -50, 7000, 500, 500, 4000, 3000,
         127.5f, 4872.5f},
        {"tip on the edge without radius", 500, 500, 4000, 3000, 6000, 5000, 0, 6000, 5000, 500, 500, 4000, 3000,
         6000, 5000},
        {"left edge beyond the control", 7000, 500, 7500, 3000, 6000, 5000, 0, 0, 0, 7000, 500, 6000, 3000, 0, 0},
    };
    for (const Case &c : cases) {
        PageRecord p;
        p.pageX1 = c.x1;
        p.pageY1 = c.y1;
        p.pageX2 = c.x2;
        p.pageY2 = c.y2;
        p.pointerX = c.px;
        p.pointerY = c.py;
        PageLayout::clampPageGeometry(p, c.w, c.h, c.r);
        EXPECT_EQ(p.pageX1, c.ex1) << c.name;
        EXPECT_EQ(p.pageY1, c.ey1) << c.name;
        EXPECT_EQ(p.pageX2, c.ex2) << c.name;
        EXPECT_EQ(p.pageY2, c.ey2) << c.name;
        EXPECT_EQ(p.pointerX, c.epx) << c.name;
        EXPECT_EQ(p.pointerY, c.epy) << c.name;
    }
}
