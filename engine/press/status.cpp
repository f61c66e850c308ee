#include "engine/press/status.h"

#include "engine/press/text.h"

namespace korvex {
namespace {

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

} // namespace

void statusinfo(const TEnchantState& state, TLogSink& view)
{
    view.clear_log();
    label(view, u"Enchant Record: ");
    if (state.record_level != 0)
        value(view, u"+", state.record_level, u"\r\n");
    else
        view.append_run(TLogRun{u"N/A\r\n", std::nullopt, false});
    label(view, u"Enchant Rate: ");
    value(view, u"", state.enchant_rate, u"%\r\n");
    label(view, u"Safe Enchant: +");
    value(view, u"", state.safe_enchant, u"\r\n");
    label(view, u"Success ");
    value(view, u"(safe included): ", state.success_count, u"\r\n");
    label(view, u"Fail: ");
    value(view, u"", state.fail_count, u"\r\n");
    label(view, u"Total: ");
    value(view, u"", state.total_count, u"\r\n");
}

void status_reset(TEnchantState& state, TLogSink& view)
{
    state.reset_counters();
    statusinfo(state, view);
}

} // namespace korvex
