#include "cli/rules_options.h"

#include "engine/log/utf8_writer.h"
#include "engine/press/state.h"

#include <limits>

namespace korvex::cli {

TClimbParams read_rules(const TArguments& arguments, std::string_view prefix,
                        const TClimbParams& fallback)
{
    const auto name = [&](std::string_view option) {
        return std::string(prefix) + std::string(option);
    };
    constexpr auto level_limit = std::numeric_limits<std::uint16_t>::max();
    TClimbParams defaults = fallback;
    if (prefix.empty())
        defaults = TClimbParams::of(TEnchantState{});
    TClimbParams rules;
    rules.rate = static_cast<std::uint8_t>(arguments.whole(name("rate"), 0, 100, defaults.rate));
    rules.safe =
        static_cast<std::uint16_t>(arguments.whole(name("safe"), 0, level_limit, defaults.safe));
    rules.max =
        static_cast<std::uint16_t>(arguments.whole(name("max"), 0, level_limit, defaults.max));
    if (rules.safe > rules.max)
        throw TUsageError(std::string("--") + name("safe") + " " + std::to_string(rules.safe) +
                          " is above --" + name("max") + " " + std::to_string(rules.max));
    return rules;
}

TClimbPlan read_plan(const TArguments& arguments, std::string_view prefix,
                     const TClimbPlan* fallback)
{
    const auto name = [&](std::string_view option) {
        return std::string(prefix) + std::string(option);
    };
    TClimbPlan plan;
    plan.params = read_rules(arguments, prefix, fallback ? fallback->params : TClimbParams{});
    const std::uint16_t max = plan.params.max;
    std::uint16_t target = max;
    if (fallback && !arguments.has(name("max")))
        target = target_level(*fallback);
    target =
        static_cast<std::uint16_t>(arguments.whole(name("target"), max == 0 ? 0 : 1, max, target));
    plan.target = target;
    const std::uint16_t from = fallback ? fallback->start : 0;
    plan.start = static_cast<std::uint16_t>(
        arguments.whole(name("from"), 0, target, std::min(from, target)));
    return plan;
}

std::string describe(const TClimbParams& rules)
{
    return std::to_string(rules.rate) + " %, safe +" + std::to_string(rules.safe) + ", max +" +
           std::to_string(rules.max);
}

} // namespace korvex::cli
