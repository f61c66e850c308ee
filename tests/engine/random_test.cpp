#include "fakes.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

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

// A session seed replays the session: the same seed and the same presses
// give the same log, line for line, and the same counters; another seed
// gives another session.
TEST(Random, TheSameSeedReplaysTheSameSession)
{
    const auto play = [](std::uint64_t seed) {
        TSeededRandom random = TSeededRandom::from_seed(seed);
        TEnchantState state;
        RecordingSink log;
        for (int i = 0; i < 2000; ++i)
            enchant_press(state, log, random);
        return std::make_pair(log.runs, state.success_count);
    };
    const auto first = play(0x0123456789abcdefULL);
    EXPECT_EQ(play(0x0123456789abcdefULL), first);
    EXPECT_NE(play(0x0123456789abcdeeULL).first, first.first);
    EXPECT_NE(play(0x1123456789abcdefULL).first, first.first); // the high half counts too
}

// Pinned draws: a seed written down today must replay in every later build
// and on every standard library, so the bounded draw is this program's own
// and these numbers may never change.
TEST(Random, ASeedsDrawsNeverChange)
{
    const std::pair<std::uint64_t, std::array<std::uint32_t, 10>> rows[] = {
        {0, {88, 60, 34, 15, 96, 12, 45, 97, 48, 92}},
        {18446744073709551615ULL, {37, 19, 89, 46, 79, 39, 66, 37, 23, 39}},
    };
    for (const auto& [seed, draws] : rows) {
        TSeededRandom random = TSeededRandom::from_seed(seed);
        for (const std::uint32_t draw : draws)
            EXPECT_EQ(random.below(100), draw) << seed;
    }
}

// The process's generator reports the seed it started from, and started
// again from a seed, it replays the same draws (a given seed before the first
// press, a replay afterwards).
TEST(Random, TheProcessGeneratorReportsAndReplaysItsSeed)
{
    EXPECT_NE(fresh_seed(), fresh_seed());
    const auto draws = [](TRandom& random) {
        std::vector<std::uint32_t> out;
        for (int i = 0; i < 32; ++i)
            out.push_back(random.below(100));
        return out;
    };
    seed_default_random(42);
    EXPECT_EQ(default_random_seed(), 42u);
    const auto first = draws(default_random());
    TSeededRandom same = TSeededRandom::from_seed(42);
    EXPECT_EQ(draws(same), first);
    seed_default_random(42);
    EXPECT_EQ(draws(default_random()), first);
}

TEST(Random, ReadsASeedAsWritten)
{
    const std::pair<const char*, std::optional<std::uint64_t>> rows[] = {
        {"0", 0},
        {"007", 7},
        {"18446744073709551615", 18446744073709551615ULL},
        {"18446744073709551616", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"-1", std::nullopt},
        {"+5", std::nullopt},
        {" 5", std::nullopt},
        {"12a", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const auto& [text, seed] : rows)
        EXPECT_EQ(read_seed(text), seed) << text;
}

} // namespace
} // namespace korvex
