// Plans (any target, any start, prices, two plans raced) against an
// independent computation: a forward walk over the item's level, press by
// press, from the start level, in long double; the race against a plain
// double sum over both distributions.

#include "engine/odds/odds.h"
#include "level_reference.h"
#include "plans.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace korvex {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

struct Settings {
    int rate, safe, max;
};

void PrintTo(const Settings& s, std::ostream* os)
{
    *os << "R" << s.rate << " S" << s.safe << " M" << s.max;
}

class PlanAgainstLevelWalk : public testing::TestWithParam<Settings> {};

// Every target and every start: the curve, the percentiles and the mean.
TEST_P(PlanAgainstLevelWalk, EveryTargetAndStart)
{
    const auto [rate, safe, max] = GetParam();
    constexpr int presses = 2000;
    for (int target = 1; target <= max; ++target) {
        for (int start = 0; start <= target; ++start) {
            SCOPED_TRACE(testing::Message() << "to +" << target << " from +" << start);
            const Reference reference = level_walk(rate, safe, max, target, start, presses);
            const TPlanOdds odds(plan(rate, safe, max, target, start));
            ASSERT_TRUE(odds.valid());
            std::vector<double> ks;
            for (int k = 0; k <= presses; ++k)
                ks.push_back(k);
            const std::vector<double> within = odds.chances_within(ks);
            double before = 0;
            for (int k = 0; k <= presses; ++k) {
                const auto at = static_cast<std::size_t>(k);
                ASSERT_NEAR(within[at], static_cast<double>(reference.within[at]), 1e-12) << k;
                ASSERT_GE(within[at], before) << k;
                before = within[at];
            }
            EXPECT_EQ(odds.chance_within(presses / 2), within[presses / 2]);
            for (double chance : {1e-6, 0.1, 0.5, 0.9, 0.99}) {
                const double k = odds.presses_for_chance(chance);
                if (!(k <= presses))
                    continue;
                EXPECT_GE(within[static_cast<std::size_t>(k)], chance) << chance;
                if (k > 0) {
                    EXPECT_LT(within[static_cast<std::size_t>(k) - 1], chance) << chance;
                }
            }
            if (reference.longer.back() < 1e-14L) {
                long double mean = 0;
                for (long double longer : reference.longer)
                    mean += longer;
                EXPECT_NEAR(odds.expected_presses(), static_cast<double>(mean),
                            1e-9 * static_cast<double>(mean) + 1e-12);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SmallClimbs, PlanAgainstLevelWalk,
                         testing::Values(Settings{67, 3, 8}, Settings{50, 0, 3}, Settings{10, 0, 2},
                                         Settings{90, 2, 9}, Settings{30, 5, 7}, Settings{67, 4, 5},
                                         Settings{100, 2, 6}, Settings{0, 3, 5},
                                         Settings{95, 0, 12}));

// Long climbs from a start above +0, far past the plan's walk where the
// chance is still small: its precision kept in relative terms, and the
// presses for a small chance still its exact inverse.
TEST(PlanTail, SmallChancesFarPastTheWalk)
{
    struct Row {
        int rate, safe, max, start;
    };
    constexpr int presses = 1'000'000;
    for (const Row& row : {Row{50, 0, 40, 20}, Row{20, 2, 12, 7}, Row{80, 5, 60, 30}}) {
        SCOPED_TRACE(testing::Message() << "R" << row.rate << " S" << row.safe << " M" << row.max
                                        << " from +" << row.start);
        const TPlanOdds odds(plan(row.rate, row.safe, row.max, 0, row.start));
        const Reference reference =
            level_walk(row.rate, row.safe, row.max, row.max, row.start, presses);
        ASSERT_LT(odds.climb().walk_end(), 1000);
        for (int k : {2'000, 30'000, 400'000, presses}) {
            const auto want = static_cast<double>(reference.within[static_cast<std::size_t>(k)]);
            ASSERT_LT(want, 0.5);
            EXPECT_NEAR(odds.chance_within(k), want, 1e-9 * want) << k;
        }
        const double chance = 0.5 * static_cast<double>(reference.within.back());
        const double k = odds.presses_for_chance(chance);
        ASSERT_LE(k, presses);
        EXPECT_GE(odds.chance_within(k), chance);
        EXPECT_LT(odds.chance_within(k - 1), chance);
        EXPECT_NEAR(k,
                    static_cast<double>(
                        std::lower_bound(reference.within.begin(), reference.within.end(), chance) -
                        reference.within.begin()),
                    1);
    }
}

// The brute-force race: P(A = t) from each curve, every pair of presses
// summed in double.
TRace brute_race(const TClimbPlan& a, const TClimbPlan& b, int presses)
{
    auto masses = [&](const TClimbPlan& plan) {
        const int top = plan.target == 0 ? plan.params.max : plan.target;
        const Reference reference = level_walk(plan.params.rate, plan.params.safe, plan.params.max,
                                               top, plan.start, presses);
        std::vector<double> out;
        long double before = 0;
        for (long double within : reference.within) {
            out.push_back(static_cast<double>(within - before));
            before = within;
        }
        return out;
    };
    const std::vector<double> ma = masses(a);
    const std::vector<double> mb = masses(b);
    TRace out;
    for (std::size_t i = 0; i < ma.size(); ++i)
        for (std::size_t j = 0; j < mb.size(); ++j)
            (i < j ? out.a_first : i > j ? out.b_first : out.same) += ma[i] * mb[j];
    return out;
}

TEST(PlanRace, AgainstTheBruteForceSum)
{
    const TClimbPlan plans[] = {plan(67, 3, 8),       plan(50, 0, 3),       plan(90, 2, 9, 6, 2),
                                plan(30, 5, 7, 7, 6), plan(67, 4, 5, 0, 5), plan(80, 0, 4, 3)};
    for (const TClimbPlan& a : plans) {
        for (const TClimbPlan& b : plans) {
            const TRace want = brute_race(a, b, 1500);
            const TRace got = race(a, b);
            EXPECT_NEAR(got.a_first, want.a_first, 1e-9);
            EXPECT_NEAR(got.b_first, want.b_first, 1e-9);
            EXPECT_NEAR(got.same, want.same, 1e-9);
        }
    }
}

// Nearly every failed attempt the same length: the distribution keeps a
// stair per attempt far past the walk. From any start, far out, against
// the chain; and the rows that once read wrong, against a walk of a
// hundred million presses.
TEST(PlanStaircase, FarOutFromAnyStart)
{
    for (int start : {0, 5, 21, 22}) {
        const TPlanOdds odds(plan(1, 20, 23, 0, start));
        for (double k : {2e6, 7.3e6, 3e7, 1.2e8}) {
            const auto want = static_cast<double>(chain_longer(1, 20, 23, start, k));
            EXPECT_NEAR(odds.chance_longer(k), want, 1e-9 * want) << start << " " << k;
            EXPECT_NEAR(odds.chance_within(k), 1 - want, 1e-12) << start << " " << k;
        }
    }
}

struct StairRow {
    int rate, safe, max;
    double chance, presses;
};

void PrintTo(const StairRow& row, std::ostream* os)
{
    *os << "R" << row.rate << " S" << row.safe << " M" << row.max << " " << row.chance;
}

class StairRows : public testing::TestWithParam<StairRow> {};

TEST_P(StairRows, PercentilesOnTheStairs)
{
    const StairRow row = GetParam();
    const TClimbPlan stairs = plan(row.rate, row.safe, row.max);
    EXPECT_EQ(presses_for_chance(stairs, row.chance), row.presses);
    const TPlanOdds odds(stairs);
    EXPECT_GE(odds.chance_within(row.presses), row.chance);
    EXPECT_LT(odds.chance_within(row.presses - 1), row.chance);
}

INSTANTIATE_TEST_SUITE_P(Rows, StairRows,
                         testing::Values(StairRow{1, 1000, 1002, 0.99999, 115'240'265},
                                         StairRow{50, 1000, 1010, 0.999999, 14'168'998},
                                         StairRow{50, 65533, 65535, 0.99, 1'114'080}));

// Percentiles past the walk: where the climb counts attempts, on sharp
// stairs, on stairs that are about to go (a chance spans tens of them) and
// past them, from a start level; where its tail is geometric from there,
// with many risky steps left. Each the first press whose chance reaches
// the one asked.
TEST(PlanOdds, EveryPercentilePastTheWalkIsTheFirstPressToReachIt)
{
    const TClimbPlan plans[] = {
        plan(1, 1000, 1002),        plan(50, 1000, 1010, 0, 1005),    plan(2, 34871, 34877),
        plan(19, 5816, 5826, 0, 3), plan(99, 65000, 65535, 0, 65100), plan(60, 1000, 1030, 0, 1010),
        plan(60, 10, 45, 0, 30),    plan(80, 30, 100, 0, 70),         plan(70, 100, 140, 0, 120)};
    for (const TClimbPlan& far : plans) {
        const TPlanOdds odds(far);
        for (double chance : {1e-6, 0.01, 0.3, 0.5, 0.9, 0.99, 0.999999, 1 - 1e-12}) {
            const double k = odds.presses_for_chance(chance);
            if (!(k > odds.climb().walk_end() && k < 0x1p53))
                continue; // within the walk, or where k - 1 is no other double
            SCOPED_TRACE(testing::Message()
                         << "R" << int{far.params.rate} << " S" << far.params.safe << " from +"
                         << far.start << ", chance " << chance);
            EXPECT_GE(odds.chance_within(k), chance);
            EXPECT_LT(odds.chance_within(k - 1), chance);
        }
    }
}

// Every bad input in one table: a plan that makes no sense answers NaN, a
// question outside the range its documented value, never a crash or a
// hang.
TEST(PlanOdds, BadInput)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const TClimbPlan good = plan(67, 3, 8, 6, 2);
    for (const TClimbPlan& bad : {plan(67, 3, 8, 9), plan(67, 3, 8, 5, 6), plan(67, 3, 8, 0, 9)}) {
        const TPlanOdds odds(bad);
        EXPECT_FALSE(odds.valid());
        EXPECT_FALSE(odds.reachable());
        EXPECT_TRUE(std::isnan(expected_presses(bad)));
        EXPECT_TRUE(std::isnan(chance_within(bad, 10)));
        EXPECT_TRUE(std::isnan(presses_for_chance(bad, 0.5)));
        EXPECT_TRUE(std::isnan(race(bad, good).a_first));
        EXPECT_TRUE(std::isnan(race(good, bad).same));
        EXPECT_TRUE(std::isnan(chance_within_budget(odds, 100, 1)));
    }
    const TPlanOdds odds(good);
    struct Within {
        double presses, chance;
    };
    for (const auto& [presses, chance] :
         {Within{nan, nan}, Within{-1, 0}, Within{-inf, 0}, Within{inf, 1}, Within{0, 0}}) {
        if (std::isnan(chance)) {
            EXPECT_TRUE(std::isnan(odds.chance_within(presses)));
            EXPECT_TRUE(std::isnan(odds.chance_longer(presses)));
        } else {
            EXPECT_EQ(odds.chance_within(presses), chance) << presses;
            EXPECT_EQ(odds.chance_longer(presses), 1 - chance) << presses;
        }
    }
    struct Presses {
        double chance, presses;
    };
    for (const auto& [chance, presses] :
         {Presses{nan, nan}, Presses{-1, 0}, Presses{0, 0}, Presses{1, inf}, Presses{1.5, inf},
          Presses{inf, inf}, Presses{-inf, 0}}) {
        const double got = odds.presses_for_chance(chance);
        if (std::isnan(presses))
            EXPECT_TRUE(std::isnan(got));
        else
            EXPECT_EQ(got, presses) << chance;
    }
    struct Money {
        double budget, price, presses;
    };
    for (const auto& [budget, price, presses] :
         {Money{100, 3, 33}, Money{100, 0, inf}, Money{0, 0, inf}, Money{-5, 0, -inf},
          Money{-5, 2, -3}, Money{100, -1, nan}, Money{100, inf, nan}, Money{100, nan, nan},
          Money{nan, 2, nan}, Money{inf, 2, inf}}) {
        const double got = presses_in_budget(budget, price);
        SCOPED_TRACE(testing::Message() << budget << " at " << price);
        if (std::isnan(presses)) {
            EXPECT_TRUE(std::isnan(got));
            EXPECT_TRUE(std::isnan(chance_within_budget(odds, budget, price)));
        } else {
            EXPECT_EQ(got, presses);
            EXPECT_EQ(chance_within_budget(odds, budget, price),
                      presses == -inf ? 0.0 : odds.chance_within(presses));
        }
    }
    EXPECT_EQ(cost_of(12, 2.5), 30);
    EXPECT_EQ(cost_of(inf, 0), inf); // never stays never, even for free
    EXPECT_TRUE(std::isnan(cost_of(12, -1)));
    EXPECT_TRUE(std::isnan(cost_of(nan, 1)));
    EXPECT_EQ(expected_cost(odds, 2), 2 * odds.expected_presses());
    EXPECT_EQ(cost_for_chance(odds, 0.9, 2), 2 * odds.presses_for_chance(0.9));
}

// The failures on the way against a count of its own: the expected
// failures from each level, E[l] = E[l+1] below the safe level and
// p E[l+1] + (1 - p) (1 + E[0]) from it up to the target, solved exactly in
// fractions.
TEST(PlanOdds, ExpectedCrystallizations)
{
    struct Row {
        TClimbPlan plan;
        double expected, expected_log10;
    };
    for (const auto& [each, expected, expected_log10] :
         {Row{plan(50, 3, 5, 0, 4), 2, std::log10(2.0)},
          Row{plan(30, 1, 3), 91.0 / 9, std::log10(91.0 / 9)},
          Row{plan(70, 2, 10, 8, 6), 510000.0 / 117649, std::log10(510000.0 / 117649)},
          Row{plan(10, 0, 4, 0, 2), 9900, std::log10(9900.0)},
          Row{plan(45, 5, 12, 0, 7), 1256380400.0 / 4782969, std::log10(1256380400.0 / 4782969)},
          // 2^2000 - 1: past a double, but not its logarithm.
          Row{plan(50, 0, 2000), inf, 602.05999132796239},
          // No risky step left (every press sure, already there, a rate of
          // 100), and no end.
          Row{plan(67, 9, 8, 0, 2), 0, -inf}, Row{plan(67, 3, 8, 5, 5), 0, -inf},
          Row{plan(100, 2, 9, 0, 3), 0, -inf}, Row{plan(0, 3, 8, 0, 4), inf, inf}}) {
        const TPlanOdds odds(each);
        SCOPED_TRACE(testing::Message()
                     << "R" << int{each.params.rate} << " S" << each.params.safe << " M"
                     << each.params.max << " to +" << each.target << " from +" << each.start);
        if (std::isfinite(expected))
            EXPECT_NEAR(odds.expected_crystallizations(), expected, 1e-13 * expected);
        else
            EXPECT_EQ(odds.expected_crystallizations(), expected);
        if (std::isfinite(expected_log10))
            EXPECT_NEAR(odds.expected_crystallizations_log10(), expected_log10,
                        1e-13 * std::max(1.0, expected_log10));
        else
            EXPECT_EQ(odds.expected_crystallizations_log10(), expected_log10);
    }
    const TPlanOdds invalid(plan(67, 3, 8, 9));
    EXPECT_TRUE(std::isnan(invalid.expected_crystallizations()));
    EXPECT_TRUE(std::isnan(invalid.expected_crystallizations_log10()));
}

// Rows without chance: already there, every step safe, a rate of 0 or 100.
TEST(PlanOdds, RowsWithoutChance)
{
    struct Row {
        TClimbPlan plan;
        double mean, median;
        bool reachable;
    };
    for (const auto& [each, mean, median, reachable] :
         {Row{plan(67, 3, 8, 5, 5), 0, 0, true}, Row{plan(67, 9, 8, 0, 2), 6, 6, true},
          Row{plan(100, 2, 9, 0, 4), 5, 5, true}, Row{plan(0, 3, 8, 3, 1), 2, 2, true},
          Row{plan(0, 3, 8, 0, 4), inf, inf, false}, Row{plan(50, 0, 0), 0, 0, true}}) {
        const TPlanOdds odds(each);
        SCOPED_TRACE(testing::Message() << "to +" << each.target << " from +" << each.start);
        EXPECT_EQ(odds.reachable(), reachable);
        EXPECT_EQ(odds.expected_presses(), mean);
        EXPECT_EQ(odds.presses_for_chance(0.5), median);
    }
    EXPECT_EQ(race(plan(67, 9, 8, 0, 2), plan(67, 9, 8, 0, 3)).b_first, 1);
    const TRace never = race(plan(0, 3, 8), plan(0, 3, 8));
    EXPECT_EQ(never.same, 1);
}

} // namespace
} // namespace korvex
