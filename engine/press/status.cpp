/*
 * Rebuilds the status summary from scratch on every call: the view is emptied, the record comes
 * first, then the classic settings and counters or the rulebook's lines, and the total last. A
 * label run opens each line, and the value run after it carries the line break. A reset takes the
 * same path, so the zeroed counters show at once.
 */
#include "engine/press/status.h"

#include "engine/press/text.h"
#include "engine/rules/rulebook.h"

namespace korvex {
namespace {

// Without a colour the run keeps the view's default; the final flag is what tells a label from a
// value.
void label(TLogSink& view, std::u16string text)
{
    view.append_run(TLogRun{std::move(text), std::nullopt, true});
}

void value(TLogSink& view, std::u16string_view prefix, std::uint64_t number,
           std::u16string_view suffix)
{
    std::u16string text(prefix);
    append_decimal(text, number);
    text.append(suffix);
    view.append_run(TLogRun{std::move(text), std::nullopt, false});
}

// A rulebook has no one rate or safe level: its name and maximum stand in
// their place, and the failures are told apart by what they did.
void rulebook_lines(const TEnchantState& state, TLogSink& view)
{
    // Needs a rulebook in force: statusinfo comes here only when state.rules is set.
    const TRulebook& rules = *state.rules;
    label(view, u"Rulebook: ");
    // The name goes in as the number's prefix, so 16 levels end the line with "up to +16".
    std::u16string name = rules.name.empty() ? u"unnamed" : utf16_of_utf8(rules.name);
    name.append(u", up to +");
    value(view, name, rules.levels.size(), u"\r\n");
    label(view, u"Success ");
    value(view, u"(safe included): ", state.success_count, u"\r\n");
    if (rules.pity.kind == TPityKind::forced) {
        label(view, u"Forced by pity: ");
        value(view, u"", state.forced_count, u"\r\n");
    }
    label(view, u"Fail: ");
    value(view, u"", state.fail_count, u"\r\n");
    label(view, u"Crystallized: ");
    // Crystallized failures have no counter and are what the other three leave: 10 failures with 4
    // stays, 2 drops and 1 destruction give 3. The subtraction is unsigned, so a sum above
    // fail_count would wrap to a huge number.
    value(view, u"",
          state.fail_count - state.stay_count - state.drop_count - state.destroy_count, u"\r\n");
    label(view, u"Stayed: ");
    value(view, u"", state.stay_count, u"\r\n");
    label(view, u"Dropped: ");
    value(view, u"", state.drop_count, u"\r\n");
    label(view, u"Destroyed: ");
    value(view, u"", state.destroy_count, u"\r\n");
}

} // namespace

void statusinfo(const TEnchantState& state, TLogSink& view)
{
    view.clear_log();
    label(view, u"Enchant Record: ");
    if (state.record_level != 0)
        value(view, u"+", state.record_level, u"\r\n");
    else
        view.append_run(TLogRun{u"N/A\r\n", std::nullopt, false});
    if (!state.rules) {
        label(view, u"Enchant Rate: ");
        value(view, u"", state.enchant_rate, u"%\r\n");
        label(view, u"Safe Enchant: +");
        value(view, u"", state.safe_enchant, u"\r\n");
        label(view, u"Success ");
        value(view, u"(safe included): ", state.success_count, u"\r\n");
        label(view, u"Fail: ");
        value(view, u"", state.fail_count, u"\r\n");
    } else {
        rulebook_lines(state, view);
    }
    label(view, u"Total: ");
    value(view, u"", state.total_count, u"\r\n");
}

void status_reset(TEnchantState& state, TLogSink& view)
{
    state.reset_counters();
    statusinfo(state, view);
}

} // namespace korvex
