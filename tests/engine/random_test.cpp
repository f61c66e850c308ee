#include "fakes.h"

#include <cmath>

namespace korvex {
namespace {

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

// The process's generator through real presses: the observed rate matches
// the setting, and an outcome says nothing about the next one (a generator
// re-seeded from a clock on every draw fails the second check).
TEST(Random, DefaultGeneratorHonoursTheRateWithoutMemory)
{
    TEnchantState state;
    state.safe_enchant = 0;
    state.max_enchant = 65535;
    state.opening_text_shown = false;
    DiscardingSink log;
    constexpr int presses = 3'000'000;
    constexpr double p = 0.67;

    long after_success = 0, success_after_success = 0;
    long after_failure = 0, success_after_failure = 0;
    bool last = false;
    for (int i = 0; i < presses; ++i) {
        const int before = state.success_count;
        enchant_press(state, log, default_random());
        const bool now = state.success_count != before;
        if (i > 0) {
            (last ? after_success : after_failure) += 1;
            (last ? success_after_success : success_after_failure) += now;
        }
        last = now;
    }

    const double rate = double(state.success_count) / presses;
    EXPECT_NEAR(rate, p, 5 * std::sqrt(p * (1 - p) / presses));

    const double given_success = double(success_after_success) / after_success;
    const double given_failure = double(success_after_failure) / after_failure;
    const double spread = std::sqrt(p * (1 - p) * (1.0 / after_success + 1.0 / after_failure));
    EXPECT_NEAR(given_success, given_failure, 5 * spread);
}

} // namespace
} // namespace korvex
