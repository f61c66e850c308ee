// The odds of a climb against an independent computation: a forward walk
// over the item's level, press by press, which knows nothing of the
// recurrence or the tail the engine uses.

#include "engine/odds/odds.h"
#include "level_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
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

// The references from +0 to the maximum.
Reference level_walk(int rate, int safe, int max, int presses)
{
    return korvex::level_walk(rate, safe, max, max, 0, presses);
}

long double chain_longer(int rate, int safe, int max, double presses)
{
    return korvex::chain_longer(rate, safe, max, 0, presses);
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
    const std::vector<long double> within = level_walk(rate, safe, max, presses).within;
    const TClimbOdds odds(settings(rate, safe, max));
    for (int k = 0; k <= presses; ++k)
        ASSERT_NEAR(odds.chance_within(k), within[static_cast<std::size_t>(k)], 1e-12) << k;

    // The first press whose chance reaches the one asked; where the chance
    // there is the one asked to within rounding (R 10, M 2 and 1 %), either.
    for (double chance : {1e-6, 0.01, 0.1, 0.3434, 0.5, 0.9, 0.99}) {
        const double k = odds.presses_for_chance(chance);
        if (!(k <= presses))
            continue;
        EXPECT_GE(within[static_cast<std::size_t>(k)], chance * (1 - 1e-15)) << chance;
        if (k > 0) {
            EXPECT_LT(within[static_cast<std::size_t>(k) - 1], chance * (1 + 1e-15)) << chance;
        }
    }

    // The mean from the distribution, where it has nearly all its mass.
    if (within.back() > 1 - 1e-13) {
        long double mean = 0;
        for (int k = 0; k < presses; ++k)
            mean += 1 - within[static_cast<std::size_t>(k)];
        EXPECT_NEAR(odds.expected_presses(), static_cast<double>(mean),
                    1e-9 * static_cast<double>(mean));
    }
}

