/*
 * Produces the random draws and manages the seeds behind them. One generator serves the whole
 * process, built on first use from a fresh seed and stored beside the seed it last started from.
 * Reseeding replaces both together, so the reported seed matches the generator's starting point.
 */
#include "engine/press/random.h"

#include <chrono>
#include <limits>

namespace korvex {

TSeededRandom::TSeededRandom(std::seed_seq& seed) : generator_(seed) {}

TSeededRandom::TSeededRandom(std::uint32_t seed) : generator_(seed) {}

TSeededRandom TSeededRandom::from_seed(std::uint64_t seed)
{
    std::seed_seq sequence{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32)};
    return TSeededRandom(sequence);
}

std::uint32_t TSeededRandom::below(std::uint32_t bound)
{
    if (bound == 0)
        return 0;
    // 2^32 mod bound values at the bottom would make the low remainders one
    // draw more likely; drawing again past them leaves whole cycles only.
    const std::uint32_t skip = (0u - bound) % bound;
    for (;;) {
        const auto value = static_cast<std::uint32_t>(generator_());
        if (value >= skip)
            return value % bound;
    }
}

std::uint64_t fresh_seed()
{
    std::random_device device;
    const auto ticks = static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
    std::seed_seq mix{device(),
                      device(),
                      device(),
                      device(),
                      static_cast<std::uint32_t>(ticks),
                      static_cast<std::uint32_t>(ticks >> 32)};
    std::uint32_t halves[2];
    mix.generate(halves, halves + 2);
    return std::uint64_t{halves[0]} | (std::uint64_t{halves[1]} << 32);
}

namespace {

struct TProcessRandom {
    std::uint64_t seed;
    TSeededRandom random;

    explicit TProcessRandom(std::uint64_t s) : seed(s), random(TSeededRandom::from_seed(s)) {}
};

TProcessRandom& process_random()
{
    static TProcessRandom process(fresh_seed());
    return process;
}

} // namespace

TRandom& default_random() { return process_random().random; }

void seed_default_random(std::uint64_t seed)
{
    TProcessRandom& process = process_random();
    process.seed = seed;
    // Assigned in place, so references already handed out by default_random continue with the new
    // sequence.
    process.random = TSeededRandom::from_seed(seed);
}

std::uint64_t default_random_seed() { return process_random().seed; }

std::optional<std::uint64_t> read_seed(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    constexpr auto most = std::numeric_limits<std::uint64_t>::max();
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tested before multiplying, since unsigned overflow would wrap silently. After
        // 1844674407370955161, a digit of 5 gives exactly 2^64 - 1 and passes, while 6 lowers the
        // limit to 1844674407370955160 and is refused.
        if (value > (most - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

} // namespace korvex
