#include "engine/press/auto_run.h"

#include "engine/rules/rulebook.h"

#include <algorithm>
#include <vector>

namespace korvex {

std::optional<double> TAutoRun::fraction() const
{
    if (done())
        return 1.0;
    switch (plan_.goal) {
    case TAutoRunGoal::presses:
        return static_cast<double>(presses_) / static_cast<double>(plan_.count);
    case TAutoRunGoal::climbs:
        return static_cast<double>(climbs_) / static_cast<double>(plan_.count);
    case TAutoRunGoal::level:
    case TAutoRunGoal::maximum: break;
    }
    return std::nullopt;
}

namespace {

// Whether presses can bring the item from `from` to `target`: a walk over
// the moves each level's outcomes can make (pity makes a success possible
// wherever it can grow or force one).
bool rules_reach(const TRulebook& rules, std::uint16_t from, std::uint64_t target)
{
    const std::size_t max = rules.levels.size();
    if (target > max)
        return false;
    const bool pity_lifts =
        rules.pity.kind == TPityKind::forced ||
        (rules.pity.kind == TPityKind::growing && rules.pity.step > 0 && rules.pity.cap > 0);
    std::vector<bool> seen(max + 1, false);
    std::vector<std::size_t> todo{std::min<std::size_t>(from, max)};
    seen[todo.back()] = true;
    const auto move = [&](std::size_t to) {
        if (to == target)
            return true;
        if (!seen[to]) {
            seen[to] = true;
            todo.push_back(to);
        }
        return false;
    };
    while (!todo.empty()) {
        const std::size_t level = todo.back();
        todo.pop_back();
        if (level == max) {
            if (move(0))
                return true;
            continue;
        }
        const TLevelRule& rule = rules.levels[level];
        const bool guarded = rules.protection.on && level >= rules.protection.from;
        const bool guarded_drop = guarded && rules.protection.becomes == TProtectedFailure::drops;
        const bool drops = rule.down > 0 ||
                           (guarded_drop && (rule.destroy > 0 || crystallize_chance(rule) > 0));
        if ((rule.success > 0 || pity_lifts) && move(level + 1))
            return true;
        if (level > 0 && drops && move(level - 1))
            return true;
        if (!guarded && rule.destroy > 0 && rules.after_destroy != level &&
            move(rules.after_destroy))
            return true;
        if (!guarded && crystallize_chance(rule) > 0 && level != 0 && move(0))
            return true;
    }
    return false;
}

} // namespace

bool reachable(const TAutoRunPlan& plan, const TEnchantState& state)
{
    if (state.rules) {
        switch (plan.goal) {
        case TAutoRunGoal::presses: return true;
        case TAutoRunGoal::level: return rules_reach(*state.rules, state.enchant_level, plan.count);
        case TAutoRunGoal::climbs:
            if (plan.count == 0)
                return true;
            [[fallthrough]];
        case TAutoRunGoal::maximum:
            return !state.rules->levels.empty() &&
                   rules_reach(*state.rules, state.enchant_level, state.rules->levels.size());
        }
    }
    std::uint64_t level = 0;
    switch (plan.goal) {
    case TAutoRunGoal::presses: return true;
    case TAutoRunGoal::climbs:
        if (plan.count == 0)
            return true;
        [[fallthrough]];
    case TAutoRunGoal::maximum:
        if (state.max_enchant == 0)
            return false; // the item stands at its maximum and never moves
        level = state.max_enchant;
        break;
    case TAutoRunGoal::level:
        // Only a failure brings the item to +0, from above it: an item above
        // +0 fails in the end, at the maximum if not before, and one at +0
        // has to rise first, which a maximum of 0 or a risky +0 at a rate
        // of 0 never lets it.
        if (plan.count == 0)
            return state.enchant_level > 0 ||
                   (state.max_enchant > 0 && (state.safe_enchant > 0 || state.enchant_rate > 0));
        level = plan.count;
        break;
    }
    // A press at the maximum fails, so no press brings the item past it;
    // past the safe level only a risky success moves it up.
    if (level > state.max_enchant)
        return false;
    return level <= state.safe_enchant || state.enchant_rate > 0;
}

std::uint64_t presses_due(std::uint64_t per_second, double seconds)
{
    if (seconds <= 0)
        return 0;
    return static_cast<std::uint64_t>(static_cast<double>(per_second) * seconds);
}

std::optional<double> seconds_left(const TAutoRun& run, double seconds_so_far)
{
    const std::optional<double> part = run.fraction();
    if (!part || *part <= 0)
        return std::nullopt;
    return std::max(seconds_so_far * (1.0 - *part) / *part, 0.0);
}

} // namespace korvex
