#include "controls/theming/tests/recordingsurface.h"
#include "controls/theming/themingtypes.h"
#include "controls/theming/wand.h"
#include "controls/theming/wandoverlay.h"

#include <QApplication>
#include <QImage>
#include <QLineF>
#include <QPalette>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>

using namespace hv::controls;
using hv::controls::test::RecordingSurface;
using hv::controls::test::ScriptedRandom;

namespace {

class WandTest : public ::testing::Test
{
protected:
    void SetUp() override { Wand::current().reset(); }
    void TearDown() override { Wand::current().reset(); }

    Wand &wand = Wand::current();
    std::shared_ptr<RecordingSurface> surface = std::make_shared<RecordingSurface>();
};

} // namespace

// Guards against colour arithmetic that splits, averages, blends or rounds wrongly.
TEST_F(WandTest, ColourArithmeticOverATableOfColours)
{
    struct Split
    {
        qint64 color;
        int r, g, b;
        qint16 brightness;
    } splits[] = {
        {0x0080FF, 255, 128, 0, 128}, {0xFFFFFF, 255, 255, 255, 255}, {0x000000, 0, 0, 0, 0},
        {0x010203, 3, 2, 1, 2},       {0x808080, 128, 128, 128, 128}, {0x0000FE, 254, 0, 0, 85},
    };
    for (const Split &s : splits) {
        const Wand::Rgb c = Wand::splitColor(s.color);
        EXPECT_EQ(c.red, s.r) << std::hex << s.color;
        EXPECT_EQ(c.green, s.g) << std::hex << s.color;
        EXPECT_EQ(c.blue, s.b) << std::hex << s.color;
        EXPECT_EQ(Wand::colorBrightness(s.color), s.brightness) << std::hex << s.color;
    }
    // A system colour is the desktop's current colour for it.
    const QColor window = QApplication::palette().color(QPalette::Active, QPalette::Base);
    EXPECT_EQ(Wand::colorBrightness(0x80000005),
              qint16(std::nearbyint((window.red() + window.green() + window.blue()) / 3.0)));
    const QColor face = QApplication::palette().color(QPalette::Active, QPalette::Button);
    EXPECT_EQ(Wand::toRGBColor(0x8000000F), quint32(face.red() | face.green() << 8 | face.blue() << 16));
    EXPECT_EQ(Wand::toRGBColor(0x123456), 0x123456u);

    struct Blend
    {
        qint64 a, b;
        double f;
        quint32 result;
    } blends[] = {
        {0x000000, 0xFFFFFF, 0.5, 0x808080},  // 127.5 to the even 128
        {0x000000, 0xFFFFFF, 2, 0xFFFFFF},    // clamped to the second colour
        {0x000000, 0xFFFFFF, -1, 0x000000},   // clamped to the first
        {0x0000FF, 0xFF0000, 0.25, 0x4000BF}, // red 191.25, blue 63.75
        {0x808080, 0xFFFFFF, 0.025, 0x838383},
    };
    for (const Blend &b : blends)
        EXPECT_EQ(Wand::blendColor(b.a, b.b, b.f), b.result) << b.f;

    EXPECT_EQ(Wand::numberedColor(0), 0x000000u);
    EXPECT_EQ(Wand::numberedColor(7), 0xC0C0C0u);
    EXPECT_EQ(Wand::numberedColor(12), 0x0000FFu);
    EXPECT_EQ(Wand::numberedColor(15), 0xFFFFFFu);
    EXPECT_FLOAT_EQ(Wand::wrapAngle(7, float(Wand::TwoPi)), 7 - float(Wand::TwoPi));
    EXPECT_FLOAT_EQ(Wand::wrapAngle(-1, float(Wand::TwoPi)), float(Wand::TwoPi) - 1);
    EXPECT_FLOAT_EQ(Wand::wrapAngle(3, float(Wand::TwoPi)), 3);
}

