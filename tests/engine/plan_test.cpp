// Plans (any target, any start, prices, two plans raced) against an
// independent computation: a forward walk over the item's level, press by
// press, from the start level, in long double; the race against a plain
// double sum over both distributions.

#include "engine/odds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace korvex {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

TClimbPlan plan(int rate, int safe, int max, int target = 0, int start = 0)
{
    return {{static_cast<std::uint8_t>(rate), static_cast<std::uint16_t>(safe),
             static_cast<std::uint16_t>(max)},
            static_cast<std::uint16_t>(target),
            static_cast<std::uint16_t>(start)};
}

// P(D <= k) and P(D > k), k = 0 .. presses: the chance of every level after
// each press from +start, the item's arrival at +target kept apart. Knows
// nothing of climbs, attempts or tails.
struct Reference {
    std::vector<long double> within, longer;
};

Reference level_walk(int rate, int safe, int max, int target, int start, int presses)
{
    const long double p = rate / 100.0L;
    const int top = target == 0 ? max : target;
    std::vector<long double> at(static_cast<std::size_t>(top) + 1, 0.0L);
    at[static_cast<std::size_t>(start)] = 1;
    Reference out;
    long double done = start == top ? 1.0L : 0.0L;
    at[static_cast<std::size_t>(top)] = 0;
    out.within.push_back(done);
    out.longer.push_back(1 - done);
    for (int k = 1; k <= presses; ++k) {
        std::vector<long double> next(at.size(), 0.0L);
        for (int level = 0; level < top; ++level) {
            const long double win = level < safe ? 1.0L : p;
            next[static_cast<std::size_t>(level) + 1] += at[static_cast<std::size_t>(level)] * win;
            next[0] += at[static_cast<std::size_t>(level)] * (1 - win);
        }
        done += next[static_cast<std::size_t>(top)];
        next[static_cast<std::size_t>(top)] = 0;
        long double going_on = 0;
        for (long double mass : next)
            going_on += mass;
        at = next;
        out.within.push_back(done);
        out.longer.push_back(going_on);
    }
    return out;
}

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
                         testing::Values(Settings{67, 3, 8}, Settings{50, 0, 3},
                                         Settings{10, 0, 2}, Settings{90, 2, 9},
                                         Settings{30, 5, 7}, Settings{67, 4, 5},
                                         Settings{100, 2, 6}, Settings{0, 3, 5},
                                         Settings{95, 0, 12}));

// The brute-force race: P(A = t) from each curve, every pair of presses
// summed in double.
TRace brute_race(const TClimbPlan& a, const TClimbPlan& b, int presses)
{
    auto masses = [&](const TClimbPlan& plan) {
        const int top = plan.target == 0 ? plan.params.max : plan.target;
        const Reference reference = level_walk(plan.params.rate, plan.params.safe,
                                               plan.params.max, top, plan.start, presses);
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
    const TClimbPlan plans[] = {plan(67, 3, 8), plan(50, 0, 3), plan(90, 2, 9, 6, 2),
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

} // namespace
} // namespace korvex
