// The exact race of two plans: against a plain sum over both plans'
// chances press by press, each from a walk over the item's level, for
// small plans; against figures worked out another way for large ones.

#include "engine/odds/detail/race_exact.h"
#include "plans.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace korvex {
namespace {

std::string name(const TClimbPlan& p)
{
    return "R" + std::to_string(p.params.rate) + " S" + std::to_string(p.params.safe) + " M" +
           std::to_string(p.params.max) + " to +" + std::to_string(p.target) + " from +" +
           std::to_string(p.start);
}

// One plan's item, press by press: the chance of every level below the
// target, and of arriving on this press.
class LevelChain {
public:
    explicit LevelChain(const TClimbPlan& plan)
        : p_(plan.params.rate >= 100 ? 1.0L : plan.params.rate / 100.0L),
          safe_(plan.params.safe), top_(plan.target == 0 ? plan.params.max : plan.target),
          at_(static_cast<std::size_t>(top_) + 1, 0.0L), next_(at_.size(), 0.0L)
    {
        if (plan.start == top_)
            arrived_ = 1, going_on_ = 0;
        else
            at_[plan.start] = 1;
    }
    long double arrived() const { return arrived_; }
    long double going_on() const { return going_on_; }
    void press()
    {
        std::fill(next_.begin(), next_.end(), 0.0L);
        for (int level = 0; level < top_; ++level) {
            const long double win = level < safe_ ? 1.0L : p_;
            const long double here = at_[static_cast<std::size_t>(level)];
            next_[static_cast<std::size_t>(level) + 1] += here * win;
            next_[0] += here * (1 - win);
        }
        arrived_ = next_[static_cast<std::size_t>(top_)];
        next_[static_cast<std::size_t>(top_)] = 0;
        going_on_ = 0;
        for (long double mass : next_)
            going_on_ += mass;
        std::swap(at_, next_);
    }

private:
    long double p_;
    int safe_, top_;
    std::vector<long double> at_, next_;
    long double arrived_ = 0, going_on_ = 1;
};

// The race summed press by press until what is left can't change a figure
// by 1e-15 (both plans must be able to end).
TRace summed_race(const TClimbPlan& a, const TClimbPlan& b)
{
    LevelChain ca(a), cb(b);
    long double a_first = ca.arrived() * cb.going_on(), b_first = cb.arrived() * ca.going_on(),
                same = ca.arrived() * cb.arrived();
    while (ca.going_on() * cb.going_on() > 1e-16L) {
        ca.press();
        cb.press();
        a_first += ca.arrived() * cb.going_on();
        b_first += cb.arrived() * ca.going_on();
        same += ca.arrived() * cb.arrived();
    }
    return {static_cast<double>(a_first), static_cast<double>(b_first),
            static_cast<double>(same)};
}

void expect_race(const TClimbPlan& a, const TClimbPlan& b, const TRace& truth, double within)
{
    const TRaceFigures got = detail::race_exact(a, b);
    SCOPED_TRACE(name(a) + " against " + name(b));
    EXPECT_NEAR(got.race.a_first, truth.a_first, within);
    EXPECT_NEAR(got.race.b_first, truth.b_first, within);
    EXPECT_NEAR(got.race.same, truth.same, within);
    EXPECT_LE(got.error, 1e-10);
}

// Cases picked for their shape: safe levels apart, one risky step, no safe
// level, starts past the safe level, a target below the maximum, rates near
// 0 and 1 (where the poles of the two kinds crowd each other and are
// polished together), a sure plan against a random one, a plan already at
// its target.
TEST(RaceExact, MatchesThePressByPressSum)
{
    struct Case {
        TClimbPlan a, b;
    };
    const std::vector<Case> cases{
        {plan(67, 3, 8), plan(67, 4, 9)},
        {plan(50, 10, 12), plan(50, 21, 23)},
        {plan(50, 10, 13), plan(40, 31, 33)},
        {plan(33, 7, 8), plan(50, 15, 16)},          // one risky step each
        {plan(50, 0, 6), plan(60, 0, 7)},            // no safe level
        {plan(50, 0, 1), plan(50, 2, 3)},
        {plan(80, 2, 9, 0, 5), plan(70, 4, 9, 0, 2)},// from past / below the safe level
        {plan(90, 5, 20, 12, 7), plan(85, 9, 14)},   // a target below the maximum
        {plan(98, 2, 5, 5, 2), plan(45, 4, 8, 4)},   // B sure: it never meets a risky step
        {plan(82, 3, 9, 0, 2), plan(48, 1, 7, 0, 2)},
        {plan(99, 0, 9, 0, 3), plan(92, 11, 20, 0, 19)},
        {plan(95, 4, 14, 0, 12), plan(25, 1, 29, 11, 2)},
        {plan(97, 8, 26, 0, 24), plan(92, 17, 22, 21, 13)},
        {plan(5, 3, 5), plan(7, 9, 11)},             // rare successes
        {plan(100, 3, 9), plan(50, 2, 6)},           // a sure plan (rate 100)
        {plan(50, 3, 9, 0, 9), plan(50, 3, 9)},      // A already there
        {plan(60, 4, 10), plan(60, 4, 10)},          // the same plan twice
        {plan(75, 0, 3), plan(74, 0, 3)},            // R75: a pole at 1/p itself
    };
    for (const Case& c : cases) {
        expect_race(c.a, c.b, summed_race(c.a, c.b), 1e-12);
        const TRace swapped = summed_race(c.b, c.a);
        expect_race(c.b, c.a, swapped, 1e-12);
    }
}

// A grid of small plans, every pair of a few shapes and rates.
TEST(RaceExact, MatchesThePressByPressSumOverAGrid)
{
    std::vector<TClimbPlan> plans;
    for (int rate : {41, 73, 96})
        for (const auto& [safe, max, start] :
             std::vector<std::tuple<int, int, int>>{{0, 5, 0}, {1, 6, 3}, {4, 7, 0}, {6, 11, 8}, {9, 12, 2}})
            plans.push_back(plan(rate, safe, max, 0, start));
    for (std::size_t i = 0; i < plans.size(); ++i)
        for (std::size_t j = i; j < plans.size(); j += 2)
            expect_race(plans[i], plans[j], summed_race(plans[i], plans[j]), 1e-12);
}

// Staircases of far apart safe levels, where the attempts of one plan
// overlap the other's again and again. The figures for R50 come from a
// press-by-press sum over 5e7 presses in extended precision (the chances
// left then are below 1e-9 and 1e-6, tiny against the digits kept); the
// third from the bracket of the bump-by-bump count (within 4e-8); the
// last two, of the same safe level, from the closed form for lined-up
// attempts, exact to 1e-13.
TEST(RaceExact, StaircasesOfDifferentSafeLevels)
{
    expect_race(plan(50, 1000, 1010), plan(50, 2001, 2011),
                {0.666650247436, 0.333348593812, 1.158751330731e-6}, 1e-11);
    expect_race(plan(50, 1000, 1010), plan(50, 3002, 3012),
                {0.750082939339, 0.249916579147, 4.815139416006e-7}, 1e-11);
    expect_race(plan(19, 5816, 5826, 0, 3), plan(20, 2907, 2917),
                {0.230372991647, 0.769627008345, 8.11e-12}, 5e-8);
    expect_race(plan(1, 65533, 65535), plan(90, 65533, 65535),
                {0.000033346074298, 0.999876645223100, 0.000090008702602}, 1e-12);
    expect_race(plan(50, 65000, 65535, 0, 65530), plan(99, 65000, 65535, 0, 65530),
                {0.001531560940625, 0.968750000000000, 0.029718439059375}, 1e-12);
}

TEST(RaceExact, RowsOfTheirOwn)
{
    // Invalid: a target above the maximum.
    EXPECT_TRUE(std::isnan(detail::race_exact(plan(50, 2, 5, 7), plan(50, 2, 5)).race.a_first));
    // Rate 0 with a risky step left: never.
    expect_race(plan(0, 2, 5), plan(0, 3, 5), {0, 0, 1}, 0);
    expect_race(plan(0, 2, 5), plan(50, 3, 5), {0, 1, 0}, 0);
    expect_race(plan(10, 2, 5), plan(0, 6, 9, 0, 6), {1, 0, 0}, 0);
    // Rate 0 but no risky step left: sure.
    expect_race(plan(0, 9, 9, 0, 2), plan(0, 9, 9), {1, 0, 0}, 0);
    // Two endless climbs (q = 0.1^1000 and 0.1^1001): they end at rates in
    // the proportion of their q, 10 to 1.
    expect_race(plan(10, 0, 1000), plan(10, 0, 1001), {10.0 / 11, 1.0 / 11, 0}, 1e-12);
    // One of them one press from its target: it wins on that press or never.
    expect_race(plan(10, 0, 1000, 0, 999), plan(50, 0, 2), {0.1, 0.9, 0}, 1e-12);
}

} // namespace
} // namespace korvex
