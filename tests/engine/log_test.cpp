/*
 * Pins down the exact text, colour and weight of what the log shows: first the opening message,
 * then the lines that enchant presses produce. Expected runs are spelled out by hand and compared
 * whole, so a changed space, line break or colour fails. The press lines are checked through both
 * forms of press_line_runs, and then through a sink's append_press, which must deliver the same
 * runs.
 */
#include "fakes.h"

namespace korvex {
namespace {

TEST(OpeningText, IsFiveBoldRunsAquaThenWhite)
{
    RecordingSink log;
    entrancemsg(log);

    // Blank lines belong to the end of the run before them, as a doubled \r\n, so they are not
    // runs of their own.
    const std::vector<TLogRun> expected{
        {u"Welcome to Korvex 1.0\r\n\r\n", colors::aqua, true},
        {u"This program is an enchant simulator made by brannox\r\n", colors::white, true},
        {u"Status -> Check things like how many times you succeded and failed\r\n", colors::white,
         true},
        {u"Settings -> Change the enchant options like the rate, safe and max\r\n\r\n",
         colors::white, true},
        {u"Click on the Enchant button or you can just press ENTER/SPACEBAR\r\n\r\n", colors::white,
         true},
    };
    EXPECT_EQ(log.runs, expected);
    // The opening text is added to the log without clearing it first.
    EXPECT_EQ(log.clears, 0);
}

// Each kind of press line written again from its four bytes and a name.
TEST(PressLine, WritesEachKindAsThePressDoes)
{
    using Kind = TPressLine::Kind;
    const auto gray = [](std::u16string t) { return TLogRun{std::move(t), colors::gray, false}; };
    const auto aqua = [](std::u16string t) { return TLogRun{std::move(t), colors::aqua, false}; };
    const auto yellow = [](std::u16string t) {
        return TLogRun{std::move(t), colors::yellow, false};
    };
    // At level 0 the kind decides the wording: safe_success drops the number ("Your Bow"), while
    // success keeps it ("Your +0 Bow"). An empty name leaves both spaces around it.
    struct {
        TPressLine line;
        std::u16string_view item;
        std::vector<TLogRun> runs;
    } const table[] = {
        {{Kind::safe_success, 0}, u"Bow", {gray(u"Your Bow has been successfully enchanted\r\n")}},
        {{Kind::safe_success, 2},
         u"Bow",
         {gray(u"Your +2 Bow has been successfully enchanted\r\n")}},
        {{Kind::success, 0}, u"Bow", {gray(u"Your +0 Bow has been successfully enchanted\r\n")}},
        {{Kind::success, 65535},
         u"Bow",
         {gray(u"Your +65535 Bow has been successfully enchanted\r\n")}},
        {{Kind::record, 3},
         u"Bow",
         {gray(u"Your +3 Bow has been successfully enchanted "), aqua(u"\u2022 Record\r\n")}},
        {{Kind::failure, 16},
         u"Bow",
         {yellow(u"The enchantment has failed! Your +16 Bow has been crystallized\r\n")}},
        {{Kind::congratulation, 16}, u"Bow", {aqua(u"Congratulations! You got a +16 Bow\r\n")}},
        {{Kind::congratulation_at_full_rate, 5},
         u"Bow",
         {aqua(u"Congratulations! You got a +5 Bow (at 100%? kinda hard, huh? :P)\r\n")}},
        {{Kind::failure, 1},
         u"\u5F13 \U0001F3F9",
         {yellow(
             u"The enchantment has failed! Your +1 \u5F13 \U0001F3F9 has been crystallized\r\n")}},
        {{Kind::success, 7}, u"", {gray(u"Your +7  has been successfully enchanted\r\n")}},
    };
    // One buffer for all rows, as a view reuses it: nothing of an earlier
    // line may leak into a later one.
    std::vector<TLogRun> reused;
    for (const auto& row : table) {
        // front() needs every row to have at least one run.
        SCOPED_TRACE(utf8_of(row.runs.front().text));
        EXPECT_EQ(press_line_runs(row.line, row.item), row.runs);
        // The record row leaves two runs in the buffer and the failure row after it expects one,
        // so appending instead of replacing would fail there.
        press_line_runs(row.line, row.item, reused);
        EXPECT_EQ(reused, row.runs);
    }
}

// A sink that does not keep lines itself is handed the line's runs.
TEST(PressLine, ReachesAPlainSinkAsItsRuns)
{
    RecordingSink log;
    log.append_press({TPressLine::Kind::record, 4}, u"Bow");
    EXPECT_EQ(log.runs, press_line_runs({TPressLine::Kind::record, 4}, u"Bow"));
    // The comparison above would also hold if both sides were empty; the count rules that out.
    EXPECT_EQ(log.runs.size(), 2u);
}

} // namespace
} // namespace korvex
