#include "engine/press/rulebook_press.h"

#include "engine/rules/rulebook.h"

#include <algorithm>
#include <cmath>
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
    constexpr double per_draw = 1.0 / rulebook_draws; // a product costs less than a quotient
    const double x = random.below(rulebook_draws) * per_draw;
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

// Every counter moved by adding what the failure laid out says, so that a
// run of mixed failures costs no guessing which one comes next.
void fail(TEnchantState& state, TLogSink& log, const TRulesPress::Failure& failure)
{
    write(log, failure.kind, state.enchant_level, state);
    ++state.fail_count;
    state.stay_count += failure.stays;
    state.drop_count += failure.drops;
    state.destroy_count += failure.destroys;
    state.enchant_level = failure.to;
    state.failures_in_row += state.failures_in_row < std::numeric_limits<std::uint32_t>::max() ? 1 : 0;
}

// How many draws d read below `edge` (d / rulebook_draws < edge, worked
// out as the draw works it): the reading never falls as d grows, so they
// are the first ones.
std::uint32_t draws_below(double edge)
{
    constexpr double per_draw = 1.0 / rulebook_draws;
    if (!(edge > 0))
        return 0;
    const double guess = std::ceil(edge * rulebook_draws);
    std::uint64_t d = guess >= rulebook_draws ? rulebook_draws : static_cast<std::uint64_t>(guess);
    while (d > 0 && static_cast<double>(d - 1) * per_draw >= edge)
        --d;
    while (d < rulebook_draws && static_cast<double>(d) * per_draw < edge)
        ++d;
    return static_cast<std::uint32_t>(d);
}

TRulesPress::Failure failure_at(const TRulebook& rules, std::uint16_t level, Outcome outcome)
{
    const bool guarded = rules.protection.on && level >= rules.protection.from &&
                         (outcome == Outcome::destroy || outcome == Outcome::crystallize);
    if (guarded)
        outcome = rules.protection.becomes == TProtectedFailure::drops ? Outcome::drop
                                                                      : Outcome::stay;
    // A drop from +0 has nowhere to go: the item stays.
    if (outcome == Outcome::drop && level == 0)
        outcome = Outcome::stay;
    switch (outcome) {
    case Outcome::stay: return {guarded ? Kind::protected_stay : Kind::stay, level, 1, 0, 0};
    case Outcome::drop:
        return {guarded ? Kind::protected_drop : Kind::drop, static_cast<std::uint16_t>(level - 1),
                0, 1, 0};
    case Outcome::destroy: return {Kind::destroyed, rules.after_destroy, 0, 0, 1};
    case Outcome::crystallize:
    case Outcome::success: break;
    }
    return {Kind::failure, 0, 0, 0, 0};
}

// Out of the press's way: it runs once for each rulebook stored.
[[gnu::noinline]] void lay_out(TEnchantState& state)
{
    state.rules_press = std::make_shared<const TRulesPress>(state.rules);
}

const TRulesPress& laid_out(TEnchantState& state)
{
    if (!state.rules_press || state.rules_press->rules != state.rules)
        lay_out(state);
    return *state.rules_press;
}

// Where the chances moved with the failures in a row past the rows laid
// out: worked out afresh. The failure's place among stay, drop, destroy and
// crystallize, or `succeeds`.
constexpr std::size_t succeeds = 4;
[[gnu::noinline]] std::size_t drawn_afresh(const TRulebook& rules, std::uint16_t level,
                                           std::uint32_t failures, TRandom& random)
{
    const Outcome outcome = draw(rules, rules.levels[level], failures, random);
    return outcome == Outcome::success ? succeeds : static_cast<std::size_t>(outcome) - 1;
}

} // namespace

double rulebook_success_chance(const TRulebook& rules, std::uint16_t level,
                               std::uint32_t failures_in_row)
{
    if (rules.pity.kind == TPityKind::forced && failures_in_row >= rules.pity.failures)
        return 1;
    return std::min(1.0, success_chance(rules, rules.levels[level], failures_in_row));
}

TRulesPress::TRulesPress(std::shared_ptr<const TRulebook> from) : rules(std::move(from))
{
    const TRulebook& book = *rules;
    if (book.pity.kind == TPityKind::forced)
        forced_after = book.pity.failures;
    levels.resize(book.levels.size());
    // A growing pity's rows, up to where each level's chance reaches the
    // cap, within a few megabytes for the whole rulebook; a press past the
    // rows laid out works its chances out as they come.
    const std::size_t most_rows =
        std::clamp<std::size_t>((std::size_t{1} << 18) / std::max<std::size_t>(1, levels.size()), 1, 64);
    for (std::size_t at = 0; at < levels.size(); ++at) {
        const TLevelRule& rule = book.levels[at];
        Level& level = levels[at];
        level.first = static_cast<std::uint32_t>(rows.size());
        level.certain = rule.success >= 1;
        const auto here = static_cast<std::uint16_t>(at);
        level.failure = {failure_at(book, here, Outcome::stay), failure_at(book, here, Outcome::drop),
                         failure_at(book, here, Outcome::destroy),
                         failure_at(book, here, Outcome::crystallize)};
        const bool grows = book.pity.kind == TPityKind::growing && rule.success < book.pity.cap;
        std::uint32_t count = 0;
        for (;;) {
            // The edges summed as the draw sums them; an edge can't stand
            // before the one ahead of it, so a draw past one is past all before.
            const double success = success_chance(book, rule, count);
            const double shrink = success == rule.success ? 1.0 : (1 - success) / (1 - rule.success);
            Row row;
            row.drawless = success >= 1;
            double edge = success;
            row.edge[0] = draws_below(edge);
            const double chances[3] = {rule.stay, rule.down, rule.destroy};
            for (std::size_t k = 0; k < 3; ++k) {
                edge += chances[k] * shrink;
                row.edge[k + 1] = std::max(row.edge[k], draws_below(edge));
            }
            rows.push_back(row);
            ++count;
            // Once at the cap a failure more changes nothing.
            const bool capped = !grows || success >= book.pity.cap;
            if (capped || count == most_rows) {
                level.last_holds = capped;
                break;
            }
        }
        level.rows = count;
    }
}

void enchant_by_rules(TEnchantState& state, TLogSink& log, TRandom& random)
{
    const TRulesPress& press = laid_out(state);
    const std::uint16_t level = state.enchant_level;
    const TRulesPress::Level& at = press.levels[level];
    const std::uint32_t failures = state.failures_in_row;

    // One way into the success and one into the failure, so that each is
    // written in place.
    std::size_t failure = succeeds;
    const bool forced = !at.certain && failures >= press.forced_after;
    if (at.certain || forced) {
        // no draw
    } else if (failures < at.rows || at.last_holds) {
        const TRulesPress::Row& row = press.rows[at.first + std::min(failures, at.rows - 1)];
        if (!row.drawless) {
            const std::uint32_t d = random.below(rulebook_draws);
            if (d >= row.edge[0])
                failure = std::size_t{d >= row.edge[1]} + std::size_t{d >= row.edge[2]} +
                          std::size_t{d >= row.edge[3]};
        }
    } else {
        failure = drawn_afresh(*press.rules, level, failures, random);
    }
    if (failure == succeeds) {
        succeed(state, log, at.certain, static_cast<std::uint16_t>(press.levels.size()));
        if (forced)
            ++state.forced_count;
        return;
    }
    fail(state, log, at.failure[failure]);
}

} // namespace korvex
