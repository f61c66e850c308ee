#include "engine/press/rulebook_press.h"

#include "engine/rules/rulebook.h"

#include <algorithm>
#include <limits>

namespace korvex {
namespace {

using Kind = TPressLine::Kind;

enum class Outcome : std::uint8_t { success, stay, drop, destroy, crystallize };

void write(TLogSink& log, Kind kind, std::uint16_t level, const TEnchantState& state)
{
    log.append_press(TPressLine{kind, level}, state.item_name);
}

// The chance of success at this press: pity's growing chance raises it by a
// step for each failure in a row, up to the cap, unless it starts there.
double success_chance(const TRulebook& rules, const TLevelRule& rule, std::uint32_t failures)
{
    if (rules.pity.kind != TPityKind::growing || failures == 0 || rule.success >= rules.pity.cap)
        return rule.success;
    return std::min(rules.pity.cap, rule.success + rules.pity.step * failures);
}

Outcome draw(const TRulebook& rules, const TLevelRule& rule, std::uint32_t failures,
             TRandom& random)
{
    const double success = success_chance(rules, rule, failures);
    if (success >= 1)
        return Outcome::success;
    const double x = random.below(rulebook_draws) / static_cast<double>(rulebook_draws);
    if (x < success)
        return Outcome::success;
    // The other outcomes shrink in proportion to the room a grown chance
    // of success left them.
    const double shrink = success == rule.success ? 1.0 : (1 - success) / (1 - rule.success);
    double edge = success + rule.stay * shrink;
    if (x < edge)
        return Outcome::stay;
    edge += rule.down * shrink;
    if (x < edge)
        return Outcome::drop;
    edge += rule.destroy * shrink;
    if (x < edge)
        return Outcome::destroy;
    return Outcome::crystallize;
}

void succeed(TEnchantState& state, TLogSink& log, bool certain, std::uint16_t max)
{
    const std::uint16_t from = state.enchant_level;
    if (certain) {
        write(log, Kind::safe_success, from, state); // a certain record carries no tag
    } else if (state.record_level < from + 1) {
        write(log, Kind::record, from, state);
    } else {
        write(log, Kind::success, from, state);
    }
    ++state.enchant_level;
    state.record_level = std::max(state.record_level, state.enchant_level);
    if (!certain && state.enchant_level == max)
        write(log, Kind::congratulation, state.enchant_level, state);
    ++state.success_count;
    state.failures_in_row = 0;
}

void fail(TEnchantState& state, TLogSink& log, Kind kind, std::uint16_t to)
{
    write(log, kind, state.enchant_level, state);
    ++state.fail_count;
    switch (kind) {
    case Kind::stay:
    case Kind::protected_stay: ++state.stay_count; break;
    case Kind::drop:
    case Kind::protected_drop: ++state.drop_count; break;
    case Kind::destroyed: ++state.destroy_count; break;
    default: break;
    }
    state.enchant_level = to;
    if (state.failures_in_row < std::numeric_limits<std::uint32_t>::max())
        ++state.failures_in_row;
}

} // namespace

void enchant_by_rules(TEnchantState& state, TLogSink& log, TRandom& random)
{
    const TRulebook& rules = *state.rules;
    const std::uint16_t level = state.enchant_level;
    const TLevelRule& rule = rules.levels[level];
    const auto max = static_cast<std::uint16_t>(rules.levels.size());

    if (rule.success >= 1) {
        succeed(state, log, true, max);
        return;
    }
    if (rules.pity.kind == TPityKind::forced && state.failures_in_row >= rules.pity.failures) {
        succeed(state, log, false, max);
        ++state.forced_count;
        return;
    }
    Outcome outcome = draw(rules, rule, state.failures_in_row, random);
    if (outcome == Outcome::success) {
        succeed(state, log, false, max);
        return;
    }

    const bool guarded = rules.protection.on && level >= rules.protection.from &&
                         (outcome == Outcome::destroy || outcome == Outcome::crystallize);
    if (guarded)
        outcome = rules.protection.becomes == TProtectedFailure::drops ? Outcome::drop
                                                                      : Outcome::stay;
    // A drop from +0 has nowhere to go: the item stays.
    if (outcome == Outcome::drop && level == 0)
        outcome = Outcome::stay;

    switch (outcome) {
    case Outcome::stay: fail(state, log, guarded ? Kind::protected_stay : Kind::stay, level); break;
    case Outcome::drop:
        fail(state, log, guarded ? Kind::protected_drop : Kind::drop,
             static_cast<std::uint16_t>(level - 1));
        break;
    case Outcome::destroy: fail(state, log, Kind::destroyed, rules.after_destroy); break;
    case Outcome::crystallize: fail(state, log, Kind::failure, 0); break;
    case Outcome::success: break;
    }
}

} // namespace korvex
