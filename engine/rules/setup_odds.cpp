/*
 * Answers the odds questions for one setup by passing each to one of two engines. The constructor
 * builds either plan_ or rules_, depending on whether the setup has a rulebook, and leaves the
 * other null; the queries then branch on that pointer alone. Figures the plan engine gives as one
 * number are widened to bounds where the rulebook engine gives bounds.
 */
#include "engine/rules/setup_odds.h"

#include <cmath>
#include <limits>

namespace korvex {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The rulebook the setup climbs under: its own prices, or the setup's one
// price on every press where it names none.
TRulebook priced_rules(const TRulebook& rules, double price)
{
    // All or nothing: if only destruction has a price, the levels stay free and `price` is not
    // used.
    TRulebook out = rules;
    if (!prices_anything(out))
        for (TLevelRule& level : out.levels)
            level.price = price;
    return out;
}

std::shared_ptr<const TRulesOdds> as_rulebook(const TSetupPlan& setup)
{
    const TRulebook rules =
        setup.rules ? priced_rules(*setup.rules, setup.price)
                    : priced_rules(classic_rules(setup.plan.params), setup.price);
    // The classic rules start with no failures behind them, whatever the setup says.
    return std::make_shared<const TRulesOdds>(rules, setup.plan.start, target_level(setup.plan),
                                              setup.rules ? setup.failures : 0);
}

} // namespace

// A protection price counts only while protection is on.
bool prices_anything(const TRulebook& rules)
{
    if (rules.destroy_price != 0 || (rules.protection.on && rules.protection.price != 0))
        return true;
    for (const TLevelRule& level : rules.levels)
        if (level.price != 0)
            return true;
    return false;
}

TSetupOdds::TSetupOdds(TSetupPlan setup, std::vector<double> chances) : setup_(std::move(setup))
{
    // Reads setup_, since the parameter has already been moved from. `chances` is dropped on the
    // rulebook branch.
    if (setup_.rules)
        rules_ = as_rulebook(setup_);
    else
        plan_ = std::make_shared<const TPlanOdds>(setup_.plan, std::move(chances));
}

bool TSetupOdds::valid() const { return plan_ ? plan_->valid() : rules_->valid(); }

bool TSetupOdds::reachable() const { return plan_ ? plan_->reachable() : rules_->reachable(); }

// The plan branch must come first: rules_ is null there.
bool TSetupOdds::exact() const { return plan_ || rules_->exact(); }

double TSetupOdds::expected_presses() const
{
    return plan_ ? plan_->expected_presses() : rules_->expected_presses();
}

double TSetupOdds::expected_presses_log10() const
{
    // Under a rulebook the logarithm is taken of a plain double, so an infinite expectation stays
    // infinite here.
    return plan_ ? plan_->expected_presses_log10() : std::log10(rules_->expected_presses());
}

double TSetupOdds::expected_crystallizations() const
{
    return plan_ ? plan_->expected_crystallizations() : rules_->expected_crystallizations();
}

double TSetupOdds::expected_crystallizations_log10() const
{
    return plan_ ? plan_->expected_crystallizations_log10()
                 : std::log10(rules_->expected_crystallizations());
}

// The plan engine has no such figure; an invalid plan still answers NaN rather than 0, like the
// rulebook engine.
double TSetupOdds::expected_destructions() const
{
    if (plan_)
        return plan_->valid() ? 0 : nan;
    return rules_->expected_destructions();
}

double TSetupOdds::expected_cost() const
{
    return plan_ ? korvex::expected_cost(*plan_, setup_.price) : rules_->expected_cost();
}

double TSetupOdds::expected_cost_log10() const
{
    // Adding logarithms avoids a product too large for a double: 10^400 presses at a price of 100
    // give 402.
    if (plan_)
        return plan_->expected_presses_log10() + std::log10(setup_.price);
    return std::log10(rules_->expected_cost());
}

std::optional<double> TSetupOdds::price_per_press() const
{
    if (plan_)
        return setup_.price;
    if (!rules_->valid() || !rules_->cost_exact())
        return std::nullopt;
    // With one price for every press the low and high bounds meet, so either would do.
    return rules_->press_cost().low;
}

bool TSetupOdds::priced() const
{
    if (plan_)
        return setup_.price > 0;
    // setup_.rules is not null here, as rules_ is built only from it. A setup price alone is
    // enough, because it fills in where the rulebook has none.
    return setup_.price > 0 || prices_anything(*setup_.rules);
}

double TSetupOdds::chance_within(double presses) const
{
    return plan_ ? plan_->chance_within(presses) : rules_->chance_within(presses);
}

TBounded TSetupOdds::chance_within_bounds(double presses) const
{
    if (rules_)
        return rules_->chance_within_bounds(presses);
    const double chance = plan_->chance_within(presses);
    return {chance, chance};
}

std::vector<double> TSetupOdds::chances_within(std::span<const double> presses) const
{
    return plan_ ? plan_->chances_within(presses) : rules_->chances_within(presses);
}

std::vector<double> TSetupOdds::presses_for_chances(std::span<const double> chances) const
{
    return plan_ ? plan_->presses_for_chances(chances) : rules_->presses_for_chances(chances);
}

TBounded TSetupOdds::chance_within_budget(double budget) const
{
    if (rules_)
        return rules_->chance_within_budget(budget);
    const double chance = korvex::chance_within_budget(*plan_, budget, setup_.price);
    return {chance, chance};
}

TCdfSamples cdf_samples(const TSetupOdds& odds, int points, double x_max)
{
    if (const TPlanOdds* plan = odds.plan_odds())
        return cdf_samples(*plan, points, x_max);
    return cdf_samples(*odds.rules_odds(), points, x_max);
}

TRaceFigures race_figures(const TSetupOdds& a, const TSetupOdds& b)
{
    // Two plans race on the plan engine. In a mixed pair the plan is solved again as a rulebook,
    // which costs a new solve and walk on each call.
    if (a.plan_odds() && b.plan_odds())
        return race_figures(*a.plan_odds(), *b.plan_odds());
    // Null means the setup already has its own rulebook odds. The pointer keeps the new odds alive
    // until the race is done.
    const std::shared_ptr<const TRulesOdds> a_rules =
        a.rules_odds() ? nullptr : as_rulebook(a.setup());
    const std::shared_ptr<const TRulesOdds> b_rules =
        b.rules_odds() ? nullptr : as_rulebook(b.setup());
    return race_figures(a_rules ? *a_rules : *a.rules_odds(), b_rules ? *b_rules : *b.rules_odds());
}

} // namespace korvex