// Guards against a star of the wrong size, shape, place or colour, or one that outlives six ticks.
TEST_F(WandTest, AStarTwinklesAndShrinksOverSixTicks)
{
    ScriptedRandom random({0.5f});
    wand.wandTick();
    wand.wandMove(surface, 1500, 3000, hvWandStars); // twips: (100, 200) pixels
    const WandParticle &star = wand.particle(20);    // the highest free slot
    ASSERT_TRUE(star.isLive());
    EXPECT_FLOAT_EQ(star.x, 100);
    EXPECT_FLOAT_EQ(star.y, 200);
    EXPECT_EQ(star.color, 0x808080); // colour 7.5 rounds to the even 8
    EXPECT_EQ(star.lifetime, 6);
    EXPECT_EQ(surface->texts(), QStringList({"line 97,200-103,200 808080 w1 m13", "line 100,197-100,203 808080 w1 m13"}));
    EXPECT_EQ(surface->settings, DrawSettings()) << "the target's settings are put back";

    // Each tick removes the star as drawn and draws it one pixel smaller: ×, +, ×, +, ×.
    for (int size = 5; size >= 1; --size) {
        const qsizetype before = surface->figures.size();
        wand.wandTick();
        ASSERT_EQ(surface->figures.size(), before + 4) << size;
        EXPECT_EQ(surface->figures[before].color, 0xFFFFFFu) << "removed in the background colour";
        const QLineF first(surface->figures[before + 2].a, surface->figures[before + 2].b);
        if (size % 2) {
            EXPECT_DOUBLE_EQ(first.dx(), size) << "a cross";
            EXPECT_DOUBLE_EQ(first.dy(), size);
        } else {
            EXPECT_DOUBLE_EQ(first.dx(), size) << "a plus";
            EXPECT_DOUBLE_EQ(first.dy(), 0);
        }
    }
    const qsizetype before = surface->figures.size();
    wand.wandTick();
    EXPECT_EQ(surface->figures.size(), before + 2) << "the last tick only removes";
    EXPECT_FALSE(star.isLive());
    EXPECT_EQ(wand.liveCount(), 0);
}

// Guards against ripples, atoms and starbursts drawn with the wrong geometry, colours or pen widths.
TEST_F(WandTest, RipplesAtomsAndStarburstsHaveTheirShapes)
{
    ScriptedRandom random({0.5f});
    wand.wandTick();
    wand.wandMove(surface, 0, 0, hvWandRipples);
    // On a white surface a ripple is grey; it grows by 2 pixels a tick, fading to white.
    EXPECT_EQ(surface->texts(), QStringList({"ellipse 0,0 r2 a1 808080 w1"}));
    wand.wandTick();
    EXPECT_EQ(surface->texts(1), QStringList({"ellipse 0,0 r2 a1 ffffff w1", "ellipse 0,0 r4 a1 838383 w1"}));
    EXPECT_EQ(wand.particle(20).lifetime, 40);
    wand.eraseParticles();
    EXPECT_EQ(wand.liveCount(), 0);

    surface->figures.clear();
    surface->back = 0x000000; // on black the ripple is silver
    wand.wandTick();
    wand.wandMove(surface, 15, 15, hvWandRipples);
    EXPECT_EQ(surface->figures.at(0).color, 0xC0C0C0u);
    wand.eraseParticles();

    surface->figures.clear();
    surface->back = 0xFFFFFF;
    random.set({0.4f}); // chance(2) passes; shape (0.9)^3, orbit 28 pixels, colour 6
    wand.wandTick();
    wand.wandMove(surface, 0, 0, hvWandAtom);
    const WandParticle &atom = wand.particle(20);
    EXPECT_EQ(atom.lifetime, 20);
    EXPECT_NEAR(*atom.shape1, std::pow(0.9, 3), 1e-6);
    EXPECT_FLOAT_EQ(*atom.shape2, 28);
    const float angle = Wand::wrapAngle(20, float(Wand::TwoPi));
    ASSERT_EQ(surface->figures.size(), 2);
    EXPECT_EQ(surface->figures[0].text(), "ellipse 0,0 r28 a0.7 c0c0c0 w1") << "silver orbit on white";
    EXPECT_EQ(surface->figures[1].kind, RecordingSurface::Figure::Arc);
    EXPECT_NEAR(surface->figures[1].start, angle, 1e-6);
    EXPECT_NEAR(surface->figures[1].end - surface->figures[1].start, 0.05, 1e-6);
    EXPECT_EQ(surface->figures[1].pen.drawWidth, 5) << "the electron is a thick dot";
    EXPECT_EQ(surface->figures[1].color, 0x008080u);
    wand.eraseParticles();

    surface->figures.clear();
    random.set({0.5f});
    wand.wandTick();
    wand.wandMove(surface, 0, 0, hvWandStarburst);
    ASSERT_EQ(surface->figures.size(), 20) << "twenty rays";
    EXPECT_EQ(surface->figures[0].text(), "line 0,0-0,6 808080 w1 m13");
    EXPECT_EQ(surface->figures[5].text(), "line 0,0-6,0 808080 w1 m13") << "a quarter turn on";
    wand.wandTick(); // radius 8, inner 2
    EXPECT_NEAR(QLineF(surface->figures[40].a, surface->figures[40].b).length(), 6, 1e-4);
    EXPECT_NEAR(surface->figures[40].b.y(), 8, 1e-4);
}

