#include "fakes.h"

namespace korvex {
namespace {

std::vector<TLogRun> report(std::u16string record, std::u16string rate, std::u16string safe,
                            std::u16string successes, std::u16string failures, std::u16string total)
{
    auto label = [](std::u16string text) { return TLogRun{std::move(text), std::nullopt, true}; };
    auto value = [](std::u16string text) { return TLogRun{std::move(text), std::nullopt, false}; };
    return {label(u"Enchant Record: "), value(record + u"\r\n"),
            label(u"Enchant Rate: "),   value(rate + u"%\r\n"),
            label(u"Safe Enchant: +"),  value(safe + u"\r\n"),
            label(u"Success "),         value(u"(safe included): " + successes + u"\r\n"),
            label(u"Fail: "),           value(failures + u"\r\n"),
            label(u"Total: "),          value(total + u"\r\n")};
}

TEST(Status, FreshStateShowsNoRecordAndZeroCounters)
{
    RecordingSink view;
    statusinfo(TEnchantState{}, view);
    EXPECT_EQ(view.clears, 1);
    EXPECT_EQ(view.runs, report(u"N/A", u"67", u"3", u"0", u"0", u"0"));
}

TEST(Status, ShowsRecordRateSafeAndCounters)
{
    TEnchantState state;
    state.record_level = 65535;
    state.enchant_rate = 100;
    state.safe_enchant = 0;
    state.success_count = 2147483647;
    state.fail_count = 10;
    state.total_count = 1000;
    RecordingSink view;
    view.append_run({u"stale", std::nullopt, false});

    statusinfo(state, view);

    EXPECT_EQ(view.runs, report(u"+65535", u"100", u"0", u"2147483647", u"10", u"1000"));
}

TEST(Status, ResetZeroesCountersButTheItemKeepsItsLevel)
{
    TEnchantState state;
    state.opening_text_shown = false;
    state.safe_enchant = 8;
    DiscardingSink log;
    ScriptedRandom no_draws;
    for (int i = 0; i < 7; ++i)
        enchant_press(state, log, no_draws);
    ASSERT_EQ(state.enchant_level, 7);

    RecordingSink view;
    status_reset(state, view);

    EXPECT_EQ(view.runs, report(u"N/A", u"67", u"8", u"0", u"0", u"0"));
    RecordingSink next;
    enchant_press(state, next, no_draws);
    ASSERT_EQ(next.runs.size(), 1u);
    EXPECT_EQ(next.runs[0].text, u"Your +7 Bow of Peril has been successfully enchanted\r\n");
}

} // namespace
} // namespace korvex
