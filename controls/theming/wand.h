#pragma once

#include "controls/theming/wandsurface.h"

#include <QtGlobal>

#include <array>
#include <memory>
#include <optional>

namespace hv::controls {

class RandomSource;

// One short-lived figure of the wand.
struct WandParticle
{
    std::shared_ptr<WandSurface> target;
    qint16 life = 0; // ticks left; live while at least 1
    qint16 lifetime = 0;
    float x = 0; // centre, pixels
    float y = 0;
    qint32 color = 0; // RGB
    qint32 style = 0; // hvWandStyle
    std::optional<double> shape1; // atom: aspect of the orbit; lightning: start angle
    std::optional<float> shape2;  // atom: orbit radius; lightning: the bolt's seed

    bool isLive() const { return life >= 1; }
};

// The wand's particle pool and its drawing, shared by every theming control
// of one thread: mouse movement (wandMove) creates at most one particle per
// tick, the tick ages and redraws them. A figure is removed by drawing it
// again: with the XOR pen, or in the surface's background colour.
class Wand
{
public:
    static constexpr int Slots = 21;
    static constexpr double TwoPi = 6.28318530717958;

    // This thread's engine.
    static Wand &current();

    void setWandColored(bool wandColored) { m_xorDrawing = !wandColored; }
    void wandMove(const std::shared_ptr<WandSurface> &target, float x, float y, qint32 style);
    void wandTick();
    void eraseParticles();

    const WandParticle &particle(int slot) const { return m_particles.at(size_t(slot)); }
    const WandParticle &cursor() const { return m_cursor; }
    int liveCount() const;
    bool readyForParticle() const { return m_readyForParticle; }
    bool xorDrawing() const { return m_xorDrawing; }
    // Back to a fresh engine: every slot dead, nothing remembered.
    void reset();

    // Colour arithmetic over stored colours.
    static quint32 toRGBColor(qint64 color);
    struct Rgb
    {
        int red, green, blue;
    };
    static Rgb splitColor(qint64 color);
    static qint16 colorBrightness(qint64 color);
    static quint32 blendColor(qint64 color1, qint64 color2, double fraction);
    // The colour numbered 0 to 15 of the classic sixteen.
    static quint32 numberedColor(int number);
    static float wrapAngle(float value, float modulus);

private:
    void createParticle(int slot);
    void drawParticle(int slot, bool erase);
    void drawLightningBranch(float x, float y, float angle, int depth, quint32 color, WandSurface &target,
                             RandomSource &random, bool erase);
    void saveDrawSettings(int slot);
    void restoreDrawSettings(int slot);
    quint32 pickDrawColor(bool erase, quint32 color, quint32 backColor) const;
    static bool chance(int oneIn);

    std::array<WandParticle, Slots> m_particles;
    WandParticle m_cursor;
    bool m_readyForParticle = false;
    bool m_xorDrawing = false;
    DrawSettings m_saved;
};

} // namespace hv::controls