TEST_P(AgainstLevelWalk, TheTailTakesOverWhereTheWalkStops)
{
    // A walk of 200 presses only, the rest from the geometric tail.
    const auto [rate, safe, max] = GetParam();
    constexpr int presses = 3000;
    const std::vector<long double> within = level_walk(rate, safe, max, presses).within;
    const TClimbOdds odds(TClimbParams::of(settings(rate, safe, max)), 200);
    // Where the staircase outlasts the walk too: counted attempt by attempt.
    for (int k = 0; k <= presses; k += 7)
        ASSERT_NEAR(odds.chance_within(k), within[static_cast<std::size_t>(k)], 1e-12) << k;
    for (double chance : {0.5, 0.9, 0.99, 0.999999}) {
        const auto first =
            std::find_if(within.begin(), within.end(), [&](long double w) { return w >= chance; });
        if (first != within.end()) {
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

// The curve against the long double walk press by press, in both of its
// precise forms; it never goes down (rounding at the walk's checkpoints
// once turned it down by a few ulps), and asking for any chance it shows
// gives back the first press where it shows it, in the class and in the
// free functions alike.
class Exactness : public testing::TestWithParam<Settings> {};

TEST_P(Exactness, TheCurveMatchesAndNeverGoesDown)
{
    const auto [rate, safe, max] = GetParam();
    constexpr int presses = 3000;
    const Reference reference = level_walk(rate, safe, max, presses);
    const TClimbOdds odds(settings(rate, safe, max));
    double before = 0;
    for (int k = 0; k <= presses; ++k) {
        const auto at = static_cast<std::size_t>(k);
        const double within = odds.chance_within(k);
        const auto longer = static_cast<double>(reference.longer[at]);
        ASSERT_NEAR(within, static_cast<double>(reference.within[at]), 1e-12) << k;
        // Relative where the walk goes (to a chance of going on of 2^-53),
        // a fair estimate past it.
        ASSERT_NEAR(odds.chance_longer(k), longer, (longer > 0x1p-53 ? 1e-9 : 0.1) * longer) << k;
        ASSERT_GE(within, before) << k;
        before = within;
    }
}

TEST_P(Exactness, AskingForAChanceShownGivesItsFirstPress)
{
    const auto [rate, safe, max] = GetParam();
    constexpr int presses = 3000;
    const TClimbOdds odds(settings(rate, safe, max));
    std::vector<double> within;
    for (int k = 0; k <= presses; ++k)
        within.push_back(odds.chance_within(k));
    for (int k = 0; k <= presses; ++k) {
        const double chance = within[static_cast<std::size_t>(k)];
        const auto first = std::find(within.begin(), within.end(), chance) - within.begin();
        ASSERT_EQ(odds.presses_for_chance(chance), first) << k << " " << chance;
        if (k % 97 == 0) {
            ASSERT_EQ(presses_for_chance(settings(rate, safe, max), chance), first) << k;
        }
    }
}

// Chances not on the curve, near 0 and near 1: the answer's chance reaches
// the one asked and the press before it does not, both in the odds' own
// figures and against the chain raised to that power.
TEST_P(Exactness, PressesForAnyChanceAreTheFirstToReachIt)
{
    const auto [rate, safe, max] = GetParam();
    const TClimbOdds odds(settings(rate, safe, max));
    if (!odds.reachable() || odds.certain())
        return;
    for (double chance : {1e-300, 1e-4, 0.0001000000000000001, 0.3, 0.5, 0.9, 0.999999, 1 - 1e-9,
                          1 - 1e-12, 1 - 1e-15, std::nextafter(1.0, 0.0)}) {
        SCOPED_TRACE(testing::Message() << "chance " << chance);
        const double k = odds.presses_for_chance(chance);
        ASSERT_LT(k, 1e12);
        EXPECT_GE(odds.chance_within(k), chance);
        EXPECT_LT(odds.chance_within(k - 1), chance);
        EXPECT_EQ(presses_for_chance(settings(rate, safe, max), chance), k);
        if (chance < 0.5 || chance > 1 - 1e-13)
            continue; // past what a chance of going on of 1e-9 relative error can place
        const long double missing = 1 - static_cast<long double>(chance);
        EXPECT_LE(chain_longer(rate, safe, max, k), missing * (1 + 1e-9L));
        EXPECT_GE(chain_longer(rate, safe, max, k - 1), missing * (1 - 1e-9L));
    }
}

INSTANTIATE_TEST_SUITE_P(SmallClimbs, Exactness,
                         testing::Values(Settings{1, 0, 2}, Settings{67, 1, 7}, Settings{5, 0, 5},
                                         Settings{67, 3, 8}, Settings{50, 0, 3}, Settings{90, 2, 9},
                                         Settings{99, 0, 12}, Settings{30, 5, 7},
                                         Settings{60, 40, 43}, Settings{67, 4, 5},
                                         Settings{20, 0, 6}, Settings{95, 0, 2}, Settings{99, 1, 3},
                                         Settings{67, 3, 3}, Settings{0, 5, 5}));

TEST(ClimbOdds, TheRoundTripsThatWentWrong)
{
    const TEnchantState r1 = settings(1, 0, 2);
    const TClimbOdds odds(r1);
    EXPECT_EQ(odds.presses_for_chance(odds.chance_within(4)), 4);
    EXPECT_GE(odds.chance_within(presses_for_chance(r1, 0.0001000000000000001)),
              0.0001000000000000001);
    EXPECT_EQ(odds.presses_for_chance(odds.chance_within(10100)), 10100);
    EXPECT_EQ(presses_for_chance(r1, odds.chance_within(10100)), 10100);

    // Near 1 the chance no longer levels off short of it: the exact answer,
    // from the chain's 93,072,840th power, and not "never".
    const TEnchantState r5 = settings(5, 0, 5);
    const double k = presses_for_chance(r5, 1 - 1e-12);
    EXPECT_EQ(k, 93'072'840);
    const long double missing = 1 - static_cast<long double>(1 - 1e-12);
    EXPECT_LE(chain_longer(5, 0, 5, k), missing);
    EXPECT_GT(chain_longer(5, 0, 5, k - 1), missing);
}

// What no caller should pass still gets an answer that says so, at once.
TEST(ClimbOdds, BadInput)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const TClimbParams params{67, 3, 8};
    const TClimbOdds odds(params);
    EXPECT_TRUE(std::isnan(odds.chance_within(nan)));
    EXPECT_TRUE(std::isnan(odds.chance_longer(nan)));
    EXPECT_TRUE(std::isnan(odds.presses_for_chance(nan)));
    EXPECT_EQ(odds.chance_within(-inf), 0);
    EXPECT_EQ(odds.chance_within(-5), 0);
    EXPECT_EQ(odds.chance_within(inf), 1);
    EXPECT_EQ(odds.chance_longer(inf), 0);
    EXPECT_LT(odds.chance_within(1e300), 1); // a risky step is never certain
    EXPECT_EQ(odds.presses_for_chance(-inf), 0);
    EXPECT_EQ(odds.presses_for_chance(inf), inf);
    EXPECT_EQ(odds.presses_for_chance(1), inf);
    EXPECT_LT(odds.presses_for_chance(odds.chance_within(1e300)), 1e4);

    // One NaN among the arguments of a batch leaves the others' answers as
    // they are alone.
    const std::vector<double> presses{9, 11, nan, 10};
    const std::vector<double> within = odds.chances_within(presses);
    const std::vector<double> chances{0.9, nan, 0.5, 0.99};
    const std::vector<double> ks = odds.presses_for_chances(chances);
    for (std::size_t i : {0, 1, 3}) {
        EXPECT_EQ(within[i], odds.chance_within(presses[i])) << presses[i];
        EXPECT_GT(within[i], 0) << presses[i];
        EXPECT_EQ(ks[i == 1 ? 2 : i], odds.presses_for_chance(chances[i == 1 ? 2 : i]));
    }
    EXPECT_TRUE(std::isnan(within[2]));
    EXPECT_TRUE(std::isnan(ks[1]));
    EXPECT_TRUE(std::isnan(TClimbOdds(params, chances).presses_for_chance(nan)));

    // Any walk horizon: cut to what a walk can do, never an abort or a
    // reservation of gigabytes.
    for (double horizon : {inf, 1e300, 0x1p63, 1e12}) {
        const TClimbOdds walked(params, horizon);
        EXPECT_NEAR(walked.chance_within(20), 0.3434, 5e-5) << horizon;
        EXPECT_EQ(walked.presses_for_chance(0.99), 173) << horizon;
    }
    for (double horizon : {nan, -inf, -1.0, 0.0}) { // the shortest walk, the tail for the rest
        const TClimbOdds walked(params, horizon);
        EXPECT_LE(walked.chance_within(20), walked.chance_within(21)) << horizon;
        EXPECT_LT(walked.presses_for_chance(0.99), 1000) << horizon;
    }
}

// The walk the odds window keeps for the climb in progress: one press at a
// time, back to the start when a new climb begins, and every answer the
// odds' own to the last bit.
TEST(ClimbOdds, AWalkThatFollowsThePresses)
{
    for (const TClimbParams params :
         {TClimbParams{67, 3, 8}, TClimbParams{1, 0, 2}, TClimbParams{50, 300, 310},
          TClimbParams{67, 4, 5}, TClimbParams{100, 0, 9}}) {
        const TClimbOdds odds(params, 2000);
        TClimbWalk walk(odds);
        for (double k : {0.0, 1.0, 7.0, 8.0, 9.0, 255.0, 256.0, 257.0, 300.0, 1999.0, 2000.0,
                         2001.0, 5000.0, 3.0, 8.0, 611.0, 612.0}) {
            ASSERT_EQ(walk.chance_longer(k), odds.chance_longer(k)) << k;
            ASSERT_EQ(walk.chance_within(k), odds.chance_within(k)) << k;
        }
        for (double k = 9; k < 600; ++k)
            ASSERT_EQ(walk.chance_longer(k), odds.chance_longer(k)) << k;
    }
}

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

} // namespace
} // namespace korvex
