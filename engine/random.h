#pragma once
// The random source of the press. Injected, so that tests can script every
// draw and the program can use one well-seeded generator for its whole run.

#include <cstdint>
#include <random>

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
class TSeededRandom final : public TRandom {
public:
    explicit TSeededRandom(std::seed_seq& seed);
    explicit TSeededRandom(std::uint32_t seed);
    std::uint32_t below(std::uint32_t bound) override;

private:
    std::mt19937 generator_;
};

// The process's generator, seeded on first use from std::random_device mixed
// with a high-resolution clock (random_device may be deterministic on some
// platforms).
TRandom& default_random();

} // namespace korvex
