#include "engine/press/auto_run.h"

#include <algorithm>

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

bool reachable(const TAutoRunPlan& plan, const TEnchantState& state)
{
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
