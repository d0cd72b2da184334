/*
 * Supplies the uniform draws of the theming control: program() returns the installed source if one
 * is set, or else a shared source over Qt's global generator. SeededRandom gives a repeatable
 * sequence from a float seed, turning its top 32 bits into a draw.
 */
#include "controls/theming/randomsource.h"

#include <QRandomGenerator>

#include <cstring>

namespace hv::controls {

namespace {

// 24 random bits over 2^24: every value a float holds exactly, never 1.
float unitFrom(quint32 bits)
{
    // Uses the top 24 bits; 0xFFFFFFFF gives 16777215 / 16777216, the largest draw.
    return float(bits >> 8) * (1.0f / 16777216.0f);
}

class ProgramRandom : public RandomSource
{
public:
    float draw() override { return unitFrom(QRandomGenerator::global()->generate()); }
};

RandomSource *&installed()
{
    // Null until install is called, and again after install(nullptr).
    static RandomSource *source = nullptr;
    return source;
}

} // namespace

RandomSource::~RandomSource() = default;

RandomSource &RandomSource::program()
{
    static ProgramRandom own;
    RandomSource *source = installed();
    return source ? *source : own;
}

void RandomSource::install(RandomSource *source)
{
    installed() = source;
}

SeededRandom::SeededRandom(float seed)
{
    quint32 bits = 0;
    std::memcpy(&bits, &seed, sizeof bits);
    // The seed's bit pattern, not its value, sets the state, so two floats of equal value but
    // different bits start different sequences.
    m_state = 0x9E3779B97F4A7C15ull ^ bits;
}

float SeededRandom::draw()
{
    // splitmix64: small, fast, and the same on every machine.
    quint64 z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return unitFrom(quint32(z >> 32));
}

} // namespace hv::controls
