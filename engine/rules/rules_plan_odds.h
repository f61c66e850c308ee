#pragma once
// Everything the odds window shows about a climb under any rulebook: from
// +start to +target, the number of presses D and what they cost. Built once
// (one solve and one walk); the queries afterwards are cheap.

#include "engine/odds/cdf_samples.h"
#include "engine/odds/race.h"
#include "engine/rules/detail/level_chain.h"
#include "engine/rules/rulebook.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace korvex {

// A figure known to lie within [low, high]; one number where they meet.
struct TBounded {
    double low = 0, high = 0;
    bool exact() const { return low == high; }
    friend bool operator==(const TBounded&, const TBounded&) = default;
};

class TRulesOdds {
public:
    // target 0: the maximum; `failures` in a row behind the item at the
    // start (they matter only to pity). An invalid rulebook, a target above
    // the maximum or a start above the target answers NaN to every query
    // (and false to the questions).
    TRulesOdds(TRulebook rules, std::uint16_t start, std::uint16_t target,
               std::uint32_t failures = 0);

    const TRulebook& rules() const { return rules_; }
    std::uint16_t start() const { return start_; }
    std::uint16_t target() const { return target_; } // resolved: never 0 for the maximum
    bool valid() const { return valid_; }
    bool reachable() const { return valid_ && chance_to_finish() > 0; }
    // Whether every figure of presses is exact; where not, the walk ran out
    // of work before the tail settled, and a figure past it answers NaN
    // (its bounds say how far it can be off).
    bool exact() const;
    // Whether the cost's distribution is the presses' scaled (one price for
    // every press on the way); where not, the budget figures are bounds.
    bool cost_exact() const;
    // What one press on the way costs at the least and the most.
    TBounded press_cost() const;

    double chance_to_finish() const;
    double expected_presses() const; // +inf where the target may never be reached
    double expected_cost() const;    // likewise
    // Times the item is destroyed, and crystallized, on the way; likewise.
    double expected_destructions() const;
    double expected_crystallizations() const;

    // P(D <= presses), rounded down; 0 below 0, NaN for NaN, the chance of
    // finishing for +inf.
    double chance_within(double presses) const;
    TBounded chance_within_bounds(double presses) const;
    // P(D > presses), the chance of never finishing included.
    double chance_longer(double presses) const;
    // The smallest whole K with chance_within(K) >= chance; 0 for a chance
    // of 0 or less, +inf where no K reaches it, NaN for NaN.
    double presses_for_chance(double chance) const;
    // The same for many at once.
    std::vector<double> chances_within(std::span<const double> presses) const;
    std::vector<double> presses_for_chances(std::span<const double> chances) const;
    // The same, or where the walk ran out unsettled before reaching the
    // chance, the bounds: past the walk, and at most never.
    TBounded presses_for_chance_bounds(double chance) const;

    // The chance the climb is paid for within `budget`, and the smallest
    // budget that reaches `chance`: exact where cost_exact() and exact(),
    // else bounds from the cheapest and the dearest press on the way and
    // the bounds of the presses.
    TBounded chance_within_budget(double budget) const;
    TBounded budget_for_chance(double chance) const;

    const detail::WalkedCurve& curve() const { return curve_; }

private:
    TRulebook rules_;
    std::uint16_t start_ = 0, target_ = 0;
    bool valid_ = false;
    std::shared_ptr<const detail::LevelChain> chain_;
    double finish_ = 0, mean_ = 0, cost_ = 0, destructions_ = 0, crystallizations_ = 0;
    detail::WalkedCurve curve_;
};

// The chart's points of P(D <= K), K spread evenly from 0 to x_max.
TCdfSamples cdf_samples(const TRulesOdds& odds, int points, double x_max);

// Two climbs, each under its own rulebook, as independent counts of
// presses: how often each needs fewer, how often both the same. `error` is
// 0 where both tails are known (settled or done); else how far any figure
// can be off. NaN where either is invalid.
TRaceFigures race_figures(const TRulesOdds& a, const TRulesOdds& b);

} // namespace korvex
