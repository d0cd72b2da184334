#include "controls/tutor/pointeranimation.h"

#include <gtest/gtest.h>

using hv::controls::PageRecord;
using hv::controls::PointerAnimation;

namespace {

PageRecord pointerPage(qint16 pointer, qint16 effect, qint16 flashes, float tipX, float tipY)
{
    PageRecord p;
    p.pageX1 = 1000;
    p.pageY1 = 1000;
    p.pageX2 = 5000;
    p.pageY2 = 4000;
    p.pointer = pointer;
    p.pointerEffect = effect;
    p.pointerFlash = flashes;
    p.pointerSize = 255;
    p.pointerColor = 0xC0FFFF;
    p.pointerFlashColor = 0xFFFF;
    p.pointerX = tipX;
    p.pointerY = tipY;
    PointerAnimation::placePointerTail(p);
    return p;
}

int visibleCount(const PointerAnimation &a)
{
    int n = 0;
    for (const auto &b : a.bubbles())
        n += b.visible ? 1 : 0;
    return n;
}

// Ticks until FinishedPointer would be raised; -1 if it is not within `limit`.
int ticksToFinish(PointerAnimation &a, const PageRecord &p, int limit = 1000)
{
    for (int t = 1; t <= limit; ++t)
        if (a.tick(p))
            return t;
    return -1;
}

} // namespace

// Guards against a tail taken from the wrong corner or midpoint of the page.
TEST(PointerTail, StartsFromThePointNamedByTheType)
{
    struct Case
    {
        qint16 type;
        float x, y;
    };
    const Case cases[] = {{0, 0, 0},       {1, 1000, 1000}, {2, 3000, 1000}, {3, 5000, 1000}, {4, 1000, 2500},
                          {6, 5000, 2500}, {7, 1000, 4000}, {8, 3000, 4000}, {9, 5000, 4000}, {5, 77, 88},
                          {10, 77, 88}};
    for (const Case &c : cases) {
        PageRecord p = pointerPage(1, 0, 0, 0, 0);
        p.pointer = c.type;
        p.pointerStartX = 77;
        p.pointerStartY = 88;
        PointerAnimation::placePointerTail(p);
        EXPECT_EQ(p.pointerStartX, c.x) << c.type;
        EXPECT_EQ(p.pointerStartY, c.y) << c.type;
    }
}

// Guards against a wrong bubble count, spacing or size along the pointer.
TEST(PointerLayout, SpacesAndSizesTheBubbles)
{
    PointerAnimation a;
    // A tip on the tail: 3 bubbles on the tail, 1.5, 1.25 and 1 times the size.
    PageRecord onTail = pointerPage(1, 0, 0, 1000, 1000);
    a.start(onTail);
    EXPECT_EQ(a.lastBubble, 2);
    EXPECT_FLOAT_EQ(a.bubbles()[0].size, 382.5f);
    EXPECT_FLOAT_EQ(a.bubbles()[1].size, 318.75f);
    EXPECT_FLOAT_EQ(a.bubbles()[2].size, 255.f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(a.bubbles()[size_t(i)].centreX(), 1000.f);
        EXPECT_FLOAT_EQ(a.bubbles()[size_t(i)].centreY(), 1000.f);
    }
    // 10000 twips with size 255: 31 clamped to 19, so 20 bubbles, the last on the tip.
    PageRecord far = pointerPage(1, 0, 0, 11000, 1000);
    a.start(far);
    EXPECT_EQ(a.lastBubble, 19);
    EXPECT_FLOAT_EQ(a.bubbles()[19].centreX(), 1000.f + 19 * 10000.f / 19);
    // 0.8 * 1593.75 / 255 is 5 exactly; 0.8 * 796.875 / 255 is 2.5, which rounds to the even 2.
    PageRecord mid = pointerPage(1, 0, 0, 1000 + 1593.75f, 1000);
    a.start(mid);
    EXPECT_EQ(a.lastBubble, 5);
    PageRecord half = pointerPage(1, 0, 0, 1000 + 796.875f, 1000); // 2.5 rounds to 2
    a.start(half);
    EXPECT_EQ(a.lastBubble, 2);
    EXPECT_EQ(PointerAnimation::drawingOrder().first(), 0);
    EXPECT_EQ(PointerAnimation::drawingOrder().at(1), 19);
    EXPECT_EQ(PointerAnimation::drawingOrder().last(), 1);
}

