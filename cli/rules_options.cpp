/*
 * Turns one side's options into checked rules and a start and target that fit them. read_side_plan
 * reads the rules first, because their maximum bounds the target, and the target then bounds the
 * start. The prefix goes before every option name, so the same code reads either side. Conflicting
 * rules end in TUsageError.
 */
#include "cli/rules_options.h"

#include "cli/input_file.h"
#include "engine/log/utf8_writer.h"
#include "engine/press/state.h"
#include "engine/rules/rules_file.h"

#include <algorithm>
#include <limits>

namespace korvex::cli {

TClimbParams read_rules(const TArguments& arguments, std::string_view prefix,
                        const TClimbParams& fallback)
{
    const auto name = [&](std::string_view option) {
        return std::string(prefix) + std::string(option);
    };
    constexpr auto level_limit = std::numeric_limits<std::uint16_t>::max();
    // Without a prefix the program's own settings are the defaults, whatever `fallback` holds.
    TClimbParams defaults = fallback;
    if (prefix.empty())
        defaults = TClimbParams::of(TEnchantState{});
    TClimbParams rules;
    rules.rate = static_cast<std::uint8_t>(arguments.whole(name("rate"), 0, 100, defaults.rate));
    rules.safe =
        static_cast<std::uint16_t>(arguments.whole(name("safe"), 0, level_limit, defaults.safe));
    rules.max =
        static_cast<std::uint16_t>(arguments.whole(name("max"), 0, level_limit, defaults.max));
    // Checked after defaults are filled in, so an inherited value can clash too: --b-safe 5 is
    // refused when B inherits a maximum of 3.
    if (rules.safe > rules.max)
        throw TUsageError(std::string("--") + name("safe") + " " + std::to_string(rules.safe) +
                          " is above --" + name("max") + " " + std::to_string(rules.max));
    return rules;
}

std::string describe(const TClimbParams& rules)
{
    return std::to_string(rules.rate) + " %, safe +" + std::to_string(rules.safe) + ", max +" +
           std::to_string(rules.max);
}

std::uint16_t TSideRules::max() const
{
    // A rulebook has one entry in `levels` for each level, so their number is the maximum;
    // params.max does not apply then.
    return rulebook ? static_cast<std::uint16_t>(rulebook->levels.size()) : params.max;
}

TRulebook TSideRules::as_rulebook() const
{
    return rulebook ? *rulebook : classic_rules(params);
}

TSideRules read_side_rules(const TArguments& arguments, std::string_view prefix,
                           const TSideRules* fallback)
{
    const auto name = [&](std::string_view option) {
        return std::string(prefix) + std::string(option);
    };
    // Order decides which option the error below names: with both --max and --rate given, it is
    // --rate.
    const auto three = {name("rate"), name("safe"), name("max")};
    const auto given = std::find_if(three.begin(), three.end(),
                                    [&](const std::string& option) { return arguments.has(option); });
    TSideRules rules;
    if (const auto file = arguments.text(name("rules"))) {
        if (given != three.end())
            throw TUsageError("--" + name("rules") + " and --" + *given +
                              " both give the rules: a rulebook has its own chances and "
                              "maximum, so give one or the other");
        const TRulesRead read = read_rules_file(read_input(*file, false));
        if (!read.error.empty())
            throw TUsageError(*file + ": " + read.error);
        // Held by shared pointer to const, so a side that falls back on this one shares the
        // rulebook instead of copying it.
        rules.rulebook = std::make_shared<const TRulebook>(read.rules);
        rules.file = *file;
        return rules;
    }
    // A side that gives nothing of its own takes the other's rules whole,
    // rulebook and all; one that gives some of the three rules fills the
    // rest from the other's three rules, or from the program's where the
    // other has a rulebook.
    if (fallback && fallback->rulebook && given == three.end())
        return *fallback;
    // A side with a rulebook returned before its params were read, so they cannot serve as
    // defaults here.
    const TClimbParams defaults =
        fallback && !fallback->rulebook ? fallback->params : TClimbParams::of(TEnchantState{});
    rules.params = read_rules(arguments, prefix, defaults);
    return rules;
}

TSidePlan read_side_plan(const TArguments& arguments, std::string_view prefix,
                         const TSidePlan* fallback)
{
    const auto name = [&](std::string_view option) {
        return std::string(prefix) + std::string(option);
    };
    TSidePlan plan;
    plan.rules = read_side_rules(arguments, prefix, fallback ? &fallback->rules : nullptr);
    const std::uint16_t max = plan.rules.max();
    // Example: if A aims for +10 and B gives --b-max 8, B's target defaults to 8; without --b-max
    // or --b-rules it defaults to 10, cut to B's own maximum.
    std::uint16_t target = max;
    // The other side's target stands where this side's maximum is the other's.
    if (fallback && !arguments.has(name("max")) && !arguments.has(name("rules")))
        target = std::min(fallback->target, max);
    // The lower bound is 1 unless the maximum is 0, where 0 is the only level there is.
    plan.target = static_cast<std::uint16_t>(
        arguments.whole(name("target"), max == 0 ? 0 : 1, max, target));
    const std::uint16_t from = fallback ? fallback->start : 0;
    // The inherited start is cut to this side's target to stay in range: a start of 5 with a
    // target of 3 defaults to 3.
    plan.start = static_cast<std::uint16_t>(
        arguments.whole(name("from"), 0, plan.target, std::min(from, plan.target)));
    return plan;
}

std::string describe(const TSideRules& rules)
{
    if (!rules.rulebook)
        return describe(rules.params);
    const std::string named =
        rules.rulebook->name.empty() ? "the rulebook" : "the rulebook \"" + rules.rulebook->name + "\"";
    return named + " (" + rules.file + ", max +" + std::to_string(rules.max()) + ")";
}

} // namespace korvex::cli
