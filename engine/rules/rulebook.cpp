/*
 * Turns the classic climb settings into a rulebook, derives the crystallization chance a level
 * leaves unstated, and reports the first fault found in a rulebook as a readable message. The
 * leftover chance ties these together: classic_rules sets success alone, rules_error lets the four
 * chances sum to a hair over 1, and crystallize_chance absorbs that hair by stopping at 0.
 */
#include "engine/rules/rulebook.h"

#include <cmath>
#include <limits>

namespace korvex {

namespace {

// Chances typed as decimals ("0.1", "0.2", "0.7") add up to a hair above 1
// in binary; that much is rounding, not a rule.
constexpr double sum_slack = 1e-12;

std::string level_name(std::size_t level)
{
    // Appended rather than "+" + to_string: g++ 12 warns falsely (-Wrestrict)
    // on that concatenation at -O2.
    std::string name(1, '+');
    name += std::to_string(level);
    return name;
}

} // namespace

TRulebook classic_rules(const TClimbParams& params)
{
    TRulebook rules;
    rules.levels.resize(params.max);
    const double rate = std::min<double>(params.rate, 100) / 100.0;
    // The rate is a percentage held to 100 at most. With max 5, safe 3 and rate 40, levels 0 to 2
    // get 1.0 and levels 3 and 4 get 0.4, which leaves them 0.6 to crystallize.
    for (std::size_t level = 0; level < rules.levels.size(); ++level)
        rules.levels[level].success = level < params.safe ? 1.0 : rate;
    return rules;
}

double crystallize_chance(const TLevelRule& rule)
{
    const double left = 1.0 - (rule.success + rule.stay + rule.down + rule.destroy);
    return left > 0 ? left : 0.0;
}

std::string rules_error(const TRulebook& rules)
{
    if (rules.levels.size() > std::numeric_limits<std::uint16_t>::max())
        return "a rulebook has at most " +
               std::to_string(std::numeric_limits<std::uint16_t>::max()) + " levels";
    // Coming back at the maximum itself is allowed, since LevelChain keeps states for that level
    // too. One level higher would index past them.
    if (rules.after_destroy > rules.levels.size())
        return "after a destruction the item comes back at " + level_name(rules.after_destroy) +
               ", above the maximum " + level_name(rules.levels.size());
    for (std::size_t level = 0; level < rules.levels.size(); ++level) {
        const TLevelRule& rule = rules.levels[level];
        const struct {
            double value;
            const char* name;
        } fields[] = {{rule.success, "the chance of success"},
                      {rule.stay, "the chance to stay"},
                      {rule.down, "the chance to drop one level"},
                      {rule.destroy, "the chance of destruction"},
                      {rule.price, "the price"}};
        for (const auto& field : fields) {
            // NaN has to be tested by itself, because it would pass both comparisons that follow.
            // Minus infinity is reported as negative.
            if (std::isnan(field.value))
                return level_name(level) + ": " + field.name + " is not a number";
            if (field.value < 0)
                return level_name(level) + ": " + field.name + " is negative";
            if (std::isinf(field.value))
                return level_name(level) + ": " + field.name + " is infinite";
        }
        // The fields are known to be finite and non-negative by now, so the sum means something.
        const double sum = rule.success + rule.stay + rule.down + rule.destroy;
        if (sum > 1.0 + sum_slack)
            return level_name(level) + ": the chances add up to more than 1";
    }
    const struct {
        double value;
        const char* name;
    } prices[] = {{rules.destroy_price, "the price of replacing a destroyed item"},
                  {rules.protection.price, "protection's price"}};
    for (const auto& field : prices) {
        if (std::isnan(field.value))
            return field.name + std::string(" is not a number");
        if (field.value < 0)
            return field.name + std::string(" is negative");
        if (std::isinf(field.value))
            return field.name + std::string(" is infinite");
    }
    // An empty rulebook is exempt, as any starting level would be at or above its maximum of 0.
    if (rules.protection.on && rules.protection.from >= rules.levels.size() &&
        !rules.levels.empty())
        return "protection starts at " + level_name(rules.protection.from) +
               ", at or above the maximum " + level_name(rules.levels.size());
    // Just the fields the chosen kind uses are checked, so a leftover step or cap does no harm
    // under forced pity.
    switch (rules.pity.kind) {
    case TPityKind::none:
        break;
    case TPityKind::forced:
        if (rules.pity.failures == 0)
            return "pity: a success forced after 0 failures in a row is no pity";
        break;
    case TPityKind::growing:
        if (std::isnan(rules.pity.step) || std::isnan(rules.pity.cap))
            return "pity: its step or cap is not a number";
        // growing_counts divides by the step, and a step of 0 would never bring a chance up to the
        // cap.
        if (!(rules.pity.step > 0))
            return "pity: the step added per failure must be above 0";
        if (!(rules.pity.cap > 0) || rules.pity.cap > 1)
            return "pity: the cap must be above 0 and at most 1";
        break;
    }
    return {};
}

} // namespace korvex
