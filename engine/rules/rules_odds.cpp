/*
 * Answers three questions about the length of a climb by picking one of two calculators. Each
 * query first has its rulebook and levels checked and its target resolved, then goes to the plan
 * odds if the rulebook fits the classic settings, and otherwise to a LevelChain built for that
 * call. Nothing is kept between calls, so repeated queries repeat the checks and the setup.
 */
#include "engine/rules/rules_odds.h"

#include "engine/odds/plan_odds.h"
#include "engine/rules/detail/level_chain.h"

#include <cmath>
#include <limits>
#include <optional>

namespace korvex {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The settings' rules, where the rulebook is exactly theirs: the odds of
// plans answer them in closed forms and over a longer reach than a walk.
std::optional<TClimbParams> as_classic(const TRulebook& rules)
{
    if (rules.protection.on || rules.pity.kind != TPityKind::none)
        return std::nullopt;
    TClimbParams params;
    params.max = static_cast<std::uint16_t>(rules.levels.size());
    std::size_t level = 0;
    // Counts the leading levels that always succeed: rates of 1, 1, 0.3, 0.3 give 2 safe levels
    // and a common rate of 0.3.
    while (level < rules.levels.size() && rules.levels[level].success == 1.0)
        ++level;
    params.safe = static_cast<std::uint16_t>(level);
    const double rate = level < rules.levels.size() ? rules.levels[level].success : 1.0;
    // The classic rate is a whole percent, so the level's rate must survive the round trip
    // exactly. 0.29 * 100 falls just short of 29, rounds to it, and 29 / 100.0 is 0.29 again;
    // 0.295 has no such percent and is refused.
    const double percent = std::round(rate * 100);
    if (!(percent >= 0 && percent <= 100) || percent / 100.0 != rate)
        return std::nullopt;
    params.rate = static_cast<std::uint8_t>(percent);
    for (std::size_t at = 0; at < rules.levels.size(); ++at) {
        const TLevelRule& rule = rules.levels[at];
        if (rule.stay != 0 || rule.down != 0 || rule.destroy != 0 ||
            rule.success != (at < level ? 1.0 : rate))
            return std::nullopt;
    }
    return params;
}

struct Question {
    std::uint16_t start = 0;
    std::uint16_t target = 0; // resolved: 0 reads as the maximum
};

std::optional<Question> question(const TRulebook& rules, std::uint16_t start, std::uint16_t target)
{
    if (!rules_error(rules).empty())
        return std::nullopt;
    const auto top = static_cast<std::uint16_t>(rules.levels.size());
    const std::uint16_t resolved = target == 0 ? top : target;
    // A start equal to the target is allowed. With 10 levels, a target of 0 becomes 10 and a
    // target of 12 is refused.
    if (resolved > top || start > resolved)
        return std::nullopt;
    return Question{start, resolved};
}

} // namespace

double expected_presses(const TRulebook& rules, std::uint16_t start, std::uint16_t target)
{
    const std::optional<Question> q = question(rules, start, target);
    if (!q)
        return nan;
    if (const std::optional<TClimbParams> classic = as_classic(rules))
        return expected_presses(TClimbPlan{*classic, q->target, q->start});
    return detail::LevelChain(rules, q->start, q->target).expected_presses();
}

double chance_within(const TRulebook& rules, std::uint16_t start, std::uint16_t target,
                     double presses)
{
    const std::optional<Question> q = question(rules, start, target);
    // NaN is caught here because it would pass the `< 0` test below as false.
    if (!q || std::isnan(presses))
        return nan;
    if (presses < 0)
        return 0;
    if (const std::optional<TClimbParams> classic = as_classic(rules))
        return TPlanOdds(TClimbPlan{*classic, q->target, q->start}).chance_within(presses);
    const detail::LevelChain chain(rules, q->start, q->target);
    if (std::isinf(presses))
        return chain.chance_to_finish();
    // Presses are whole, so 3.7 of them finish no more than 3 do.
    return chain.chance_within(std::floor(presses));
}

double presses_for_chance(const TRulebook& rules, std::uint16_t start, std::uint16_t target,
                          double chance)
{
    const std::optional<Question> q = question(rules, start, target);
    if (!q || std::isnan(chance))
        return nan;
    if (chance <= 0)
        return 0;
    if (const std::optional<TClimbParams> classic = as_classic(rules))
        return TPlanOdds(TClimbPlan{*classic, q->target, q->start}).presses_for_chance(chance);
    const detail::LevelChain chain(rules, q->start, q->target);
    // The chance of ever finishing is a ceiling: if it is 0.4, no number of presses gives 0.5, so
    // the chain is not searched.
    if (chance > chain.chance_to_finish())
        return std::numeric_limits<double>::infinity();
    return chain.presses_for_chance(chance);
}

} // namespace korvex
