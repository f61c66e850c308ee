#include "fakes.h"

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

namespace korvex {
namespace {

// The statistical test draws from a seeded generator, so a failure replays
// exactly: KORVEX_TEST_SEED=<the seed it printed> ctest -R Random
std::uint32_t test_seed()
{
    const char* text = std::getenv("KORVEX_TEST_SEED");
    return text ? static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10)) : 20240611u;
}

TEST(Random, StaysBelowItsBound)
{
    TSeededRandom random(7);
    EXPECT_EQ(random.below(0), 0u);
    EXPECT_EQ(random.below(1), 0u);
    std::array<int, 100> seen{};
    for (int i = 0; i < 100000; ++i) {
        const std::uint32_t d = random.below(100);
        ASSERT_LT(d, 100u);
        ++seen[d];
    }
    for (int count : seen)
        EXPECT_GT(count, 0);
}

// Seeded once: one generator for the whole run, whose draws go on from one
// another. A generator seeded again before each draw from a clock repeats its
// draw within one tick of the clock; seeded from the same value it repeats
// for ever, which is what a fresh generator per draw shows here.
TEST(Random, SeededOnceForTheWholeRun)
{
    EXPECT_EQ(&default_random(), &default_random());

    std::set<std::uint32_t> one_generator;
    std::set<std::uint32_t> seeded_per_draw;
    TSeededRandom random(test_seed());
    for (int i = 0; i < 64; ++i) {
        one_generator.insert(random.below(1u << 31));
        seeded_per_draw.insert(TSeededRandom(test_seed()).below(1u << 31));
    }
    EXPECT_EQ(seeded_per_draw.size(), 1u);
    EXPECT_EQ(one_generator.size(), 64u);
}

// Through real presses, the share of risky successes matches the rate
// (within five standard deviations).
TEST(Random, PressesHonourTheRate)
{
    const std::uint32_t seed = test_seed();
    SCOPED_TRACE("KORVEX_TEST_SEED=" + std::to_string(seed));
    RecordProperty("seed", std::to_string(seed));
    TSeededRandom random(seed);

    TEnchantState state;
    state.safe_enchant = 0;
    state.max_enchant = 65535;
    state.opening_text_shown = false;
    DiscardingSink log;
    constexpr int presses = 200'000;
    constexpr double p = 0.67;
    for (int i = 0; i < presses; ++i) {
        enchant_press(state, log, random);
        state.enchant_level = 0; // every press risky, never at the maximum
    }

    const double rate = double(state.success_count) / presses;
    EXPECT_NEAR(rate, p, 5 * std::sqrt(p * (1 - p) / presses));
}

} // namespace
} // namespace korvex