// Guards against more than one particle per tick, more than 21 live, or more than six atoms.
TEST_F(WandTest, ThePoolLimitsWhatMovementCreates)
{
    ScriptedRandom random({0.4f});
    wand.wandMove(surface, 10, 10, hvWandRipples);
    EXPECT_EQ(wand.liveCount(), 0) << "nothing before the first tick";
    for (int i = 1; i <= 30; ++i) {
        wand.wandTick();
        wand.wandMove(surface, 10 * i, 10, hvWandRipples);
        wand.wandMove(surface, 10 * i + 5, 10, hvWandRipples); // a second move in the same tick
        EXPECT_EQ(wand.liveCount(), std::min(i, 21)) << i;
    }
    wand.eraseParticles();
    EXPECT_EQ(wand.liveCount(), 0);

    int most = 0;
    for (int i = 1; i <= 30; ++i) {
        wand.wandTick();
        wand.wandMove(surface, 10 * i, 10, hvWandAtom);
        most = std::max(most, wand.liveCount());
    }
    EXPECT_EQ(most, 6);
    wand.eraseParticles();

    // Style 0 creates nothing, but what is live still ages out.
    wand.wandTick();
    wand.wandMove(surface, 0, 0, hvWandStars);
    ASSERT_EQ(wand.liveCount(), 1);
    for (int i = 0; i < 6; ++i) {
        wand.wandTick();
        wand.wandMove(surface, i, i, WandNone);
    }
    EXPECT_EQ(wand.liveCount(), 0);
    wand.wandTick();
    EXPECT_EQ(wand.liveCount(), 0) << "no idle particle without a style";
}

// Guards against idle particles at the wrong odds, the wrong place, or on a target that has gone.
TEST_F(WandTest, IdleParticlesAppearAtTheLastPosition)
{
    struct Case
    {
        qint16 style;
        float draw;
        bool created;
    } cases[] = {
        {hvWandStars, 0.05f, true},      {hvWandStars, 0.1f, false},      {hvWandStarburst, 0.09f, true},
        {hvWandRipples, 0.05f, false},   {hvWandRipples, 0.02f, true},    {hvWandLightning, 0.024f, true},
        {hvWandLightning, 0.03f, false},
    };
    for (const Case &c : cases) {
        wand.reset();
        ScriptedRandom random({c.draw});
        wand.wandMove(surface, 300, 600, c.style); // before any tick: only the position
        wand.wandTick();
        EXPECT_EQ(wand.particle(0).isLive(), c.created) << c.style << " " << c.draw;
        if (c.created && c.style == hvWandRipples) {
            EXPECT_FLOAT_EQ(wand.particle(0).x, 20);
            EXPECT_FLOAT_EQ(wand.particle(0).y, 40);
        }
    }
    wand.reset();
    ScriptedRandom random({0.0f});
    wand.wandMove(surface, 300, 600, hvWandStars);
    surface->alive = false;
    wand.wandTick();
    EXPECT_EQ(wand.liveCount(), 0) << "a target that has gone gets no idle particle";
}

