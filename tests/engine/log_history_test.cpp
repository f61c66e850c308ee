// The main log's history against the plainest reading of the same writes:
// every run kept, split at its line ends. Whatever is kept compactly must
// read back as that, line by line, with its colours and weights.

#include "engine/log/log_history.h"
#include "fakes.h"

#include <functional>

namespace korvex {
namespace {

using Kind = TPressLine::Kind;
using Write = std::function<void(TLogSink&)>;

// The lines a view shows for `runs`: each stretch between line ends a run of
// its own, in the look of the run it came from.
std::vector<std::vector<TLogRun>> lines_of(const std::vector<TLogRun>& runs)
{
    std::vector<std::vector<TLogRun>> lines(1);
    for (const TLogRun& run : runs)
        split_lines(
            run.text,
            [&](std::u16string_view piece) {
                lines.back().push_back({std::u16string(piece), run.color, run.bold});
            },
            [&] { lines.emplace_back(); });
    return lines;
}

Write press(Kind kind, std::uint16_t level, std::u16string item)
{
    return [=](TLogSink& log) { log.append_press({kind, level}, item); };
}
// Successes from one level up to another, and the failure at the top, as a
// climb writes them.
Write climb(std::uint16_t from, std::uint16_t to, std::u16string item)
{
    return [=](TLogSink& log) {
        for (std::uint32_t level = from; level <= to; ++level)
            log.append_press({Kind::success, static_cast<std::uint16_t>(level)}, item);
        log.append_press({Kind::failure, to}, item);
    };
}
Write text(std::u16string text)
{
    return [=](TLogSink& log) { log.append_run({text, colors::white, true}); };
}
Write opening()
{
    return [](TLogSink& log) { entrancemsg(log); };
}
Write clear()
{
    return [](TLogSink& log) { log.clear_log(); };
}

struct Case {
    const char* name;
    std::vector<Write> writes;
};

class HistoryReadsBack : public testing::TestWithParam<Case> {};

TEST_P(HistoryReadsBack, AsEveryRunSplitAtItsLineEnds)
{
    TLogHistory history;
    RecordingSink reference;
    for (const Write& write : GetParam().writes) {
        write(history);
        write(reference);
    }
    const auto expected = lines_of(reference.runs);
    ASSERT_EQ(history.line_count(), static_cast<std::int64_t>(expected.size()));
    for (std::int64_t line = 0; line < history.line_count(); ++line) {
        const auto& want = expected[static_cast<std::size_t>(line)];
        EXPECT_EQ(history.line_runs(line), want) << "line " << line;
        std::int64_t length = 0;
        for (const TLogRun& run : want)
            length += static_cast<std::int64_t>(run.text.size());
        EXPECT_EQ(history.line_length(line), length) << "line " << line;
    }
    EXPECT_TRUE(history.line_runs(-1).empty());
    EXPECT_TRUE(history.line_runs(history.line_count()).empty());

    // Keys walked in a row are the keys asked for one by one, from any
    // line, past either end too.
    for (const std::int64_t from : {std::int64_t{-2}, std::int64_t{0}, history.line_count() / 2}) {
        std::vector<std::uint64_t> keys(static_cast<std::size_t>(history.line_count() + 4 - from));
        history.width_keys(from, keys);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const std::int64_t line = from + static_cast<std::int64_t>(i);
            ASSERT_EQ(keys[i], history.width_key(line).value_or(TLogHistory::no_width_key))
                << "line " << line << " from " << from;
        }
    }
}

const std::u16string bow = u"Bow of Peril";
const std::u16string staff = u"\u6756 \U0001F3F9";

INSTANTIATE_TEST_SUITE_P(
    Writes, HistoryReadsBack,
    testing::Values(
        Case{"empty", {}}, Case{"opening_text", {opening()}},
        Case{"every_kind",
             {press(Kind::safe_success, 0, bow), press(Kind::safe_success, 2, bow),
              press(Kind::success, 0, bow), press(Kind::record, 3, bow),
              press(Kind::failure, 4, bow), press(Kind::congratulation, 5, bow),
              press(Kind::congratulation_at_full_rate, 6, bow), press(Kind::stay, 7, bow),
              press(Kind::drop, 8, bow), press(Kind::destroyed, 9, bow),
              press(Kind::protected_stay, 10, bow), press(Kind::protected_drop, 11, bow),
              press(Kind::stay, 0, bow)}},
        // A rulebook's kinds next to the edge where a level's high bits begin.
        Case{"rulebook_kinds_across_4096",
             {press(Kind::protected_drop, 4096, bow), press(Kind::stay, 4095, bow),
              press(Kind::destroyed, 4095, staff), press(Kind::protected_stay, 65535, staff),
              press(Kind::drop, 8192, bow)}},
        // Levels past what two bytes hold, next to ones that fit.
        Case{"wide_levels",
             {press(Kind::success, 8189, bow), press(Kind::success, 8190, bow),
              press(Kind::failure, 8191, bow), press(Kind::record, 65535, bow),
              press(Kind::success, 1, bow)}},
        // Every range of levels up to the top, each line in another one than
        // the line before.
        Case{"levels_jumping_across_ranges",
             {press(Kind::success, 8191, bow), press(Kind::success, 8192, bow),
              press(Kind::failure, 0, bow), press(Kind::record, 16383, bow),
              press(Kind::record, 16384, bow), press(Kind::success, 32767, staff),
              press(Kind::congratulation, 32768, staff), text(u"note\r\n"),
              press(Kind::failure, 57344, staff), press(Kind::success, 8190, bow),
              press(Kind::congratulation_at_full_rate, 65535, bow),
              press(Kind::failure, 65535, bow), press(Kind::safe_success, 1, bow)}},
        // Climbs through every level, with a name change and free text
        // where the high levels begin, and a clear on the way up.
        Case{"climbs_to_the_top",
             {climb(0, 65535, bow), climb(1, 8191, bow), press(Kind::success, 8192, staff),
              text(u"x\r\n"), climb(8193, 20000, staff), clear(), climb(40000, 50000, bow)}},
        Case{"names_change_and_come_back",
             {press(Kind::success, 1, bow), press(Kind::success, 2, staff),
              press(Kind::success, 3, staff), press(Kind::success, 4, bow)}},
        // A press continuing unfinished free text, and a name with a line end.
        Case{"press_after_open_text",
             {text(u"note: "), press(Kind::failure, 4, bow), press(Kind::success, 5, bow)}},
        Case{"name_with_a_line_end",
             {press(Kind::success, 5, u"Two\r\nLines"), press(Kind::success, 6, bow)}},
        Case{"open_text_last", {press(Kind::success, 1, bow), text(u"still open")}},
        Case{"cleared_then_written",
             {opening(), press(Kind::record, 7, staff), clear(), press(Kind::success, 8, bow)}}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// At any level: climbs of a hundred presses from each base, passing a
// multiple of 4096 on the way where the base is just below one.
class KeepsAPressInTwoBytes : public testing::TestWithParam<int> {};

TEST_P(KeepsAPressInTwoBytes, AtAnyLevel)
{
    TLogHistory history;
    entrancemsg(history);
    const std::size_t opening = history.stored_bytes();
    constexpr int presses = 100'000;
    for (int i = 0; i < presses; ++i)
        history.append_press({Kind::success, static_cast<std::uint16_t>(GetParam() + i % 100)},
                             bow);
    // Chunks leave up to one unused; the levels' high bits add a little.
    EXPECT_LE(history.stored_bytes() - opening, std::size_t{presses} * 2 * 3 / 2);

    history.clear_log();
    EXPECT_EQ(history.line_count(), 1);
    EXPECT_LT(history.stored_bytes(), opening);
}

INSTANTIATE_TEST_SUITE_P(Levels, KeepsAPressInTwoBytes, testing::Values(0, 4050, 8150, 40000, 65400));

// Lines that read alike are measured once: the key is the same exactly when
// the text and looks are.
TEST(LogHistory, WidthKeysMatchWhenLinesReadAlike)
{
    TLogHistory history;
    history.append_run({u"free\r\n", colors::white, false});
    history.append_press({Kind::success, 3}, bow);
    history.append_press({Kind::success, 3}, staff);
    history.append_press({Kind::success, 3}, bow);
    history.append_press({Kind::failure, 3}, bow);
    history.append_press({Kind::success, 9000}, bow);
    history.append_press({Kind::success, 9000}, bow);
    EXPECT_FALSE(history.width_key(0));                        // free-form
    EXPECT_FALSE(history.width_key(history.line_count() - 1)); // the open line
    EXPECT_EQ(history.width_key(1), history.width_key(3));
    EXPECT_NE(history.width_key(1), history.width_key(2));
    EXPECT_NE(history.width_key(1), history.width_key(4));
    EXPECT_EQ(history.width_key(5), history.width_key(6));
    EXPECT_NE(history.width_key(1), history.width_key(5));
}

} // namespace
} // namespace korvex
