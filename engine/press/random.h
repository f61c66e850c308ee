#pragma once
// The random source of the press. Injected, so that tests can script every
// draw and the program can use one well-seeded generator for its whole run.

#include <cstdint>
#include <optional>
#include <random>
#include <string_view>

namespace korvex {

class TRandom {
public:
    virtual ~TRandom() = default;
    // A whole number uniform over 0 .. bound-1 (0 when bound is 0).
    virtual std::uint32_t below(std::uint32_t bound) = 0;
};

// A Mersenne Twister with a draw free of modulo bias. Seeded once: seeding
// again before every draw would make presses within one clock tick (a held
// key) repeat the same outcome.
//
// The draw is this class's own rejection of the few top values that would
// bias the remainder, not std::uniform_int_distribution, whose algorithm
// differs between standard libraries: the Twister's output is fixed by the
// standard, so a session seed replays the same presses on every build.
class TSeededRandom final : public TRandom {
public:
    explicit TSeededRandom(std::seed_seq& seed);
    explicit TSeededRandom(std::uint32_t seed);
    // From a session seed: its two 32-bit halves, low first, through
    // std::seed_seq, so that every bit of it matters.
    static TSeededRandom from_seed(std::uint64_t seed);
    std::uint32_t below(std::uint32_t bound) override;

private:
    std::mt19937 generator_;
};

// A seed nobody chose: std::random_device mixed with a high-resolution
// clock (random_device may be deterministic on some platforms).
std::uint64_t fresh_seed();

// The process's generator. Seeded on first use from fresh_seed() unless
// seed_default_random came first.
TRandom& default_random();
// Starts the process's generator over from `seed`: before its first use this
// fixes the session's seed (a seed given at start-up), afterwards it replays
// the session from there.
void seed_default_random(std::uint64_t seed);
// The seed the process's generator last started from.
std::uint64_t default_random_seed();

// A seed as written by the user: decimal digits only, 0 to 2^64 - 1.
std::optional<std::uint64_t> read_seed(std::string_view text);

} // namespace korvex
