/*
 * Draws come from a Mersenne Twister, seeded by the caller or shared by the whole process. Each
 * draw advances the generator without a lock, so threads sharing one must take turns.
 */
#include "engine/random.h"

#include <chrono>

namespace korvex {

TSeededRandom::TSeededRandom(std::seed_seq& seed) : generator_(seed) {}

TSeededRandom::TSeededRandom(std::uint32_t seed) : generator_(seed) {}

std::uint32_t TSeededRandom::below(std::uint32_t bound)
{
    // Without this, bound - 1 would wrap and draw from the full 32-bit range.
    if (bound == 0)
        return 0;
    // libstdc++ and libc++ both draw this without modulo bias.
    return std::uniform_int_distribution<std::uint32_t>(0, bound - 1)(generator_);
}

TRandom& default_random()
{
    static TSeededRandom random = [] {
        std::random_device device;
        const auto ticks = static_cast<std::uint64_t>(
            std::chrono::high_resolution_clock::now().time_since_epoch().count());
        // The seed sequence keeps 32 bits per entry, so the clock goes in as two halves.
        std::seed_seq seed{device(),
                           device(),
                           device(),
                           device(),
                           static_cast<std::uint32_t>(ticks),
                           static_cast<std::uint32_t>(ticks >> 32)};
        return TSeededRandom(seed);
    }();
    return random;
}

} // namespace korvex
