// Rulebooks: the exact figures of a climb under any rules against a walk of
// the item's level press by press, in long double, written here apart from
// the engine; the settings' rules through the general path against the
// plans' odds; and what makes a rulebook invalid.

#include "engine/odds/odds.h"
#include "engine/rules.h"
#include "engine/rules/detail/level_chain.h"
#include "plans.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace korvex {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

// One level's rule: success, stay, down, destroy (the rest crystallizes).
TLevelRule rule(double success, double stay = 0, double down = 0, double destroy = 0)
{
    return {success, stay, down, destroy, 0};
}

// P(T <= t) for t = 0..presses, walked over the levels +0..+M.
std::vector<long double> walked_chances(const TRulebook& rules, std::size_t start,
                                        std::size_t target, std::size_t presses)
{
    const std::size_t top = rules.levels.size();
    std::vector<long double> mass(top + 1, 0), next(top + 1);
    mass[start] = 1;
    long double done = start == target ? 1 : 0;
    if (start == target)
        mass[start] = 0;
    std::vector<long double> chances{done};
    for (std::size_t t = 1; t <= presses; ++t) {
        std::fill(next.begin(), next.end(), 0.0L);
        for (std::size_t level = 0; level <= top; ++level) {
            const long double here = mass[level];
            if (here == 0)
                continue;
            if (level == top) { // nothing to press at the maximum
                next[level] += here;
                continue;
            }
            const TLevelRule& r = rules.levels[level];
            const long double left = 1.0L - r.success - r.stay - r.down - r.destroy;
            next[level + 1] += here * r.success;
            next[level] += here * r.stay;
            next[level == 0 ? 0 : level - 1] += here * r.down;
            next[rules.after_destroy] += here * r.destroy;
            next[0] += here * (left > 0 ? left : 0);
        }
        done += next[target];
        next[target] = 0;
        std::swap(mass, next);
        chances.push_back(done);
    }
    return chances;
}

struct Book {
    const char* name;
    TRulebook rules;
};

void PrintTo(const Book& book, std::ostream* os)
{
    *os << book.name;
}

// Each kind of outcome, where a destroyed item comes back below, at and
// above the target, and a level whose only way up is a destruction.
const Book books[] = {
    {"rates falling, failures crystallize", {{rule(0.9), rule(0.7), rule(0.5), rule(0.3)}, 0}},
    {"failures drop one level",
     {{rule(0.6, 0, 0.4), rule(0.5, 0.1, 0.4), rule(0.4, 0, 0.6), rule(0.3, 0, 0.5)}, 0}},
    {"destruction near the top, back at +2",
     {{rule(1), rule(0.8), rule(0.6, 0.2), rule(0.4, 0, 0.3, 0.3)}, 2}},
    {"destruction sends it above +3",
     {{rule(0.7, 0.1), rule(0.6, 0, 0.2), rule(0.5, 0, 0, 0.3), rule(0.4, 0, 0.4, 0.1),
       rule(0.5, 0, 0.5)},
      4}},
    {"no way up from +1 but destruction",
     {{rule(0.8), rule(0, 0.2, 0.3, 0.5), rule(0.5, 0.1), rule(0.6, 0, 0.4)}, 2}},
    {"every press succeeds", {{rule(1), rule(1), rule(1)}, 0}},
    {"stays and crystallizes at one level", {{rule(0.5, 0.3), rule(0.25, 0.5)}, 0}},
};

class RulebookAgainstWalk : public testing::TestWithParam<Book> {};

