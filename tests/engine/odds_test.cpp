// The odds of a climb against an independent computation: a forward walk
// over the item's level, press by press, which knows nothing of the
// recurrence or the tail the engine uses.

#include "engine/odds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace korvex {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

TEnchantState settings(int rate, int safe, int max)
{
    TEnchantState state;
    state.enchant_rate = static_cast<std::uint8_t>(rate);
    state.safe_enchant = static_cast<std::uint16_t>(safe);
    state.max_enchant = static_cast<std::uint16_t>(max);
    return state;
}

// P(T <= k) for k = 0 .. presses: the chance of every level after each
// press, with a climb's end kept apart.
std::vector<double> level_walk(int rate, int safe, int max, int presses)
{
    const double p = rate / 100.0;
    std::vector<double> at(static_cast<std::size_t>(max) + 1, 0.0);
    at[0] = 1;
    std::vector<double> within{max == 0 ? 1.0 : 0.0};
    double done = within.front();
    for (int k = 1; k <= presses; ++k) {
        std::vector<double> next(at.size(), 0.0);
        for (int level = 0; level < max; ++level) {
            const double win = level < safe ? 1.0 : p;
            next[static_cast<std::size_t>(level) + 1] += at[static_cast<std::size_t>(level)] * win;
            next[0] += at[static_cast<std::size_t>(level)] * (1 - win);
        }
        if (max > 0) {
            done += next[static_cast<std::size_t>(max)];
            next[static_cast<std::size_t>(max)] = 0;
        }
        at = next;
        within.push_back(done);
    }
    return within;
}

struct Settings {
    int rate, safe, max;
};

void PrintTo(const Settings& s, std::ostream* os)
{
    *os << "R" << s.rate << " S" << s.safe << " M" << s.max;
}

class AgainstLevelWalk : public testing::TestWithParam<Settings> {};

TEST_P(AgainstLevelWalk, EveryChanceAndPercentileMatches)
{
    const auto [rate, safe, max] = GetParam();
    constexpr int presses = 3000;
    const std::vector<double> within = level_walk(rate, safe, max, presses);
    const TClimbOdds odds(settings(rate, safe, max));
    for (int k = 0; k <= presses; ++k)
        ASSERT_NEAR(odds.chance_within(k), within[static_cast<std::size_t>(k)], 1e-12) << k;
    EXPECT_EQ(odds.chance_within(-5), 0.0);

    for (double chance : {1e-6, 0.01, 0.1, 0.3434, 0.5, 0.9, 0.99}) {
        const auto first =
            std::find_if(within.begin(), within.end(), [&](double w) { return w >= chance; });
        if (first == within.end())
            continue;
        EXPECT_EQ(odds.presses_for_chance(chance), first - within.begin()) << chance;
    }

    // The mean from the distribution, where it has nearly all its mass.
    if (within.back() > 1 - 1e-13) {
        double mean = 0;
        for (int k = 0; k < presses; ++k)
            mean += 1 - within[static_cast<std::size_t>(k)];
        EXPECT_NEAR(odds.expected_presses(), mean, 1e-9 * mean);
    }
}

