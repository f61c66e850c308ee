#pragma once
// One setup the odds window plans with, whichever rules it follows: the
// three rules of the settings (answered by TPlanOdds, the fast path) or a
// rulebook (TRulesOdds). The window asks both the same questions.

#include "engine/odds/cdf_samples.h"
#include "engine/odds/plan_odds.h"
#include "engine/odds/race.h"
#include "engine/rules/rules_plan_odds.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace korvex {

struct TSetupPlan {
    // The target and the start; the three rules too where `rules` is null.
    // Under a rulebook the plan's maximum should be the rulebook's.
    TClimbPlan plan;
    std::shared_ptr<const TRulebook> rules;
    // Failures in a row behind the item at the start: they matter only to
    // a rulebook's pity.
    std::uint32_t failures = 0;
    // What one press costs: under a rulebook only where the rulebook
    // itself prices nothing (no level, destruction or protection price).
    double price = 0;
    friend bool operator==(const TSetupPlan&, const TSetupPlan&) = default;
};

// Whether the rulebook names a price anywhere.
bool prices_anything(const TRulebook& rules);

class TSetupOdds {
public:
    // `chances` are noted during the walk where the three rules answer
    // (TPlanOdds); a rulebook answers every chance from its curve.
    explicit TSetupOdds(TSetupPlan setup, std::vector<double> chances = {});

    const TSetupPlan& setup() const { return setup_; }
    // One of the two, by the setup's rules.
    const TPlanOdds* plan_odds() const { return plan_.get(); }
    const TRulesOdds* rules_odds() const { return rules_.get(); }

    bool valid() const;
    bool reachable() const;
    // Whether every figure of presses is exact (a rulebook's walk can run
    // out of work before its tail settles); a figure past it is NaN.
    bool exact() const;

    double expected_presses() const;
    // Finite wherever reachable, far past a double too (the three rules).
    double expected_presses_log10() const;
    double expected_crystallizations() const;
    double expected_crystallizations_log10() const;
    // Times the item is destroyed on the way: 0 under the three rules.
    double expected_destructions() const;
    double expected_cost() const;
    double expected_cost_log10() const;
    // The one price of every press on the way, where there is one (the
    // three rules always; a rulebook whose presses on the way cost the same).
    std::optional<double> price_per_press() const;
    bool priced() const;

    double chance_within(double presses) const;
    // The same, as bounds where a rulebook's walk ran out before `presses`.
    TBounded chance_within_bounds(double presses) const;
    std::vector<double> chances_within(std::span<const double> presses) const;
    std::vector<double> presses_for_chances(std::span<const double> chances) const;
    // The chance the climb is paid for within `budget`: exact where every
    // press costs the same, else bounds.
    TBounded chance_within_budget(double budget) const;

private:
    TSetupPlan setup_;
    std::shared_ptr<const TPlanOdds> plan_;
    std::shared_ptr<const TRulesOdds> rules_;
};

TCdfSamples cdf_samples(const TSetupOdds& odds, int points, double x_max);

// The race of two setups. Where one follows a rulebook, the other's three
// rules race as a rulebook of their own.
TRaceFigures race_figures(const TSetupOdds& a, const TSetupOdds& b);

} // namespace korvex
