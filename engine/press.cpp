#include "engine/press.h"

#include "engine/text.h"

#include <string_view>

namespace korvex {
namespace {

// Builds "<prefix><level> <item><suffix>", the shape of every press message.
std::u16string message(std::u16string_view prefix, std::uint32_t level, const std::u16string& item,
                       std::u16string_view suffix)
{
    std::u16string text;
    text.reserve(prefix.size() + 6 + item.size() + suffix.size());
    text.append(prefix);
    append_decimal(text, level);
    text.push_back(u' ');
    text.append(item);
    text.append(suffix);
    return text;
}

void append(TLogSink& log, std::u16string text, const TRgb& color)
{
    log.append_run(TLogRun{std::move(text), color, false});
}

void fail(TEnchantState& state, TLogSink& log)
{
    append(log,
           message(u"The enchantment has failed! Your +", state.enchant_level, state.item_name,
                   u" has been crystallized\r\n"),
           colors::yellow);
    state.enchant_level = 0;
    ++state.fail_count;
}

constexpr std::u16string_view success_suffix = u" has been successfully enchanted\r\n";

} // namespace

void enchant_safe(TEnchantState& state, TLogSink& log)
{
    if (state.enchant_level == 0) {
        std::u16string text = u"Your ";
        text.append(state.item_name);
        text.append(success_suffix);
        append(log, std::move(text), colors::gray);
    } else {
        append(log, message(u"Your +", state.enchant_level, state.item_name, success_suffix),
               colors::gray);
    }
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
        append(log, message(u"Your +", from, state.item_name, u" has been successfully enchanted "),
               colors::gray);
        append(log, u"\u2022 Record\r\n", colors::aqua);
        state.record_level = static_cast<std::uint16_t>(from + 1);
    } else {
        append(log, message(u"Your +", from, state.item_name, success_suffix), colors::gray);
    }

    ++state.enchant_level;
    if (state.enchant_level == state.max_enchant) {
        std::u16string text =
            message(u"Congratulations! You got a +", state.enchant_level, state.item_name, u"");
        if (state.enchant_rate == 100) {
            text.append(u" (at ");
            append_decimal(text, state.enchant_rate);
            text.append(u"%? kinda hard, huh? :P)");
        }
        text.append(u"\r\n");
        append(log, std::move(text), colors::aqua);
    }
    ++state.success_count;
}

void enchant_max(TEnchantState& state, TLogSink& log) { fail(state, log); }

int progress_percent(const TEnchantState& state)
{
    if (state.max_enchant == 0)
        return 100; // the level equals the maximum
    // Exact integer form of round-half-to-even of level * 100 / max.
    const std::uint32_t scaled = std::uint32_t{state.enchant_level} * 100;
    const std::uint32_t max = state.max_enchant;
    std::uint32_t quotient = scaled / max;
    const std::uint32_t twice_remainder = (scaled % max) * 2;
    if (twice_remainder > max || (twice_remainder == max && quotient % 2 == 1))
        ++quotient;
    return static_cast<int>(quotient);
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
    if (state.enchant_level < state.safe_enchant)
        enchant_safe(state, log);
    else if (state.enchant_level < state.max_enchant)
        enchant_normal(state, log, random);
    else
        enchant_max(state, log);

    ++state.total_count;
    return progress_percent(state);
}

} // namespace korvex