TEST_P(AgainstLevelWalk, TheTailTakesOverWhereTheWalkStops)
{
    // A walk of 200 presses only, the rest from the geometric tail.
    const auto [rate, safe, max] = GetParam();
    constexpr int presses = 3000;
    const std::vector<double> within = level_walk(rate, safe, max, presses);
    const TClimbOdds odds(TClimbParams::of(settings(rate, safe, max)), 200);
    // Off by at most half a cycle's success where the staircase outlasts it.
    const double q = std::pow(rate / 100.0, max - safe);
    const double tolerance = odds.tail_settled() ? 1e-9 : q / 2 + 1e-9;
    for (int k = 0; k <= presses; k += 7)
        ASSERT_NEAR(odds.chance_within(k), within[static_cast<std::size_t>(k)], tolerance) << k;
    for (double chance : {0.5, 0.9, 0.99, 0.999999}) {
        const auto first =
            std::find_if(within.begin(), within.end(), [&](double w) { return w >= chance; });
        if (first != within.end() && odds.tail_settled()) {
            EXPECT_EQ(odds.presses_for_chance(chance), first - within.begin()) << chance;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SmallClimbs, AgainstLevelWalk,
                         testing::Values(Settings{67, 3, 8}, Settings{50, 0, 3}, Settings{10, 0, 2},
                                         Settings{90, 2, 9}, Settings{99, 0, 12}, Settings{1, 0, 2},
                                         Settings{30, 5, 7}, Settings{67, 4, 5}, Settings{67, 0, 1},
                                         Settings{60, 40, 43}, Settings{67, 3, 3},
                                         Settings{0, 5, 5}, Settings{100, 2, 9},
                                         Settings{50, 0, 0}));

TEST(ClimbOdds, TheWorkedExample)
{
    const TEnchantState state = settings(67, 3, 8);
    EXPECT_NEAR(expected_presses(state), 41.634469138, 1e-8);
    EXPECT_EQ(presses_for_chance(state, 0.5), 30);
    EXPECT_EQ(presses_for_chance(state, 0.9), 89);
    EXPECT_EQ(presses_for_chance(state, 0.99), 173);
    EXPECT_NEAR(chance_within(state, 20), 0.3434, 5e-5);
    EXPECT_NEAR(expected_presses(settings(50, 0, 3)), 14, 1e-12);
}

TEST(ClimbOdds, AMillionPressesAtFortyRiskySteps)
{
    EXPECT_NEAR(chance_within(settings(67, 0, 40), 1e6), 0.035777, 5e-7);
}

TEST(ClimbOdds, RowsWithoutChance)
{
    struct Row {
        int rate, safe, max;
        double mean, within_at_max, within_before;
    };
    for (const Row& row : {Row{67, 5, 5, 5, 1, 0},     // all safe
                           Row{100, 0, 9, 9, 1, 0},    // never fails
                           Row{67, 0, 0, 0, 1, 0},     // nothing to climb
                           Row{0, 3, 8, inf, 0, 0}}) { // never gets there
        const TEnchantState state = settings(row.rate, row.safe, row.max);
        SCOPED_TRACE(testing::Message() << "R" << row.rate << " S" << row.safe << " M" << row.max);
        EXPECT_EQ(expected_presses(state), row.mean);
        EXPECT_EQ(chance_within(state, row.max), row.within_at_max);
        EXPECT_EQ(chance_within(state, row.max - 1), row.within_before);
        EXPECT_EQ(chance_within(state, 1e15), row.within_at_max);
        EXPECT_EQ(presses_for_chance(state, 0), 0);
        EXPECT_EQ(presses_for_chance(state, 0.5), row.mean);
        EXPECT_EQ(presses_for_chance(state, 1), row.mean);
    }
    EXPECT_EQ(expected_presses_log10(settings(0, 3, 8)), inf);
    EXPECT_EQ(presses_for_chance(settings(67, 3, 8), 1), inf);
    EXPECT_EQ(presses_for_chance(settings(67, 3, 8), 1.5), inf);
}

// At the largest settings the mean is far past a double, yet its logarithm,
// small chances and the percentiles where they fit still come out.
TEST(ClimbOdds, TheLargestSettings)
{
    const TEnchantState r90 = settings(90, 0, 65535);
    EXPECT_EQ(expected_presses(r90), inf);
    // log10((0.9^-65535 - 1) / 0.1)
    EXPECT_NEAR(expected_presses_log10(r90), 65535 * -std::log10(0.9) + 1, 1e-9);
    EXPECT_EQ(chance_within(r90, 1e15), 0.0);
    EXPECT_EQ(presses_for_chance(r90, 0.5), inf);

    // R 99: E = (0.99^-65535 - 1) / 0.01, about 10^288; P(T <= K) ~ K / E.
    const TEnchantState r99 = settings(99, 0, 65535);
    const double mean = std::expm1(-65535 * std::log(0.99)) / 0.01;
    EXPECT_NEAR(expected_presses(r99), mean, 1e-10 * mean);
    EXPECT_NEAR(chance_within(r99, 1e15) * mean / (1e15 - 65535), 1, 1e-6);
    EXPECT_NEAR(presses_for_chance(r99, 0.5) / (mean * std::log(2.0)), 1, 1e-9);
    const TClimbOdds odds(r99);
    EXPECT_TRUE(odds.tail_settled());
    EXPECT_NEAR(odds.chance_longer(presses_for_chance(r99, 0.99)), 0.01, 1e-9);

    // Every R: finite logarithm, percentiles in order.
    for (int rate = 1; rate <= 99; rate += 7) {
        const TClimbOdds each(settings(rate, 100, 65535));
        EXPECT_TRUE(std::isfinite(each.expected_presses_log10())) << rate;
        EXPECT_LE(each.presses_for_chance(0.5), each.presses_for_chance(0.9)) << rate;
    }
}

// A mean of two million presses: the full walk and a short one with its tail
// agree far out.
TEST(ClimbOdds, ShortAndLongWalksAgree)
{
    const TClimbParams params{50, 0, 20};
    const TClimbOdds full(params), short_walk(params, 100'000);
    ASSERT_TRUE(short_walk.tail_settled());
    for (double k : {2e5, 1e6, 3e6, 3.9e6})
        EXPECT_NEAR(short_walk.chance_within(k), full.chance_within(k), 1e-10) << k;
    for (double c : {0.5, 0.9, 0.99})
        EXPECT_EQ(short_walk.presses_for_chance(c), full.presses_for_chance(c)) << c;
}

TEST(ClimbOdds, BatchesAnswerLikeSingleQueries)
{
    const TClimbOdds odds(TClimbParams{67, 3, 16});
    const std::vector<double> presses{5000, 10, 1e15, 16, 300, 1e7};
    const std::vector<double> within = odds.chances_within(presses);
    for (std::size_t i = 0; i < presses.size(); ++i)
        EXPECT_EQ(within[i], odds.chance_within(presses[i])) << presses[i];
    const std::vector<double> chances{0.99, 0.5, 0.9, 0};
    const std::vector<double> ks = odds.presses_for_chances(chances);
    // Noted during construction instead of walked for.
    const TClimbOdds noted(TClimbParams{67, 3, 16}, chances);
    for (std::size_t i = 0; i < chances.size(); ++i) {
        EXPECT_EQ(ks[i], odds.presses_for_chance(chances[i])) << chances[i];
        EXPECT_EQ(noted.presses_for_chance(chances[i]), ks[i]) << chances[i];
    }
}

TEST(OddsText, Presses)
{
    struct Row {
        double value;
        const char16_t* text;
    };
    for (const Row& row :
         {Row{41.634, u"41.6"}, Row{30, u"30"}, Row{0, u"0"}, Row{9'999'999, u"9999999"},
          Row{1e7, u"\u2248 1.0 \u00d7 10^7"}, Row{3.2e45, u"\u2248 3.2 \u00d7 10^45"},
          Row{9.96e9, u"\u2248 1.0 \u00d7 10^10"}, Row{inf, u"never"}})
        EXPECT_EQ(format_presses(row.value), row.text) << row.value;
    EXPECT_EQ(format_presses_log10(2996.3), u"\u2248 2.0 \u00d7 10^2996");
    EXPECT_EQ(format_presses_log10(inf), u"never");
}

TEST(OddsText, Percent)
{
    struct Row {
        double chance;
        const char16_t* text;
    };
    for (const Row& row :
         {Row{0.3434, u"34.34 %"}, Row{0, u"0 %"}, Row{1, u"100 %"}, Row{1e-7, u"< 0.01 %"},
          Row{0.99999, u"> 99.99 %"}, Row{0.5, u"50.00 %"}})
        EXPECT_EQ(format_percent(row.chance), row.text) << row.chance;
}

} // namespace
} // namespace korvex
