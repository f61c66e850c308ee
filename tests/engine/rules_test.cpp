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

// One level's rule: success, stay, down, destroy (the rest crystallizes),
// and the price of a press.
TLevelRule rule(double success, double stay = 0, double down = 0, double destroy = 0,
                double price = 0)
{
    return {success, stay, down, destroy, price};
}

TRulebook book(std::vector<TLevelRule> levels, std::uint16_t after_destroy = 0,
               double destroy_price = 0, TProtection protection = {}, TPity pity = {})
{
    TRulebook rules;
    rules.levels = std::move(levels);
    rules.after_destroy = after_destroy;
    rules.destroy_price = destroy_price;
    rules.protection = protection;
    rules.pity = pity;
    return rules;
}

TPity forced(std::uint16_t failures)
{
    return {TPityKind::forced, failures, 0, 1};
}

TPity growing(double step, double cap)
{
    return {TPityKind::growing, 0, step, cap};
}

// Failures in a row the walk tells apart: past this every pity in the
// tables has done all it can.
constexpr std::size_t most_run = 20;

std::size_t last_run(const TRulebook& rules)
{
    return rules.pity.kind == TPityKind::none ? 0 : most_run;
}

// What a press at `level` after `run` failures in a row does, read from the
// rulebook's own words: pity first, then protection turning a destruction
// or a crystallization into a stay or a drop.
struct Press {
    long double success, stay, down, destroy, crystallize, price;
};

Press press_at(const TRulebook& rules, std::size_t level, std::size_t run)
{
    const TLevelRule& r = rules.levels[level];
    long double success = r.success, scale = 1;
    if (rules.pity.kind == TPityKind::forced && run >= rules.pity.failures) {
        success = 1;
        scale = 0;
    }
    if (rules.pity.kind == TPityKind::growing && r.success < rules.pity.cap) {
        success = std::min<long double>(rules.pity.cap, r.success + run * rules.pity.step);
        scale = (1 - success) / (1 - r.success);
    }
    const long double left = 1.0L - r.success - r.stay - r.down - r.destroy;
    Press press{success,          r.stay * scale,
                r.down * scale,   r.destroy * scale,
                (left > 0 ? left : 0) * scale, r.price};
    if (rules.protection.on && level >= rules.protection.from) {
        const long double failed = press.destroy + press.crystallize;
        (rules.protection.becomes == TProtectedFailure::stays ? press.stay : press.down) += failed;
        press.destroy = press.crystallize = 0;
        press.price += rules.protection.price;
    }
    return press;
}

struct Walked {
    std::vector<long double> chances; // P(T <= t) for t = 0..presses
    long double cost = 0;             // paid on the way within the walk
    long double destructions = 0, crystallizations = 0;
};

// The climb walked press by press over (level, failures in a row), `run`
// failures in a row behind the item at the start.
Walked walked(const TRulebook& rules, std::size_t start, std::size_t target, std::size_t presses,
              std::size_t run = 0)
{
    const std::size_t top = rules.levels.size();
    using Mass = std::vector<std::vector<long double>>;
    Mass mass(top + 1, std::vector<long double>(most_run + 1, 0)), next = mass;
    Walked result;
    long double done = start == target ? 1 : 0;
    if (start != target)
        mass[start][std::min(run, last_run(rules))] = 1;
    result.chances.push_back(done);
    for (std::size_t t = 1; t <= presses; ++t) {
        for (auto& row : next)
            std::fill(row.begin(), row.end(), 0.0L);
        for (std::size_t level = 0; level <= top; ++level)
            for (std::size_t run = 0; run <= most_run; ++run) {
                const long double here = mass[level][run];
                if (here == 0)
                    continue;
                if (level == top) { // nothing to press at the maximum
                    next[level][run] += here;
                    continue;
                }
                const Press p = press_at(rules, level, run);
                result.cost += here * (p.price + p.destroy * rules.destroy_price);
                result.destructions += here * p.destroy;
                result.crystallizations += here * p.crystallize;
                const std::size_t failed = std::min(run + 1, last_run(rules));
                next[level + 1][0] += here * p.success;
                next[level][failed] += here * p.stay;
                next[level == 0 ? 0 : level - 1][failed] += here * p.down;
                next[rules.after_destroy][failed] += here * p.destroy;
                next[0][failed] += here * p.crystallize;
            }
        for (long double& here : next[target]) {
            done += here;
            here = 0;
        }
        std::swap(mass, next);
        result.chances.push_back(done);
    }
    return result;
}

