/*
 * Lays a pointer out as up to 20 squares running from tail to tip, then steps its drawing and
 * flashing one tick at a time. start() must run for each page before tick(): it resets the public
 * progress fields and places the bubbles. tick() then goes through the drawing stage (stepDrawing,
 * using revealNextBubble or growBubbles by effect), then the flashing stage, and finally reports
 * completion. The progress sits in public fields, so the caller can read it between ticks.
 */
#include "controls/tutor/pointeranimation.h"

#include <cmath>

namespace hv::controls {

void PointerAnimation::placePointerTail(PageRecord &p)
{
    const float mx = (p.pageX1 + p.pageX2) / 2;
    const float my = (p.pageY1 + p.pageY2) / 2;
    float x = p.pointerStartX, y = p.pointerStartY;
    switch (p.pointer) {
    // The numbers lay the tail on the page rectangle: 1 to 3 along the top edge left to right, 4
    // and 6 at the side midpoints, 7 to 9 along the bottom; 0 puts it at the control's origin.
    case 0: x = 0; y = 0; break;
    case 1: x = p.pageX1; y = p.pageY1; break;
    case 2: x = mx; y = p.pageY1; break;
    case 3: x = p.pageX2; y = p.pageY1; break;
    case 4: x = p.pageX1; y = my; break;
    case 6: x = p.pageX2; y = my; break;
    case 7: x = p.pageX1; y = p.pageY2; break;
    case 8: x = mx; y = p.pageY2; break;
    case 9: x = p.pageX2; y = p.pageY2; break;
    default: break;
    }
    p.pointerStartX = x;
    p.pointerStartY = y;
}

QList<int> PointerAnimation::drawingOrder()
{
    QList<int> order{0};
    for (int i = MaxBubble; i >= 1; --i)
        order << i;
    return order;
}

void PointerAnimation::start(const PageRecord &page)
{
    bubblesShown = 0;
    growingBubble = -1;
    pointerDrawn = flashDone = pointerFinished = playDone = false;
    flashCycles = 0;
    // Starting at -10 gives each flash sweep a pause, because flash() counts up through the
    // negatives without colouring anything.
    flashIndex = -10;
    layoutBubbles(page);
}

void PointerAnimation::placeSquare(Bubble &b, float cx, float cy, float side)
{
    b.left = cx - side / 2;
    b.top = cy - side / 2;
    b.size = side;
}

void PointerAnimation::layoutBubbles(const PageRecord &p)
{
    float stepX = 0, stepY = 0, sizeStep = 0, size = 0, x = 0, y = 0;
    if (p.pointer == 0) {
        lastBubble = -1;
    } else {
        const double dx = double(p.pointerX) - p.pointerStartX;
        const double dy = double(p.pointerY) - p.pointerStartY;
        const double length = std::sqrt(dx * dx + dy * dy);
        // This gives roughly one bubble per 1.25 pointer sizes, held to 2..19. Example: a length
        // of 1000 twips with size 100 gives raw 8, so bubbles 0 to 8 are used, each step is an
        // eighth of the way, and the last lands on the tip.
        const double raw = length * 0.8 / p.pointerSize;
        // A size of 0 cannot divide the length: the shortest pointer then.
        double n = std::isfinite(raw) ? std::nearbyint(std::min(raw, double(MaxBubble))) : 0;
        if (n > MaxBubble)
            n = MaxBubble;
        if (n < 2)
            n = 2;
        lastBubble = int(n);
        stepX = float(dx / n);
        stepY = float(dy / n);
        sizeStep = float(p.pointerSize * 0.5 / n);
        // Sizes shrink from 1.5 to 1.0 pointer sizes: with size 100 and n 8, the tail bubble is
        // 150 and each one is 6.25 smaller, down to 100 at the tip.
        size = p.pointerSize * 1.5f;
        x = p.pointerStartX;
        y = p.pointerStartY;
    }
    // Every slot is hidden and recoloured, including those past lastBubble, which keep their old
    // squares; the drawing and flashing code only touches indexes up to lastBubble.
    for (int i = 0; i <= MaxBubble; ++i) {
        Bubble &b = m_bubbles[size_t(i)];
        b.visible = false;
        b.color = p.pointerColor;
        if (i <= lastBubble) {
            placeSquare(b, x, y, size);
            x += stepX;
            y += stepY;
            size -= sizeStep;
        }
    }
}

bool PointerAnimation::tick(const PageRecord &page)
{
    if (!pointerDrawn) {
        stepDrawing(page);
    } else if (flashDone) {
        pointerFinished = true;
        return true;
    } else {
        flash(page);
    }
    return false;
}

void PointerAnimation::stepDrawing(const PageRecord &p)
{
    // Only pointer type 0 leaves lastBubble at -1, so it has no bubbles and counts as drawn at
    // once.
    if (lastBubble < 0) {
        pointerDrawn = true;
        return;
    }
    if (bubblesShown <= lastBubble) {
        switch (p.pointerEffect) {
        case 0:
            for (int i = 0; i <= lastBubble; ++i)
                m_bubbles[size_t(i)].visible = true;
            pointerDrawn = true;
            break;
        case 1:
        case 2:
        case 3:
            // Effects 1, 2 and 3 show one bubble every 5, 3 and 1 ticks.
            if (revealNextBubble(p.pointerEffect == 1 ? 4 : p.pointerEffect == 2 ? 2 : 0))
                ++bubblesShown;
            break;
        case 4:
            growBubbles();
            ++bubblesShown;
            break;
        default:
            break; // an unknown effect never finishes
        }
        return;
    }
    // Effects other than 4 spend one more tick here before flashing. The expand effect keeps
    // calling growBubbles on the last bubbles until each one reaches full size.
    if (p.pointerEffect != 4) {
        pointerDrawn = true;
    } else {
        bubblesShown = lastBubble;
        growBubbles();
    }
}

bool PointerAnimation::revealNextBubble(int delay)
{
    // Counts idle ticks up to delay and reveals on the next call, so a delay d shows a bubble
    // every d + 1 ticks.
    if (m_revealTicks != delay) {
        ++m_revealTicks;
        return false;
    }
    m_bubbles[size_t(bubblesShown)].visible = true;
    m_revealTicks = 0;
    return true;
}

void PointerAnimation::growBubbles()
{
    if (bubblesShown < 0)
        return;
    // A newly reached bubble restarts at a fifth of its size around its own centre. The loop below
    // grows it in the same call, so it first appears at two fifths.
    if (growingBubble != bubblesShown) {
        growingBubble = bubblesShown;
        Bubble &b = m_bubbles[size_t(bubblesShown)];
        b.growStep = 1;
        const float unit = b.size / 5;
        placeSquare(b, b.centreX(), b.centreY(), unit);
        b.visible = true;
    }
    bool growing = false;
    for (int i = 0; i <= bubblesShown && i <= MaxBubble; ++i) {
        Bubble &b = m_bubbles[size_t(i)];
        if (b.growStep == 5)
            continue;
        const int step = b.growStep < 1 ? 1 : b.growStep;
        // size / step recovers the fifth, so each call moves a bubble from k to k + 1 fifths: a
        // 100-twip bubble shows 40, 60, 80, then 100, after which step 5 stops it.
        const float unit = b.size / float(step);
        b.growStep = step + 1;
        placeSquare(b, b.centreX(), b.centreY(), float(b.growStep) * unit);
        growing = true;
    }
    if (!growing)
        pointerDrawn = true;
}

void PointerAnimation::flash(const PageRecord &p)
{
    flashDone = true;
    if (p.pointerFlash == 0)
        return;
    // A negative count resets flashCycles to -2 on every call, so a count of -1 never finishes
    // flashing.
    if (p.pointerFlash < 0)
        flashCycles = -2;
    // Each tick puts the previous bubble back to pointerColor and paints the next one in the flash
    // colour. With lastBubble 5 a cycle lasts 16 ticks: nine dark, six sweeping, one wrapping.
    if (flashCycles < p.pointerFlash) {
        flashDone = false;
        if (flashIndex >= 0 && flashIndex <= MaxBubble)
            m_bubbles[size_t(flashIndex)].color = p.pointerColor;
        ++flashIndex;
        if (flashIndex > lastBubble) {
            flashIndex = -10;
            ++flashCycles;
        }
        if (flashIndex >= 0)
            m_bubbles[size_t(flashIndex)].color = p.pointerFlashColor;
    }
}

} // namespace hv::controls
