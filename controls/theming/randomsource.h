#pragma once

#include <QtGlobal>

namespace hv::controls {

// The program's one source of random draws that the theming control uses
// (wand particles, the colour cycle). Tests install a source of their own so
// that every draw is known.
class RandomSource
{
public:
    virtual ~RandomSource();
    // A uniform draw in [0, 1).
    virtual float draw() = 0;

    static RandomSource &program();
    // Installs a source (not owned); nullptr puts the program's own back.
    static void install(RandomSource *source);
};

// A seeded generator of its own, for drawings that must repeat exactly.
class SeededRandom : public RandomSource
{
public:
    explicit SeededRandom(float seed);
    float draw() override;

private:
    quint64 m_state;
};

} // namespace hv::controls