// Guards against effects that reveal at the wrong pace or never finish.
TEST(PointerDrawing, RevealsAtThePaceOfTheEffect)
{
    // Tip 1275 twips away: N = 4, five bubbles.
    struct Case
    {
        qint16 effect;
        int ticksToAll; // ticks until every bubble shows
    };
    const Case cases[] = {{0, 1}, {1, 25}, {2, 15}, {3, 5}};
    for (const Case &c : cases) {
        PointerAnimation a;
        const PageRecord p = pointerPage(1, c.effect, 0, 2275, 1000);
        a.start(p);
        ASSERT_EQ(a.lastBubble, 4);
        int t = 0;
        while (visibleCount(a) < 5 && t < 100) {
            a.tick(p);
            ++t;
        }
        EXPECT_EQ(t, c.ticksToAll) << c.effect;
        EXPECT_EQ(a.bubbles()[0].visible, true) << c.effect;
    }
    // Unknown effect: the pointer never finishes.
    PointerAnimation a;
    const PageRecord unknown = pointerPage(1, 7, 0, 2275, 1000);
    a.start(unknown);
    EXPECT_EQ(ticksToFinish(a, unknown, 200), -1);
    EXPECT_EQ(visibleCount(a), 0);
}

// Guards against the expand effect reaching the wrong sizes or moving bubble centres.
TEST(PointerDrawing, ExpandGrowsEachBubbleInFourTicks)
{
    PointerAnimation a;
    const PageRecord p = pointerPage(1, 4, 0, 2275, 1000);
    a.start(p);
    const float full0 = a.bubbles()[0].size;
    const float cx0 = a.bubbles()[0].centreX();
    a.tick(p);
    EXPECT_FLOAT_EQ(a.bubbles()[0].size, full0 * 2 / 5);
    EXPECT_TRUE(a.bubbles()[0].visible);
    EXPECT_FALSE(a.bubbles()[1].visible);
    a.tick(p);
    a.tick(p);
    a.tick(p);
    EXPECT_FLOAT_EQ(a.bubbles()[0].size, full0);
    EXPECT_FLOAT_EQ(a.bubbles()[0].centreX(), cx0);
    int t = 4;
    while (!a.pointerDrawn && t < 100) {
        a.tick(p);
        ++t;
    }
    // The last of five bubbles starts on tick 5 and is full on tick 8; tick 9 finds none growing.
    EXPECT_EQ(t, 9);
    for (int i = 0; i <= 4; ++i)
        EXPECT_EQ(a.bubbles()[size_t(i)].growStep, 5);
}

// Guards against flash runs of the wrong count or pace, and FinishedPointer raised too early or never.
TEST(PointerFlash, RunsAndFinishes)
{
    // No pointer, two flash runs: 1 tick to draw, 2 x 10 ticks of runs, 1 to find them done, then finished.
    PointerAnimation a;
    const PageRecord none = pointerPage(0, 0, 2, 0, 0);
    a.start(none);
    EXPECT_EQ(a.lastBubble, -1);
    EXPECT_EQ(ticksToFinish(a, none), 23);
    EXPECT_EQ(a.flashCycles, 2);
    EXPECT_TRUE(a.pointerFinished);
    EXPECT_EQ(visibleCount(a), 0);

    // Five bubbles, one run: after nine ticks without highlight it moves tail to tip, one bubble per tick.
    const PageRecord p = pointerPage(1, 0, 1, 2275, 1000);
    a.start(p);
    a.tick(p); // drawn
    for (int t = 0; t < 9; ++t) {
        a.tick(p);
        for (const auto &b : a.bubbles())
            EXPECT_EQ(b.color, p.pointerColor);
    }
    for (int i = 0; i <= 4; ++i) {
        a.tick(p);
        for (int j = 0; j <= 4; ++j)
            EXPECT_EQ(a.bubbles()[size_t(j)].color, j == i ? p.pointerFlashColor : p.pointerColor) << i << j;
    }
    a.tick(p); // off the tip: the run ends
    EXPECT_EQ(a.flashCycles, 1);
    EXPECT_EQ(a.bubbles()[4].color, p.pointerColor);
    EXPECT_FALSE(a.tick(p)); // finds the runs done
    EXPECT_TRUE(a.tick(p));

    // -1 flashes for ever; -2 not at all.
    const PageRecord endless = pointerPage(1, 0, -1, 2275, 1000);
    a.start(endless);
    EXPECT_EQ(ticksToFinish(a, endless, 500), -1);
    const PageRecord never = pointerPage(1, 0, -2, 2275, 1000);
    a.start(never);
    EXPECT_EQ(ticksToFinish(a, never), 3);
}
