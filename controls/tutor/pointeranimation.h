#pragma once

#include "controls/tutor/storyboard.h"

#include <QList>

#include <array>

namespace hv::controls {

// The pointer of a tutorial page: a row of bubbles from the page's border
// (the tail) to the tip, revealed bubble by bubble, then flashed, one step
// per tick of the control's 100 ms timer. Measures are twips of the control.
class PointerAnimation
{
public:
    static constexpr int MaxBubble = 19;

    struct Bubble
    {
        float left = 0, top = 0, size = 0; // a square; the bubble is its circle
        bool visible = false;
        quint32 color = 0xC0FFFF;
        int growStep = 0; // the expand effect's stage, 1 to 5
        float centreX() const { return left + size / 2; }
        float centreY() const { return top + size / 2; }
    };

    // Sets the pointer's tail from its type and the page rectangle; types 5
    // and above 9 leave it where it was.
    static void placePointerTail(PageRecord &page);

    // Starts drawing the page's pointer from the first bubble.
    void start(const PageRecord &page);
    // One step; true when the pointer is drawn and flashed, which is when the
    // control raises FinishedPointer.
    bool tick(const PageRecord &page);

    const std::array<Bubble, MaxBubble + 1> &bubbles() const { return m_bubbles; }
    // Back to front: bubble 0 lies behind the others, then 19 down to 1.
    static QList<int> drawingOrder();

    int lastBubble = -1;
    int bubblesShown = 0;
    int growingBubble = -1;
    bool pointerDrawn = false;
    int flashIndex = -10;
    int flashCycles = 0;
    bool flashDone = false;
    bool pointerFinished = false;
    double playSeconds = 0; // counted by the control's automatic play
    bool playDone = false;

private:
    void layoutBubbles(const PageRecord &page);
    void stepDrawing(const PageRecord &page);
    bool revealNextBubble(int delay);
    void growBubbles();
    void flash(const PageRecord &page);
    void placeSquare(Bubble &b, float cx, float cy, float side);

    std::array<Bubble, MaxBubble + 1> m_bubbles{};
    int m_revealTicks = 0; // not reset by a new page
};

} // namespace hv::controls