// Guards against a bolt that does not redraw exactly (so is never removed) or that disturbs the program's draws.
TEST_F(WandTest, LightningRedrawsIdenticallyFromItsSeed)
{
    ScriptedRandom random({0.5f, 0.25f});
    wand.setWandColored(false); // XOR pen
    wand.wandTick();
    wand.wandMove(surface, 1500, 1500, hvWandLightning);
    EXPECT_EQ(random.taken, 2u) << "angle and seed only";
    const WandParticle &bolt = wand.particle(20);
    EXPECT_NEAR(*bolt.shape1, 0.5 * Wand::TwoPi, 1e-6);
    EXPECT_FLOAT_EQ(*bolt.shape2, 0.25f);
    ASSERT_EQ(surface->figures.size(), 33) << "1 + 2 + 6 + 24 segments";
    EXPECT_EQ(surface->figures[0].a, QPointF(100, 100));
    for (const auto &f : surface->figures) {
        const double length = QLineF(f.a, f.b).length();
        EXPECT_GE(length, 10 - 1e-3);
        EXPECT_LT(length, 20 + 1e-3);
        EXPECT_EQ(f.color, 0xFFFFFFu);
        EXPECT_EQ(f.pen.drawMode, DrawSettings::XorPen);
    }
    wand.wandTick(); // removes it: the same 33 segments again
    ASSERT_EQ(surface->figures.size(), 66);
    EXPECT_EQ(surface->texts(0, 33), surface->texts(33, 33));
    EXPECT_EQ(random.taken, 2u) << "the redraw takes nothing from the program's source";
    EXPECT_EQ(wand.liveCount(), 0) << "a bolt shows for one tick";

    // Another seed makes another bolt.
    const QStringList first = surface->texts(0, 33);
    random.set({0.5f, 0.75f});
    surface->figures.clear();
    wand.wandTick();
    wand.wandMove(surface, 1500, 1500, hvWandLightning);
    ASSERT_EQ(surface->figures.size(), 33);
    EXPECT_NE(surface->texts(), first);
}

// Guards against an overlay that keeps a trace of a particle after it is removed, in either pen.
TEST_F(WandTest, TheOverlayIsBlankAgainAfterRemoval)
{
    QWidget form;
    form.resize(240, 180);
    ScriptedRandom random({0.5f, 0.3f, 0.8f});
    const auto target = WandOverlay::surfaceFor(&form);
    ASSERT_EQ(target, WandOverlay::surfaceFor(&form)) << "one overlay per widget";
    WandOverlay *overlay = WandOverlay::overlayOf(&form);
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->size(), form.size());

    wand.setWandColored(false);
    wand.wandTick();
    wand.wandMove(target, 1800, 1350, hvWandLightning);
    EXPECT_FALSE(overlay->isBlank());
    // A white XOR pen flips every bit of the background it crosses.
    const QImage shown = overlay->composed(QColor(0x10, 0x20, 0x40));
    int flipped = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (qAlpha(shown.pixel(x, y))) {
                EXPECT_EQ(shown.pixel(x, y) & 0xFFFFFF, 0xEFDFBFu) << x << "," << y;
                ++flipped;
            }
    EXPECT_GT(flipped, 100);
    wand.wandTick();
    EXPECT_TRUE(overlay->isBlank()) << "XOR twice restores";

    random.set({0.3f}); // atoms pass their chance

    for (qint16 style : {hvWandStars, hvWandRipples, hvWandAtom, hvWandStarburst}) {
        for (bool colored : {false, true}) {
            wand.setWandColored(colored);
            wand.wandTick();
            wand.wandMove(target, 1800, 1350, style);
            EXPECT_FALSE(overlay->isBlank()) << style;
            for (int i = 0; i < 3; ++i)
                wand.wandTick();
            wand.eraseParticles();
            EXPECT_TRUE(overlay->isBlank()) << style << (colored ? " colored" : " xor");
        }
    }

    // A widget that goes away leaves the pool drawing nothing.
    {
        auto *box = new QWidget(&form);
        box->resize(50, 50);
        wand.wandTick();
        wand.wandMove(WandOverlay::surfaceFor(box), 100, 100, hvWandStars);
        delete box;
    }
    EXPECT_NO_THROW(wand.wandTick());
}
