/*
 * Checks the status report run by run. The tests bring a state to a known point, by setting fields
 * or by pressing, let statusinfo or status_reset write it to a recording sink, and compare the
 * sink's runs with the list report() builds. The presses are settled by level alone, so the random
 * source needs no script.
 */
#include "fakes.h"

namespace korvex {
namespace {

// The record arrives with its own plus sign, or as N/A, because a zero record has no sign; the
// safe level's plus belongs to its label, and the percent sign is added here.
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
    // The total deliberately isn't the sum of the other two counters, so the report must show the
    // stored field.
    state.total_count = 1000;
    RecordingSink view;
    // This leftover run must be gone from the comparison below, so statusinfo has to clear the
    // view before writing.
    view.append_run({u"stale", std::nullopt, false});

    statusinfo(state, view);

    EXPECT_EQ(view.runs, report(u"+65535", u"100", u"0", u"2147483647", u"10", u"1000"));
}

// Counters near the tops of 31, 32 and 64 bits, then a safe success and a
// failure: every counter moves by exactly its press and the report reads the
// sums in full. Under the sanitizer build an overflow on the way fails here.
struct CounterCase {
    std::uint64_t before; // of all three counters
    std::u16string successes_and_failures, total;
};

// GoogleTest finds this by its name and prints the starting count for a failing case instead of
// the struct's raw bytes.
void PrintTo(const CounterCase& c, std::ostream* os) { *os << c.before; }

class CountersNearTheirTop : public testing::TestWithParam<CounterCase> {};

TEST_P(CountersNearTheirTop, CountOnAndShowInFull)
{
    const CounterCase& c = GetParam();
    TEnchantState state;
    state.opening_text_shown = false;
    // With both limits at 1, the first press takes the item from 0 to 1 and the second finds it at
    // the maximum.
    state.safe_enchant = 1;
    state.max_enchant = 1;
    state.success_count = state.fail_count = state.total_count = c.before;
    DiscardingSink log;
    ScriptedRandom no_draws;
    enchant_press(state, log, no_draws); // below the safe level: success
    enchant_press(state, log, no_draws); // at the maximum: failure

    EXPECT_EQ(state.success_count, c.before + 1);
    EXPECT_EQ(state.fail_count, c.before + 1);
    EXPECT_EQ(state.total_count, c.before + 2);
    RecordingSink view;
    statusinfo(state, view);
    EXPECT_EQ(view.runs, report(u"+1", u"67", u"1", c.successes_and_failures,
                                c.successes_and_failures, c.total));
}

// The total ends two above the start, so the last case lands exactly on the largest 64-bit value;
// a higher start would wrap.
INSTANTIATE_TEST_SUITE_P(Status, CountersNearTheirTop,
                         testing::Values(CounterCase{2147483646, u"2147483647", u"2147483648"},
                                         CounterCase{4294967294, u"4294967295", u"4294967296"},
                                         CounterCase{18446744073709551613u, u"18446744073709551614",
                                                     u"18446744073709551615"}));

TEST(Status, ResetZeroesCountersButTheItemKeepsItsLevel)
{
    TEnchantState state;
    state.opening_text_shown = false;
    // A safe level of 8 covers the seven presses before the reset and the one after it.
    state.safe_enchant = 8;
    DiscardingSink log;
    ScriptedRandom no_draws;
    for (int i = 0; i < 7; ++i)
        enchant_press(state, log, no_draws);
    ASSERT_EQ(state.enchant_level, 7);

    RecordingSink view;
    status_reset(state, view);

    // The record reads N/A although the item is still +7: it restarts from zero, not from the
    // current level.
    EXPECT_EQ(view.runs, report(u"N/A", u"67", u"8", u"0", u"0", u"0"));
    RecordingSink next;
    enchant_press(state, next, no_draws);
    ASSERT_EQ(next.runs.size(), 1u);
    // The message names the level before the press, which shows that the reset kept it at 7.
    EXPECT_EQ(next.runs[0].text, u"Your +7 Bow of Peril has been successfully enchanted\r\n");
}

} // namespace
} // namespace korvex