std::vector<long double> walked_chances(const TRulebook& rules, std::size_t start,
                                        std::size_t target, std::size_t presses)
{
    return walked(rules, start, target, presses).chances;
}

// P(the climb is paid for within `budget`), walked over (level, failures in
// a row, money spent) for whole prices of at least 1.
long double walked_budget(const TRulebook& rules, std::size_t start, std::size_t target,
                          std::size_t budget)
{
    if (start == target)
        return 1;
    const std::size_t top = rules.levels.size(), runs = most_run + 1, spent = budget + 1;
    auto at = [&](std::size_t level, std::size_t run, std::size_t cost) {
        return (level * runs + run) * spent + cost;
    };
    std::vector<long double> mass((top + 1) * runs * spent, 0), next(mass.size());
    mass[at(start, 0, 0)] = 1;
    long double done = 0;
    for (std::size_t t = 0; t <= budget; ++t) { // every press costs at least 1
        std::fill(next.begin(), next.end(), 0.0L);
        for (std::size_t level = 0; level < top; ++level)
            for (std::size_t run = 0; run < runs; ++run)
                for (std::size_t cost = 0; cost < spent; ++cost) {
                    const long double here = mass[at(level, run, cost)];
                    if (here == 0)
                        continue;
                    const Press p = press_at(rules, level, run);
                    const auto paid = cost + static_cast<std::size_t>(p.price);
                    const auto wrecked = paid + static_cast<std::size_t>(rules.destroy_price);
                    const std::size_t failed = std::min(run + 1, last_run(rules));
                    auto move = [&](std::size_t to, std::size_t r, std::size_t c, long double chance) {
                        if (c >= spent || chance == 0)
                            return;
                        if (to == target)
                            done += here * chance;
                        else
                            next[at(to, r, c)] += here * chance;
                    };
                    move(level + 1, 0, paid, p.success);
                    move(level, failed, paid, p.stay);
                    move(level == 0 ? 0 : level - 1, failed, paid, p.down);
                    move(rules.after_destroy, failed, wrecked, p.destroy);
                    move(0, failed, paid, p.crystallize);
                }
        std::swap(mass, next);
    }
    return done;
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
// above the target, and a level whose only way up is a destruction; both
// kinds of protection and of pity, alone and together, with prices.
const Book books[] = {
    {"rates falling, failures crystallize", book({rule(0.9), rule(0.7), rule(0.5), rule(0.3)})},
    {"failures drop one level",
     book({rule(0.6, 0, 0.4), rule(0.5, 0.1, 0.4), rule(0.4, 0, 0.6), rule(0.3, 0, 0.5)})},
    {"destruction near the top, back at +2",
     book({rule(1), rule(0.8), rule(0.6, 0.2), rule(0.4, 0, 0.3, 0.3)}, 2)},
    {"destruction sends it above +3",
     book({rule(0.7, 0.1), rule(0.6, 0, 0.2), rule(0.5, 0, 0, 0.3), rule(0.4, 0, 0.4, 0.1),
           rule(0.5, 0, 0.5)},
          4)},
    {"no way up from +1 but destruction",
     book({rule(0.8), rule(0, 0.2, 0.3, 0.5), rule(0.5, 0.1), rule(0.6, 0, 0.4)}, 2)},
    {"every press succeeds", book({rule(1), rule(1), rule(1)})},
    {"stays and crystallizes at one level", book({rule(0.5, 0.3), rule(0.25, 0.5)})},
    {"protected from +3, failures stay, at prices",
     book({rule(1, 0, 0, 0, 5), rule(0.8, 0, 0, 0, 6), rule(0.6, 0.1, 0, 0.2, 8),
           rule(0.4, 0, 0.3, 0.3, 9)},
          1, 50, {true, 3, TProtectedFailure::stays, 4})},
    {"protected from +1, failures drop",
     book({rule(0.7, 0, 0, 0, 1), rule(0.5, 0, 0, 0.2, 2), rule(0.4, 0, 0.1, 0.3, 3),
           rule(0.3, 0, 0, 0.4, 4)},
          0, 10, {true, 1, TProtectedFailure::drops, 3})},
    {"a success forced after 3 failures in a row",
     book({rule(0.5, 0, 0, 0, 1), rule(0.3, 0.2, 0, 0, 1), rule(0.2, 0, 0.5, 0, 1),
           rule(0.1, 0, 0, 0.2, 1)},
          1, 0, {}, forced(3))},
    {"forced after 1 failure, protected from +2",
     book({rule(0.4, 0, 0, 0, 2), rule(0.3, 0, 0.2, 0.2, 3), rule(0.2, 0, 0, 0.5, 5)}, 0, 7,
          {true, 2, TProtectedFailure::stays, 1}, forced(1))},
    {"each failure adds 0.1 up to 0.8",
     book({rule(0.6, 0, 0.4), rule(0.5, 0.1, 0.4), rule(0.9, 0, 0, 0.1), rule(0.4, 0, 0.6, 0, 2),
           rule(0.3, 0, 0.5)},
          1, 0, {}, growing(0.1, 0.8))},
    {"growing pity with protection and destruction",
     book({rule(0.5, 0, 0, 0, 3), rule(0.3, 0.1, 0.2, 0.1, 4), rule(0.2, 0, 0.1, 0.4, 6),
           rule(0.15, 0, 0, 0.3, 8)},
          1, 20, {true, 3, TProtectedFailure::drops, 2}, growing(0.25, 1))},
};

class RulebookAgainstWalk : public testing::TestWithParam<Book> {};

// Every start and target: the mean, the cost, the curve, the percentiles
// and the budgets, by the pinned forms and by the odds of a plan.
TEST_P(RulebookAgainstWalk, EveryStartAndTarget)
{
    const TRulebook& rules = GetParam().rules;
    ASSERT_EQ(rules_error(rules), "");
    const auto top = static_cast<std::uint16_t>(rules.levels.size());
    bool whole_prices = rules.destroy_price == std::floor(rules.destroy_price);
    for (const TLevelRule& level : rules.levels)
        whole_prices = whole_prices && level.price >= 1 && level.price == std::floor(level.price);
    constexpr std::size_t presses = 60000;
    for (std::uint16_t target = 1; target <= top; ++target) {
        for (std::uint16_t start = 0; start <= target; ++start) {
            SCOPED_TRACE("from +" + std::to_string(start) + " to +" + std::to_string(target));
            const Walked walk = walked(rules, start, target, presses);
            const std::vector<long double>& chances = walk.chances;
            const TRulesOdds odds(rules, start, target);
            ASSERT_TRUE(odds.valid());
            EXPECT_TRUE(odds.exact());
            // Where the walk has not finished for sure by its end, the item
            // can stray where the target is out of reach: the mean is
            // infinite, and the curve rises to that chance of finishing.
            const long double ever = chances.back();
            const bool sure = 1 - ever < 1e-13;
            long double mean = 0;
            for (const long double chance : chances)
                mean += 1 - chance;
            if (sure) {
                const double tolerance = 1e-9 * static_cast<double>(mean) + 1e-12;
                EXPECT_NEAR(expected_presses(rules, start, target), static_cast<double>(mean), tolerance);
                EXPECT_NEAR(odds.expected_presses(), static_cast<double>(mean), tolerance);
                EXPECT_NEAR(odds.expected_cost(), static_cast<double>(walk.cost),
                            1e-9 * static_cast<double>(walk.cost) + 1e-12);
                EXPECT_NEAR(odds.expected_destructions(), static_cast<double>(walk.destructions),
                            1e-9 * static_cast<double>(walk.destructions) + 1e-12);
                EXPECT_NEAR(odds.expected_crystallizations(),
                            static_cast<double>(walk.crystallizations),
                            1e-9 * static_cast<double>(walk.crystallizations) + 1e-12);
            } else {
                EXPECT_EQ(expected_presses(rules, start, target), inf);
                EXPECT_EQ(odds.expected_presses(), inf);
                EXPECT_EQ(odds.expected_cost(), inf);
            }
            EXPECT_NEAR(chance_within(rules, start, target, inf), static_cast<double>(ever), 1e-12);
            EXPECT_NEAR(odds.chance_to_finish(), static_cast<double>(ever), 1e-12);
            for (const std::size_t k : {0, 1, 2, 3, 7, 25, 120, 900, 20000}) {
                EXPECT_NEAR(chance_within(rules, start, target, k), static_cast<double>(chances[k]),
                            1e-12)
                    << "within " << k;
                EXPECT_NEAR(odds.chance_within(k), static_cast<double>(chances[k]), 1e-12)
                    << "within " << k;
            }
            EXPECT_NEAR(chance_within(rules, start, target, 2.9), static_cast<double>(chances[2]),
                        1e-12);
            EXPECT_NEAR(odds.chance_within(2.9), static_cast<double>(chances[2]), 1e-12);
            for (const double chance : {1e-6, 0.25, 0.5, 0.9, 0.999}) {
                if (chance > ever + 1e-12) {
                    EXPECT_EQ(presses_for_chance(rules, start, target, chance), inf);
                    EXPECT_EQ(odds.presses_for_chance(chance), inf);
                    continue;
                }
                std::size_t k = 0;
                while (chances[k] < chance)
                    ++k;
                EXPECT_EQ(presses_for_chance(rules, start, target, chance), static_cast<double>(k))
                    << "chance " << chance;
                EXPECT_EQ(odds.presses_for_chance(chance), static_cast<double>(k))
                    << "chance " << chance;
            }
            if (!whole_prices)
                continue;
            // What a budget buys: exact where every press costs the same,
            // else bounds around the walk over the money spent.
            for (const std::size_t budget : {0, 7, 30, 120}) {
                const double truth = static_cast<double>(walked_budget(rules, start, target, budget));
                const TBounded bounds = odds.chance_within_budget(static_cast<double>(budget));
                EXPECT_LE(bounds.low, truth + 1e-12) << "budget " << budget;
                EXPECT_GE(bounds.high, truth - 1e-12) << "budget " << budget;
                if (odds.cost_exact()) {
                    EXPECT_NEAR(bounds.low, truth, 1e-12) << "budget " << budget;
                }
            }
            if (start == 0 && target == top && ever > 0.5) {
                const TBounded budget = odds.budget_for_chance(0.5);
                EXPECT_GE(static_cast<double>(walked_budget(rules, start, target,
                                                            static_cast<std::size_t>(budget.high))),
                          0.5 - 1e-12);
                if (odds.cost_exact()) {
                    EXPECT_LT(static_cast<double>(walked_budget(
                                  rules, start, target, static_cast<std::size_t>(budget.low) - 1)),
                              0.5);
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Books, RulebookAgainstWalk, testing::ValuesIn(books));

// Failures in a row already behind the item bring pity nearer: the figures
// from every level with 1 to 4 of them, against the walk started so.
TEST(Rulebook, FailuresBehindTheItemAtTheStart)
{
    for (const Book& book : books) {
        const TRulebook& rules = book.rules;
        if (rules.pity.kind == TPityKind::none)
            continue;
        const auto top = static_cast<std::uint16_t>(rules.levels.size());
        for (std::uint16_t start = 0; start < top; ++start)
            for (const std::uint32_t failures : {1U, 2U, 4U}) {
                SCOPED_TRACE(std::string(book.name) + " from +" + std::to_string(start) + " after " +
                             std::to_string(failures) + " failures");
                const Walked walk = walked(rules, start, top, 20000, failures);
                const TRulesOdds odds(rules, start, 0, failures);
                long double mean = 0;
                for (const long double chance : walk.chances)
                    mean += 1 - chance;
                EXPECT_NEAR(odds.expected_presses(), static_cast<double>(mean),
                            1e-9 * static_cast<double>(mean));
                EXPECT_NEAR(odds.expected_cost(), static_cast<double>(walk.cost),
                            1e-9 * static_cast<double>(walk.cost) + 1e-12);
                for (const std::size_t k : {1, 2, 5, 40})
                    EXPECT_NEAR(odds.chance_within(static_cast<double>(k)),
                                static_cast<double>(walk.chances[k]), 1e-12);
                std::size_t k = 0;
                while (walk.chances[k] < 0.9)
                    ++k;
                EXPECT_EQ(odds.presses_for_chance(0.9), static_cast<double>(k));
            }
    }
}

// A destroyed item that comes back at the maximum, where nothing more can
// be pressed, never reaches a lower target: the mean is infinite and the
// curve rises to the chance of never being destroyed on the way.
TEST(Rulebook, ATrapAboveTheTarget)
{
    const TRulebook rules = book({rule(0.9, 0, 0, 0.1), rule(0.5, 0, 0, 0.5), rule(1)}, 3);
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
                        SCOPED_TRACE(testing::Message() << "R" << rate << " S" << safe << " M"
                                                        << max << " +" << start << " to +"
                                                        << target);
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
                        // The odds of a plan over a rulebook take the general
                        // path, whatever the rules.
                        const TRulesOdds general(rules, static_cast<std::uint16_t>(start),
                                                 static_cast<std::uint16_t>(target));
                        ASSERT_TRUE(general.exact());
                        if (std::isinf(mean)) {
                            EXPECT_EQ(general.expected_presses(), inf);
                        } else {
                            EXPECT_NEAR(general.expected_presses(), mean, 1e-10 * mean + 1e-12);
                            const double failures = odds.expected_crystallizations();
                            EXPECT_NEAR(general.expected_crystallizations(), failures,
                                        1e-10 * failures + 1e-12);
                            EXPECT_EQ(general.expected_destructions(), 0);
                        }
                        for (const double k : {0.0, 4.0, 30.0, 400.0, 1e5})
                            EXPECT_NEAR(general.chance_within(k), odds.chance_within(k), 1e-12);
                        if (odds.reachable()) {
                            for (const double chance : {0.3, 0.95, 0.999})
                                EXPECT_EQ(general.presses_for_chance(chance),
                                          odds.presses_for_chance(chance));
                        }
                        // The pinned forms take the fast path for these rules.
                        EXPECT_EQ(expected_presses(rules, static_cast<std::uint16_t>(start),
                                                   static_cast<std::uint16_t>(target)),
                                  mean);
                    }
            }
}

// The race of two climbs, each under its own rulebook, against the sums
// over both walks: who needs fewer presses, and how often both the same.
TEST(Rulebook, RaceOfTwoRulebooks)
{
    struct Side {
        const TRulebook& rules;
        std::uint16_t start, target;
    };
    const struct {
        Side a, b;
    } races[] = {
        {{books[1].rules, 0, 4}, {books[9].rules, 1, 4}},
        {{books[12].rules, 0, 4}, {books[11].rules, 2, 5}},
        {{books[7].rules, 2, 4}, {books[7].rules, 0, 3}},
        {{books[4].rules, 0, 4}, {books[0].rules, 0, 4}}, // A may never finish
        {{books[5].rules, 0, 3}, {books[5].rules, 1, 3}}, // both certain
    };
    constexpr std::size_t presses = 60000;
    for (const auto& race : races) {
        const std::vector<long double> a = walked_chances(race.a.rules, race.a.start, race.a.target, presses);
        const std::vector<long double> b = walked_chances(race.b.rules, race.b.start, race.b.target, presses);
        long double a_first = 0, b_first = 0, same = 0;
        for (std::size_t t = 0; t <= presses; ++t) {
            const long double a_here = a[t] - (t > 0 ? a[t - 1] : 0);
            const long double b_here = b[t] - (t > 0 ? b[t - 1] : 0);
            a_first += a_here * (1 - b[t]);
            b_first += b_here * (1 - a[t]);
            same += a_here * b_here;
        }
        const TRaceFigures figures =
            race_figures(TRulesOdds(race.a.rules, race.a.start, race.a.target),
                         TRulesOdds(race.b.rules, race.b.start, race.b.target));
        EXPECT_EQ(figures.error, 0);
        EXPECT_NEAR(figures.race.a_first, static_cast<double>(a_first), 1e-9);
        EXPECT_NEAR(figures.race.b_first, static_cast<double>(b_first), 1e-9);
        EXPECT_NEAR(figures.race.same, static_cast<double>(same), 1e-9);
    }
}

// The settings' rules raced through the general path agree with the race
// of plans.
TEST(Rulebook, ClassicRaceAgreesWithThePlansRace)
{
    const TClimbPlan plans[][2] = {
        {plan(67, 3, 8), plan(50, 0, 3)},
        {plan(10, 2, 5, 4, 1), plan(99, 0, 8)},
        {plan(50, 0, 6, 0, 3), plan(50, 0, 6)},
        {plan(80, 4, 9, 7), plan(30, 0, 2)},
    };
    for (const auto& pair : plans) {
        const TRace expected = race(pair[0], pair[1]);
        auto general = [](const TClimbPlan& p) {
            return TRulesOdds(classic_rules(p.params), p.start, p.target);
        };
        const TRaceFigures figures = race_figures(general(pair[0]), general(pair[1]));
        EXPECT_EQ(figures.error, 0);
        EXPECT_NEAR(figures.race.a_first, expected.a_first, 1e-9);
        EXPECT_NEAR(figures.race.b_first, expected.b_first, 1e-9);
        EXPECT_NEAR(figures.race.same, expected.same, 1e-9);
    }
}

// A tail that cycles for longer than the walk may go (one risky level
// behind three sure ones, seldom passed) is not taken for a geometric one:
// past the walk the figures are bounds, and say so.
TEST(Rulebook, AnUnsettledTailIsBoundedAndSaysSo)
{
    const TRulebook rules = book({rule(1), rule(1), rule(1), rule(1e-6)});
    const TRulesOdds odds(rules, 0, 0);
    ASSERT_TRUE(odds.valid());
    EXPECT_FALSE(odds.exact());
    const double walked = static_cast<double>(odds.curve().done.size()) - 1;
    // Within the walk: every fourth press may finish, one attempt in a
    // million, so P(T <= 4k) = 1 - (1 - 1e-6)^k.
    EXPECT_NEAR(odds.chance_within(4000), -std::expm1(1000 * std::log1p(-1e-6)), 1e-15);
    EXPECT_TRUE(std::isnan(odds.chance_within(walked + 10)));
    const TBounded far = odds.chance_within_bounds(walked + 10);
    const double truth = -std::expm1(std::floor((walked + 10) / 4) * std::log1p(-1e-6));
    EXPECT_LE(far.low, truth);
    EXPECT_GE(far.high, truth);
    EXPECT_LT(far.low, far.high);
    // The median, four presses for each of ln 2 / 1e-6 attempts, lies past
    // the walk, and so does what it costs at one a press.
    EXPECT_TRUE(std::isnan(odds.presses_for_chance(0.5)));
    const TBounded median = odds.presses_for_chance_bounds(0.5);
    EXPECT_EQ(median.low, walked + 1);
    EXPECT_GE(median.high, 4 * std::ceil(std::log(0.5) / std::log1p(-1e-6)));
    const TRulesOdds priced(book({rule(1, 0, 0, 0, 1), rule(1, 0, 0, 0, 1), rule(1, 0, 0, 0, 1),
                                  rule(1e-6, 0, 0, 0, 1)}),
                            0, 0);
    const TBounded median_cost = priced.budget_for_chance(0.5);
    EXPECT_EQ(median_cost.low, static_cast<double>(priced.curve().done.size()));
    EXPECT_TRUE(std::isinf(median_cost.high));
    EXPECT_NEAR(odds.expected_presses(), 4e6, 1e-3); // four presses an attempt, a million attempts
    const TRaceFigures figures = race_figures(odds, TRulesOdds(classic_rules({50, 0, 30}), 0, 0));
    EXPECT_GT(figures.error, 0);
}

TEST(Rulebook, QuestionsOutsideTheRulesAreNaN)
{
    const TRulebook rules = classic_rules({50, 1, 4});
    EXPECT_TRUE(std::isnan(expected_presses(rules, 3, 2)));       // start above the target
    EXPECT_TRUE(std::isnan(chance_within(rules, 0, 5, 10)));      // target above the maximum
    EXPECT_TRUE(std::isnan(presses_for_chance(rules, 0, 0, NAN))); // no chance
    EXPECT_TRUE(std::isnan(chance_within(rules, 0, 0, NAN)));
    const TRulebook bad = book({rule(0.7, 0.5)});
    EXPECT_TRUE(std::isnan(expected_presses(bad, 0, 1)));
    EXPECT_FALSE(TRulesOdds(bad, 0, 1).valid());
    EXPECT_TRUE(std::isnan(TRulesOdds(rules, 3, 2).chance_within(4)));
    // A pity that grows by a hair to its cap tells apart more counts of
    // failures than a query may take: no figure rather than a wrong one.
    const TRulebook fine = book({rule(0.1), rule(0.1)}, 0, 0, {}, growing(1e-9, 1));
    EXPECT_TRUE(std::isnan(expected_presses(fine, 0, 0)));
    EXPECT_TRUE(std::isnan(presses_for_chance(fine, 0, 0, 0.5)));
    EXPECT_FALSE(TRulesOdds(fine, 0, 0).valid());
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
        {book({rule(0.5), rule(-0.1)}, 0), "+1: the chance of success is negative"},
        {book({rule(0.5, NAN)}, 0), "+0: the chance to stay is not a number"},
        {book({rule(0.5), rule(0.5), rule(0.2, 0, -1e-9)}, 0), "+2: the chance to drop one level is negative"},
        {book({rule(0.5, 0, 0, INFINITY)}, 0), "+0: the chance of destruction is infinite"},
        {book({rule(0.6, 0.3, 0.2)}, 0), "+0: the chances add up to more than 1"},
        {book({rule(0.5), {0.5, 0, 0, 0, -2}}, 0), "+1: the price is negative"},
        {book({rule(0.5), {0.5, 0, 0, 0, NAN}}, 0), "+1: the price is not a number"},
        {book({rule(0.5), rule(0.5)}, 3), "after a destruction the item comes back at +3, above the maximum +2"},
        {book({rule(0.5)}, 0, -1), "the price of replacing a destroyed item is negative"},
        {book({rule(0.5)}, 0, 0, {true, 0, TProtectedFailure::stays, NAN}), "protection's price is not a number"},
        {book({rule(0.5), rule(0.5)}, 0, 0, {true, 2, TProtectedFailure::stays, 0}), "protection starts at +2, at or above the maximum +2"},
        {book({rule(0.5)}, 0, 0, {}, forced(0)), "pity: a success forced after 0 failures in a row is no pity"},
        {book({rule(0.5)}, 0, 0, {}, growing(0, 1)), "pity: the step added per failure must be above 0"},
        {book({rule(0.5)}, 0, 0, {}, growing(0.1, 1.5)), "pity: the cap must be above 0 and at most 1"},
    };
    for (const Bad& bad : cases)
        EXPECT_EQ(rules_error(bad.rules), bad.error);
    // Decimal chances that add up to 1 on paper are not over it.
    EXPECT_EQ(rules_error(book({rule(0.1, 0.2, 0.7)})), "");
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
