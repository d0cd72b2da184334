/*
 * Runs the wand's particle engine: a pool of 21 slots, each holding a short-lived figure drawn on
 * a WandSurface. wandMove records the cursor and fills at most one free slot per tick; wandTick
 * erases each live figure, ages it by one and redraws it, then re-arms wandMove. A figure is
 * removed by drawing it a second time from the same state, either XOR-flipped or in the background
 * colour, so each erase must repeat exactly the drawing that made it. Around each figure the
 * surface's draw settings are switched to single-width pixel drawing and put back afterwards,
 * through one saved copy.
 */
#include "controls/theming/wand.h"

#include "controls/theming/randomsource.h"
#include "controls/theming/themingtypes.h"
#include "platform/gui/colors.h"

#include <cmath>

namespace hv::controls {

namespace {

constexpr quint32 Silver = 0xC0C0C0;
constexpr quint32 Grey = 0x808080;
constexpr quint32 White = 0xFFFFFF;

constexpr quint32 sixteenColors[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                       0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                       0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// Each call takes one value from the program's source, so adding or reordering draws shifts every
// later result.
float draw()
{
    return RandomSource::program().draw();
}

} // namespace

WandSurface::~WandSurface() = default;

Wand &Wand::current()
{
    // One pool, cursor and pair of flags per thread, shared by every control drawing on that
    // thread.
    thread_local Wand wand;
    return wand;
}

void Wand::reset()
{
    m_particles = {};
    m_cursor = {};
    // Not ready until the next tick, so a move right after reset creates nothing.
    m_readyForParticle = false;
    m_xorDrawing = false;
}

int Wand::liveCount() const
{
    int live = 0;
    for (const WandParticle &p : m_particles)
        live += p.isLive() ? 1 : 0;
    return live;
}

void Wand::wandMove(const std::shared_ptr<WandSurface> &target, float x, float y, qint32 style)
{
    m_cursor.target = target;
    m_cursor.x = x;
    m_cursor.y = y;
    m_cursor.style = style;
    // The cursor is always recorded, but style 0 never spawns. The ready flag, set only by
    // wandTick, limits creation to one particle per tick however many moves arrive.
    if (style == 0 || !m_readyForParticle)
        return;
    // free is overwritten on every dead slot, so slot 20 is tried first and slot 0 last.
    int free = -1;
    int live = 0;
    for (int slot = 0; slot < Slots; ++slot) {
        if (m_particles[size_t(slot)].isLive())
            ++live;
        else
            free = slot; // the highest free slot wins
    }
    if (free != -1) {
        // An atom spawns only while fewer than six particles of any style are live, and then on
        // about one move in two.
        if (style != hvWandAtom)
            createParticle(free);
        else if (live < 6 && chance(2))
            createParticle(free);
    }
    // Cleared even when no slot was free, so the next attempt waits for another tick.
    m_readyForParticle = false;
}

void Wand::wandTick()
{
    int live = 0;
    for (int slot = 0; slot < Slots; ++slot) {
        WandParticle &p = m_particles[size_t(slot)];
        if (!p.isLive())
            continue;
        ++live;
        saveDrawSettings(slot);
        // The erase comes before the decrement because star size and atom angle depend on life;
        // drawing at the new life would not cover the old figure.
        drawParticle(slot, true);
        --p.life;
        // A particle reaching life 0 is only erased, which frees its slot.
        if (p.isLive())
            drawParticle(slot, false);
        restoreDrawSettings(slot);
    }
    m_readyForParticle = true;
    // Idle spawning happens only when the pool is empty and the last move had a style.
    if (live != 0 || m_cursor.style == 0)
        return;
    if (!m_cursor.target || !m_cursor.target->answers())
        return;
    // Idle: now and then a particle at the last wand position.
    const qint32 style = m_cursor.style;
    const bool often = style == hvWandStars || style == hvWandAtom || style == hvWandStarburst;
    const bool seldom = style == hvWandRipples || style == hvWandLightning;
    // chance(10) succeeds when a draw falls below 0.1. The idle particle goes into slot 0, which
    // is free because nothing is live.
    if ((often && chance(10)) || (seldom && chance(40)))
        createParticle(0);
}

void Wand::eraseParticles()
{
    for (int slot = 0; slot < Slots; ++slot) {
        WandParticle &p = m_particles[size_t(slot)];
        if (!p.isLive())
            continue;
        saveDrawSettings(slot);
        drawParticle(slot, true);
        // Killed outright, without the tick's decrement; the slot is free for the next wandMove.
        p.life = 0;
        restoreDrawSettings(slot);
    }
}

void Wand::createParticle(int slot)
{
    WandParticle &p = m_particles[size_t(slot)];
    // Copies target, position and style from the last move, and with them the cursor's life,
    // colour and shapes.
    p = m_cursor;
    if (!p.target)
        return;
    // Positions come in the target's own units.
    if (p.target->drawSettings().scaleMode != DrawSettings::Pixels) {
        const QPointF pixels = p.target->toPixels(QPointF(p.x, p.y));
        p.x = float(pixels.x());
        p.y = float(pixels.y());
    }
    switch (p.style) {
    case hvWandStars:
        // Stars land within 20 pixels either way of the pointer.
        p.x = p.x + draw() * 40 - 20;
        p.y = p.y + draw() * 40 - 20;
        p.color = qint32(numberedColor(roundEven(draw() * 15)));
        p.life = p.lifetime = 6;
        break;
    case hvWandRipples:
        // Silver on darker backgrounds, grey on lighter ones. Silver itself has brightness 192, so
        // on a silver background the ripple is grey.
        p.color = qint32(colorBrightness(p.target->backColor()) < 192 ? Silver : Grey);
        p.life = p.lifetime = 40;
        break;
    case hvWandAtom:
        p.color = qint32(numberedColor(roundEven(draw() * 15)));
        p.life = p.lifetime = 20;
        // Orbit aspect is the cube of the draw plus 0.5: a draw of 0.5 gives 1.0, a circle, and 0
        // gives 0.125, a flat ellipse.
        p.shape1 = std::pow(double(draw()) + 0.5, 3.0);
        p.shape2 = draw() * 20 + 20;
        break;
    case hvWandStarburst:
        p.color = qint32(numberedColor(roundEven(draw() * 15)));
        p.life = p.lifetime = 20;
        break;
    case hvWandLightning:
        p.color = qint32(White);
        // One tick of life: drawn on creation, erased and freed by the next tick.
        p.life = p.lifetime = 1;
        p.shape1 = double(draw()) * TwoPi;
        // The bolt draws from a generator of its own seeded with this, so
        // the program's source goes on undisturbed.
        p.shape2 = draw();
        break;
    default:
        break;
    }
    // Drawn at once, so the first tick's erase has a figure to remove.
    saveDrawSettings(slot);
    drawParticle(slot, false);
    restoreDrawSettings(slot);
}

void Wand::saveDrawSettings(int slot)
{
    WandSurface *target = m_particles[size_t(slot)].target.get();
    if (!target)
        return;
    // A single m_saved serves all slots, so each save must be followed by its restore before the
    // next save, as every caller here does.
    m_saved = target->drawSettings();
    DrawSettings s = m_saved;
    s.drawStyle = 0;
    // The XOR pen is used when the wand is not coloured (see setWandColored).
    s.drawMode = m_xorDrawing ? DrawSettings::XorPen : DrawSettings::CopyPen;
    s.scaleMode = DrawSettings::Pixels;
    s.drawWidth = 1;
    target->setDrawSettings(s);
}

void Wand::restoreDrawSettings(int slot)
{
    if (WandSurface *target = m_particles[size_t(slot)].target.get())
        target->setDrawSettings(m_saved);
}

quint32 Wand::pickDrawColor(bool erase, quint32 color, quint32 backColor) const
{
    // With the XOR pen, drawing the same colour again flips the bits back; with the copy pen, the
    // erase paints the background colour instead.
    return !m_xorDrawing && erase ? backColor : color;
}

void Wand::drawParticle(int slot, bool erase)
{
    const WandParticle &p = m_particles[size_t(slot)];
    // Nothing is drawn once the surface stops answering, but ticks still age the particle.
    if (!p.target || !p.target->answers())
        return;
    WandSurface &t = *p.target;
    const quint32 back = t.backColor();
    const quint32 color = quint32(p.color);
    const QPointF centre(p.x, p.y);
    auto pen = [&](quint32 c) { return pickDrawColor(erase, c, back); };
    // Changes only the width. restoreDrawSettings puts the caller's settings back after the
    // particle is done.
    auto setWidth = [&](qint16 width) {
        DrawSettings s = t.drawSettings();
        s.drawWidth = width;
        t.setDrawSettings(s);
    };

    switch (p.style) {
    case hvWandStars: {
        // Size equals life: odd lives draw an X and even lives a plus, so the figure alternates as
        // it shrinks; life 6 is a 6-pixel plus, life 5 a 5-pixel X.
        const float size = p.life;
        const float half = size / 2;
        if (p.life % 2 != 0) {
            t.line({p.x - half, p.y - half}, {p.x - half + size, p.y - half + size}, pen(color));
            t.line({p.x + half, p.y - half}, {p.x + half - size, p.y - half + size}, pen(color));
        } else {
            t.line({p.x - half, p.y}, {p.x + half, p.y}, pen(color));
            t.line({p.x, p.y - half}, {p.x, p.y + half}, pen(color));
        }
        break;
    }
    case hvWandRipples: {
        const float fade = float(p.lifetime - p.life) / p.lifetime;
        // The radius (lifetime + 1 - life) * 2 grows from 2 at life 40 to 80 at life 1. Meanwhile
        // fade moves the colour toward the background, from 0 up to 39/40.
        t.ellipse(centre, (p.lifetime + 1 - p.life) * 2, 1.0, pen(blendColor(color, back, fade)));
        break;
    }
    case hvWandAtom: {
        const quint32 orbit = colorBrightness(back) > 192 ? Silver : Grey;
        const double aspect = p.shape1.value_or(1.0);
        const double radius = p.shape2.value_or(0.0f);
        setWidth(1);
        t.ellipse(centre, radius, aspect, pen(orbit));
        // The angle is life in radians wrapped to one turn; life 20 gives about 1.150. The wide
        // dot therefore steps round the orbit as life falls.
        const float angle = wrapAngle(p.life, float(TwoPi));
        setWidth(5);
        t.arc(centre, radius, aspect, angle, angle + 0.05, pen(color));
        break;
    }
    case hvWandStarburst: {
        const float fade = float(p.lifetime - p.life) / p.lifetime;
        const quint32 c = pen(blendColor(color, back, fade));
        // The outer radius grows from 6 at life 20 to 44 at life 1. Rays are 6 pixels long, so in
        // the first drawing they start at the centre.
        const float outer = (p.lifetime + 3 - p.life) * 2;
        const float inner = outer - 6;
        // Counted in single precision: exactly twenty rays.
        const float step = float(TwoPi / 20);
        for (float a = 0; a <= float(TwoPi); a += step)
            t.line({p.x + inner * std::sin(a), p.y + inner * std::cos(a)},
                   {p.x + outer * std::sin(a), p.y + outer * std::cos(a)}, c);
        break;
    }
    case hvWandLightning: {
        // The same seed makes the same bolt, so a second drawing removes it.
        SeededRandom random(p.shape2.value_or(0.0f));
        drawLightningBranch(p.x, p.y, float(p.shape1.value_or(0.0)), 1, color, t, random, erase);
        break;
    }
    default:
        break;
    }
}

void Wand::drawLightningBranch(float x, float y, float angle, int depth, quint32 color, WandSurface &target,
                               RandomSource &random, bool erase)
{
    // Depth d draws d segments, each continued at depth d + 1, and branching stops at 5. One bolt
    // is therefore 1 + 2 + 6 + 24 = 33 segments.
    if (depth >= 5)
        return;
    // Each call draws one length, which all of its segments share.
    const float length = random.draw() * 10 + 10;
    const quint32 c = pickDrawColor(erase, color, target.backColor());
    for (int i = 0; i < depth; ++i) {
        // Each segment turns by (draw - 0.5) * 3 radians from the direction it continues.
        const float a = wrapAngle(angle + (random.draw() - 0.5f) * 3, float(TwoPi));
        const float x2 = x + length * std::sin(a);
        const float y2 = y + length * std::cos(a);
        target.line({x, y}, {x2, y2}, c);
        drawLightningBranch(x2, y2, a, depth + 1, color, target, random, erase);
    }
}

bool Wand::chance(int oneIn)
{
    // oneIn of zero or less always succeeds; chance(2) needs a draw below 0.5.
    return oneIn <= 0 || draw() < 1.0f / float(oneIn);
}

float Wand::wrapAngle(float value, float modulus)
{
    const double v = value;
    const double m = modulus;
    // Computed in double; -1 with modulus 2π gives about 5.283. A result that rounds up to the
    // modulus in float becomes 0, keeping the range [0, modulus).
    const float wrapped = float(v - std::floor(v / m) * m);
    return wrapped >= modulus ? 0.0f : wrapped;
}

quint32 Wand::toRGBColor(qint64 color)
{
    const auto value = quint32(color);
    // System colours, which have the high bit set, are resolved to their current RGB through the
    // gui layer.
    if (value & gui::SystemColorFlag)
        return quint32(gui::storedFromColor(gui::colorFromStored(value)));
    return value;
}

Wand::Rgb Wand::splitColor(qint64 color)
{
    const quint32 c = toRGBColor(color);
    // Stored layout is 0x00BBGGRR, so 0x0000FF splits into red 255, green 0, blue 0.
    return {int(c & 0xFF), int((c / 256) & 0xFF), int((c / 65536) & 0xFF)};
}

qint16 Wand::colorBrightness(qint64 color)
{
    const Rgb c = splitColor(color);
    // Mean of the three channels, rounded; silver 0xC0C0C0 gives 192.
    return qint16(roundEven((c.red + c.green + c.blue) / 3.0));
}

quint32 Wand::blendColor(qint64 color1, qint64 color2, double fraction)
{
    const double f = fraction > 1 ? 1.0 : fraction < 0 ? 0.0 : fraction;
    const Rgb a = splitColor(color1);
    const Rgb b = splitColor(color2);
    // fraction is clamped to 0..1, and each channel moves from color1 toward color2. Red 200
    // toward 100 at 0.25 gives 175.
    auto mix = [f](int c1, int c2) { return quint32(roundEven((c2 - c1) * f + c1)); };
    return mix(a.red, b.red) | (mix(a.green, b.green) << 8) | (mix(a.blue, b.blue) << 16);
}

quint32 Wand::numberedColor(int number)
{
    // Numbers outside 0 to 15 are clamped to the nearest end.
    return sixteenColors[qBound(0, number, 15)];
}

} // namespace hv::controls