// Every start and target: the mean, the curve and the percentiles.
TEST_P(RulebookAgainstWalk, EveryStartAndTarget)
{
    const TRulebook& rules = GetParam().rules;
    ASSERT_EQ(rules_error(rules), "");
    const auto top = static_cast<std::uint16_t>(rules.levels.size());
    constexpr std::size_t presses = 60000;
    for (std::uint16_t target = 1; target <= top; ++target) {
        for (std::uint16_t start = 0; start <= target; ++start) {
            SCOPED_TRACE("from +" + std::to_string(start) + " to +" + std::to_string(target));
            const std::vector<long double> walked = walked_chances(rules, start, target, presses);
            // Where the walk has not finished for sure by its end, the item
            // can stray where the target is out of reach: the mean is
            // infinite, and the curve rises to that chance of finishing.
            const long double ever = walked.back();
            const bool sure = 1 - ever < 1e-13;
            long double mean = 0;
            for (const long double chance : walked)
                mean += 1 - chance;
            if (sure)
                EXPECT_NEAR(expected_presses(rules, start, target), static_cast<double>(mean),
                            1e-9 * static_cast<double>(mean) + 1e-12);
            else
                EXPECT_EQ(expected_presses(rules, start, target), inf);
            EXPECT_NEAR(chance_within(rules, start, target, inf), static_cast<double>(ever), 1e-12);
            for (const std::size_t k : {0, 1, 2, 3, 7, 25, 120, 900, 20000})
                EXPECT_NEAR(chance_within(rules, start, target, k), static_cast<double>(walked[k]),
                            1e-12)
                    << "within " << k;
            EXPECT_NEAR(chance_within(rules, start, target, 2.9), static_cast<double>(walked[2]),
                        1e-12);
            for (const double chance : {1e-6, 0.25, 0.5, 0.9, 0.999}) {
                if (chance > ever + 1e-12) {
                    EXPECT_EQ(presses_for_chance(rules, start, target, chance), inf);
                    continue;
                }
                std::size_t k = 0;
                while (walked[k] < chance)
                    ++k;
                EXPECT_EQ(presses_for_chance(rules, start, target, chance), static_cast<double>(k))
                    << "chance " << chance;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Books, RulebookAgainstWalk, testing::ValuesIn(books));

// A destroyed item that comes back at the maximum, where nothing more can
// be pressed, never reaches a lower target: the mean is infinite and the
// curve rises to the chance of never being destroyed on the way.
TEST(Rulebook, ATrapAboveTheTarget)
{
    const TRulebook rules{{rule(0.9, 0, 0, 0.1), rule(0.5, 0, 0, 0.5), rule(1)}, 3};
    EXPECT_EQ(expected_presses(rules, 0, 2), inf);
    const std::vector<long double> walked = walked_chances(rules, 0, 2, 400);
    EXPECT_NEAR(chance_within(rules, 0, 2, 400), static_cast<double>(walked[400]), 1e-12);
    // Every crystallization is a fresh start; a destruction ends it all:
    // from +0, finishing is 0.9 * 0.5 / (1 - 0) of the attempts that end.
    EXPECT_NEAR(chance_within(rules, 0, 2, inf), 0.45, 1e-12);
    EXPECT_EQ(presses_for_chance(rules, 0, 2, 0.46), inf);
    EXPECT_EQ(presses_for_chance(rules, 0, 2, 0.45), 2);
}

// Far out the curve is geometric: the chance and the percentile agree with
// a long walk, past where the engine's own walk settles.
TEST(Rulebook, FarOutTheTailIsGeometric)
{
    TRulebook rules;
    for (int level = 0; level < 11; ++level)
        rules.levels.push_back(rule(0.3, 0.1, 0.2));
    constexpr std::size_t presses = 400000;
    const std::vector<long double> walked = walked_chances(rules, 0, 11, presses);
    ASSERT_GT(1 - walked[presses], 0.05); // far past where the engine's walk settles
    for (const std::size_t k : {std::size_t{5000}, std::size_t{100000}, presses})
        EXPECT_NEAR(chance_within(rules, 0, 11, k), static_cast<double>(walked[k]),
                    1e-12 + 1e-9 * static_cast<double>(1 - walked[k]));
    std::size_t k = 0;
    while (walked[k] < 0.9)
        ++k;
    EXPECT_EQ(presses_for_chance(rules, 0, 11, 0.9), static_cast<double>(k));
}

// The settings' rules, through the general chain, agree with the plans'
// own odds: the rulebook is only another way to write them.
TEST(Rulebook, ClassicRulesAgreeWithThePlansOdds)
{
    for (const int rate : {0, 10, 50, 67, 99, 100})
        for (const int safe : {0, 2, 5})
            for (const int max : {0, 1, 3, 8}) {
                const TRulebook rules = classic_rules({static_cast<std::uint8_t>(rate),
                                                       static_cast<std::uint16_t>(safe),
                                                       static_cast<std::uint16_t>(max)});
                for (int target = 0; target <= max; ++target)
                    for (int start = 0; start <= (target == 0 ? max : target); ++start) {
                        SCOPED_TRACE("R" + std::to_string(rate) + " S" + std::to_string(safe) +
                                     " M" + std::to_string(max) + " +" + std::to_string(start) +
                                     " to +" + std::to_string(target));
                        const TPlanOdds odds(plan(rate, safe, max, target, start));
                        const auto resolved =
                            static_cast<std::uint16_t>(target == 0 ? max : target);
                        const detail::LevelChain chain(rules, static_cast<std::uint16_t>(start),
                                                       resolved);
                        const double mean = odds.expected_presses();
                        if (std::isinf(mean))
                            EXPECT_EQ(chain.expected_presses(), inf);
                        else
                            EXPECT_NEAR(chain.expected_presses(), mean, 1e-10 * mean + 1e-12);
                        for (const double k : {0.0, 4.0, 30.0, 400.0})
                            EXPECT_NEAR(chain.chance_within(k), odds.chance_within(k), 1e-12);
                        if (odds.reachable()) {
                            for (const double chance : {0.3, 0.95})
                                EXPECT_EQ(chain.presses_for_chance(chance),
                                          odds.presses_for_chance(chance));
                        }
                        // The pinned forms take the fast path for these rules.
                        EXPECT_EQ(expected_presses(rules, static_cast<std::uint16_t>(start),
                                                   static_cast<std::uint16_t>(target)),
                                  mean);
                    }
            }
}

TEST(Rulebook, QuestionsOutsideTheRulesAreNaN)
{
    const TRulebook rules = classic_rules({50, 1, 4});
    EXPECT_TRUE(std::isnan(expected_presses(rules, 3, 2)));       // start above the target
    EXPECT_TRUE(std::isnan(chance_within(rules, 0, 5, 10)));      // target above the maximum
    EXPECT_TRUE(std::isnan(presses_for_chance(rules, 0, 0, NAN))); // no chance
    EXPECT_TRUE(std::isnan(chance_within(rules, 0, 0, NAN)));
    const TRulebook bad{{rule(0.7, 0.5)}, 0};
    EXPECT_TRUE(std::isnan(expected_presses(bad, 0, 1)));
    EXPECT_EQ(chance_within(rules, 0, 0, -1), 0);
    EXPECT_EQ(presses_for_chance(rules, 0, 0, 0), 0);
}

struct Bad {
    TRulebook rules;
    const char* error;
};

TEST(Rulebook, EveryFaultNamesItsLevelAndField)
{
    const Bad cases[] = {
        {{{rule(0.5), rule(-0.1)}, 0}, "+1: the chance of success is negative"},
        {{{rule(0.5, NAN)}, 0}, "+0: the chance to stay is not a number"},
        {{{rule(0.5), rule(0.5), rule(0.2, 0, -1e-9)}, 0}, "+2: the chance to drop one level is negative"},
        {{{rule(0.5, 0, 0, INFINITY)}, 0}, "+0: the chance of destruction is infinite"},
        {{{rule(0.6, 0.3, 0.2)}, 0}, "+0: the chances add up to more than 1"},
        {{{rule(0.5), {0.5, 0, 0, 0, -2}}, 0}, "+1: the price is negative"},
        {{{rule(0.5), {0.5, 0, 0, 0, NAN}}, 0}, "+1: the price is not a number"},
        {{{rule(0.5), rule(0.5)}, 3}, "after a destruction the item comes back at +3, above the maximum +2"},
        {{{rule(0.5)}, 0, -1}, "the price of replacing a destroyed item is negative"},
        {{{rule(0.5)}, 0, 0, {true, 0, TProtectedFailure::stays, NAN}}, "protection's price is not a number"},
        {{{rule(0.5), rule(0.5)}, 0, 0, {true, 2}}, "protection starts at +2, at or above the maximum +2"},
        {{{rule(0.5)}, 0, 0, {}, {TPityKind::forced, 0}}, "pity: a success forced after 0 failures in a row is no pity"},
        {{{rule(0.5)}, 0, 0, {}, {TPityKind::growing, 0, 0}}, "pity: the step added per failure must be above 0"},
        {{{rule(0.5)}, 0, 0, {}, {TPityKind::growing, 0, 0.1, 1.5}}, "pity: the cap must be above 0 and at most 1"},
    };
    for (const Bad& bad : cases)
        EXPECT_EQ(rules_error(bad.rules), bad.error);
    // Decimal chances that add up to 1 on paper are not over it.
    EXPECT_EQ(rules_error({{rule(0.1, 0.2, 0.7)}, 0}), "");
    EXPECT_EQ(rules_error(classic_rules({67, 3, 16})), "");
    EXPECT_EQ(rules_error({}), "");
}

TEST(Rulebook, ClassicRulesAreTheSettings)
{
    const TRulebook rules = classic_rules({67, 2, 4});
    ASSERT_EQ(rules.levels.size(), 4U);
    for (std::size_t level = 0; level < 4; ++level) {
        EXPECT_EQ(rules.levels[level].success, level < 2 ? 1.0 : 0.67);
        EXPECT_EQ(crystallize_chance(rules.levels[level]), level < 2 ? 0.0 : 1 - 0.67);
    }
    EXPECT_EQ(rules.after_destroy, 0);
}

} // namespace
} // namespace korvex
