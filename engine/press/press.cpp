#include "engine/press/press.h"

#include "engine/press/rulebook_press.h"
#include "engine/rules/rulebook.h"

namespace korvex {
namespace {

using Kind = TPressLine::Kind;

void write(TLogSink& log, Kind kind, std::uint16_t level, const TEnchantState& state)
{
    log.append_press(TPressLine{kind, level}, state.item_name);
}

void fail(TEnchantState& state, TLogSink& log)
{
    write(log, Kind::failure, state.enchant_level, state);
    state.enchant_level = 0;
    ++state.fail_count;
}

} // namespace

void enchant_safe(TEnchantState& state, TLogSink& log)
{
    write(log, Kind::safe_success, state.enchant_level, state);
    ++state.enchant_level;
    if (state.record_level < state.enchant_level)
        state.record_level = state.enchant_level; // a safe record carries no tag
    ++state.success_count;
}

void enchant_normal(TEnchantState& state, TLogSink& log, TRandom& random)
{
    // Rate R succeeds on exactly R of the 100 equally likely draws.
    if (random.below(100) >= state.enchant_rate) {
        fail(state, log);
        return;
    }

    const std::uint16_t from = state.enchant_level;
    if (state.record_level < from + 1) {
        write(log, Kind::record, from, state);
        state.record_level = static_cast<std::uint16_t>(from + 1);
    } else {
        write(log, Kind::success, from, state);
    }

    ++state.enchant_level;
    if (state.enchant_level == state.max_enchant)
        write(log,
              state.enchant_rate == 100 ? Kind::congratulation_at_full_rate : Kind::congratulation,
              state.enchant_level, state);
    ++state.success_count;
}

void enchant_max(TEnchantState& state, TLogSink& log) { fail(state, log); }

namespace {

// level * 100 / max rounded half to even, in exact integers; 100 when the
// maximum is 0 (the level equals it).
int percent_of(std::uint32_t level, std::uint32_t max)
{
    if (max == 0)
        return 100;
    const std::uint32_t scaled = level * 100;
    std::uint32_t quotient = scaled / max;
    const std::uint32_t twice_remainder = (scaled % max) * 2;
    if (twice_remainder > max || (twice_remainder == max && quotient % 2 == 1))
        ++quotient;
    return static_cast<int>(quotient);
}

} // namespace

int progress_percent(const TEnchantState& state)
{
    const std::uint32_t max =
        state.rules ? static_cast<std::uint32_t>(state.rules->levels.size()) : state.max_enchant;
    return percent_of(state.enchant_level, max);
}

int enchant_press(TEnchantState& state, TLogSink& log, TRandom& random)
{
    if (state.opening_text_shown) {
        log.clear_log();
        state.opening_text_shown = false;
    }

    // Every press ends in a success or a failure, so the counters always add
    // up: levels from the safe level up to one below the maximum are risky,
    // and a level at or above the maximum (which a lowered maximum leaves
    // behind) fails.
    if (state.rules) {
        // At or past a rulebook's maximum a press fails as at the classic one,
        // and the item starts its climbs over with no failures in a row.
        const auto max = static_cast<std::uint32_t>(state.rules->levels.size());
        if (state.enchant_level < max) {
            enchant_by_rules(state, log, random);
        } else {
            enchant_max(state, log);
            state.failures_in_row = 0;
        }
        ++state.total_count;
        return percent_of(state.enchant_level, max);
    }
    if (state.enchant_level < state.safe_enchant)
        enchant_safe(state, log);
    else if (state.enchant_level < state.max_enchant)
        enchant_normal(state, log, random);
    else
        enchant_max(state, log);
    ++state.total_count;
    return percent_of(state.enchant_level, state.max_enchant);
}

} // namespace korvex
