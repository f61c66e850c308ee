// Find over the compact history against the plainest search: the same
// writes kept as runs by a plain sink, split into lines and searched with
// std::u16string_view::find, folded by hand. Whatever the history keeps
// compactly, and whatever the search remembers of kinds of lines and of
// blocks walked before, must give the same matches, the same next and
// previous match with wrap-around, walked whole or a few lines a step, and
// the same count and places.

#include "engine/log/log_search.h"
#include "fakes.h"

#include <functional>

namespace korvex {
namespace {

using Kind = TPressLine::Kind;

std::u16string lower(std::u16string text)
{
    for (char16_t& unit : text)
        unit = fold_case(unit);
    return text;
}

// Writes every write into the history and into a plain sink beside it.
struct TwoLogs {
    TLogHistory history;
    RecordingSink plain;

    void press(Kind kind, std::uint16_t level, const std::u16string& item)
    {
        history.append_press({kind, level}, item);
        plain.append_press({kind, level}, item);
    }
    void text(const std::u16string& text)
    {
        history.append_run({text, colors::white, true});
        plain.append_run({text, colors::white, true});
    }
    void clear()
    {
        history.clear_log();
        plain.clear_log();
    }
    // The plain sink's text, line by line.
    std::vector<std::u16string> lines() const
    {
        std::vector<std::u16string> lines(1);
        for (const TLogRun& run : plain.runs)
            split_lines(
                run.text, [&](std::u16string_view piece) { lines.back() += piece; },
                [&] { lines.emplace_back(); });
        return lines;
    }
};

// Every match of `needle` in every line, plainly.
std::vector<TLogMatch> plain_search(const TwoLogs& logs, std::u16string needle, bool match_case)
{
    std::vector<TLogMatch> matches;
    if (needle.empty())
        return matches;
    if (!match_case)
        needle = lower(needle);
    const auto lines = logs.lines();
    for (std::size_t line = 0; line < lines.size(); ++line) {
        const std::u16string text = match_case ? lines[line] : lower(lines[line]);
        for (std::size_t at = text.find(needle); at != std::u16string::npos;
             at = text.find(needle, at + needle.size()))
            matches.push_back({static_cast<std::int64_t>(line), static_cast<std::int64_t>(at),
                               static_cast<std::int64_t>(needle.size())});
    }
    return matches;
}

// A short session: opening text, then presses from +0 with a rename
// halfway, a record, a failure, a line past two bytes' level, and free text
// at the end. Lines: 0-4 safe +0..+4, 5 record from +5, 6 failure at +6,
// 7-9 safe +0..+2 of the other item, 10 success from +3, 11 the
// congratulation, 12 failure at +9000, 13-14 free text.
void short_session(TwoLogs& logs)
{
    logs.history.append_run({u"Welcome\r\n", colors::aqua, true});
    logs.clear();
    for (std::uint16_t level = 0; level < 5; ++level)
        logs.press(Kind::safe_success, level, u"Bow of Peril");
    logs.press(Kind::record, 5, u"Bow of Peril");
    logs.press(Kind::failure, 6, u"Bow of Peril");
    for (std::uint16_t level = 0; level < 3; ++level)
        logs.press(Kind::safe_success, level, u"BOW of Ice");
    logs.press(Kind::success, 3, u"BOW of Ice");
    logs.press(Kind::congratulation, 4, u"BOW of Ice");
    logs.press(Kind::failure, 9000, u"Bow of Peril");
    logs.text(u"The end: bow\r\nlast line");
}

// Several blocks' worth of every kind of line at levels of one to five
// figures, the item renamed in the middle of a block and back, free text
// and a press after unfinished text among them, a name with figures only
// near the end (long stretches with no match for it), and open text last.
void long_session(TwoLogs& logs)
{
    entrancemsg(logs.plain);
    entrancemsg(logs.history);
    std::uint32_t draw = 12345;
    const auto next = [&draw](std::uint32_t below) {
        draw = draw * 1103515245u + 12345u;
        return (draw >> 16) % below;
    };
    const std::uint16_t levels[] = {0, 1, 2, 9, 10, 12, 99, 100, 812, 8189, 8190, 8195, 65535};
    std::u16string item = u"Bow of Peril";
    for (int press = 0; press < 14'000; ++press) {
        if (press == 5'000)
            item = u"BOW of Ice";
        if (press == 6'200)
            logs.text(u"note: bow +12\r\n");
        if (press == 7'000)
            logs.text(u"unfinished ");
        if (press == 9'000)
            item = u"Bow of Peril";
        if (press == 13'900)
            item = u"Axe 12";
        const auto kind = static_cast<Kind>(next(6));
        const std::uint16_t level =
            next(4) == 0 ? levels[next(std::size(levels))] : static_cast<std::uint16_t>(next(17));
        logs.press(kind, level, item);
    }
    logs.text(u"last line");
}

struct Pattern {
    const char* name;
    std::u16string needle;
    bool match_case = false;
};

class FindAgainstPlainSearch : public testing::TestWithParam<Pattern> {};

TEST_P(FindAgainstPlainSearch, SameMatchesNextPreviousAndCount)
{
    TwoLogs logs;
    long_session(logs);
    const TLogHistory& history = logs.history;
    TLogSearch search(history);
    search.set_query({TLogQuery::Kind::text, GetParam().needle, 0, GetParam().match_case});
    const std::vector<TLogMatch> expected =
        plain_search(logs, GetParam().needle, GetParam().match_case);
    ASSERT_EQ(history.line_count(), static_cast<std::int64_t>(logs.lines().size()));

    // Next and previous before anything is counted, walked a few lines a
    // step as a window does between events: round from the top and back,
    // wrapping at both ends.
    const auto walk = [&](std::int64_t line, std::int64_t column, bool forward) {
        TLogSeek seek = search.seek(line, column, forward);
        while (!seek.done)
            search.seek_more(seek, 1000);
        return seek.match;
    };
    if (expected.empty()) {
        EXPECT_FALSE(walk(0, -1, true));
        EXPECT_FALSE(walk(5000, 0, false));
    } else {
        const std::size_t n = expected.size();
        std::optional<TLogMatch> at = walk(0, -1, true);
        for (std::size_t i = 0; i <= n && at; ++i) {
            ASSERT_EQ(*at, expected[i % n]) << i;
            at = walk(at->line, at->column, true);
        }
        ASSERT_TRUE(at);
        at = walk(0, 0, false);
        for (std::size_t i = 0; i <= std::min<std::size_t>(n, 3); ++i) {
            ASSERT_TRUE(at);
            EXPECT_EQ(*at, expected[(n * 2 - 1 - i) % n]) << i;
            at = walk(at->line, at->column, false);
        }
    }

    std::vector<TLogMatch> found, in_line;
    for (std::int64_t line = 0; line < history.line_count(); ++line) {
        search.matches_in(line, in_line);
        found.insert(found.end(), in_line.begin(), in_line.end());
    }
    ASSERT_EQ(found, expected);

    // Counted a slice at a time; every block is known afterwards.
    while (search.count_more(5000)) {
    }
    EXPECT_TRUE(search.counted_all());
    EXPECT_EQ(search.counted(), expected.size());
    for (std::size_t i = 0; i < expected.size(); i += 1 + expected.size() / 50)
        EXPECT_EQ(search.index_of(expected[i]), i);
    if (!expected.empty()) {
        EXPECT_EQ(search.index_of(expected.back()), expected.size() - 1);
    }

    // Backwards round the whole log, now over blocks known by the count.
    if (!expected.empty()) {
        const std::size_t n = expected.size();
        std::optional<TLogMatch> at = search.previous_before(0, 0);
        for (std::size_t i = 0; i <= n && at; ++i) {
            ASSERT_EQ(*at, expected[(n * 2 - 1 - i) % n]) << i;
            at = search.previous_before(at->line, at->column);
        }
        ASSERT_TRUE(at);
        // From the middle of a line: the next match after the column only.
        const TLogMatch& middle = expected[n / 2];
        EXPECT_EQ(search.next_after(middle.line, middle.column - 1), middle);
        EXPECT_EQ(search.previous_before(middle.line, middle.column + 1), middle);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, FindAgainstPlainSearch,
    testing::Values(
        Pattern{"SafeFromZeroOnly", u"Your Bow of Peril has"}, // the line with no level
        Pattern{"EveryPressLine", u"your +"}, Pattern{"CaseFolded", u"bow OF"},
        Pattern{"MatchCase", u"BOW", true}, Pattern{"MatchCaseNone", u"bow of ice", true},
        Pattern{"LevelIntoName", u"+12 bow"}, Pattern{"FiguresIntoName", u"2 Bow"},
        Pattern{"FiguresInTheName", u"axe 1"}, Pattern{"NameWithFiguresAlone", u"Axe"},
        Pattern{"WideLevel", u"+8195 "}, Pattern{"FiguresInsideLevels", u"81"},
        Pattern{"FullRate", u"(at 100%?"}, Pattern{"AcrossRuns", u"enchanted \u2022 rec"},
        Pattern{"KindAndLevel", u"failed! your +1"}, Pattern{"SeveralInOneLine", u"e"},
        Pattern{"FreeText", u"note: "}, Pattern{"AfterUnfinishedText", u"unfinished The"},
        Pattern{"OpenLine", u"last l"}, Pattern{"OpeningText", u"welcome"},
        Pattern{"None", u"Sword"}, Pattern{"Empty", u""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FindCase, Folding)
{
    EXPECT_EQ(fold_case(u'\u00C9'), u'\u00E9');
    EXPECT_EQ(fold_case(u'\u00D7'), u'\u00D7');
    EXPECT_EQ(fold_case(u'\u0416'), u'\u0436');
    EXPECT_EQ(fold_case(u'\u0401'), u'\u0451');
    EXPECT_EQ(fold_case(u'\u03A3'), u'\u03C3');
}

std::uint64_t count_all(TLogSearch& search)
{
    while (search.count_more(1 << 20)) {
    }
    return search.counted();
}

// Asked again, a query comes back counted, with nothing walked; lines
// written since are counted on from there, and a clear forgets it all.
TEST(FindRepeated, AnswersAtOnceAndFollowsTheLog)
{
    TwoLogs logs;
    long_session(logs);
    TLogSearch search(logs.history);
    const TLogQuery axe{TLogQuery::Kind::text, u"axe"};
    const TLogQuery bow{TLogQuery::Kind::text, u"bow"};
    search.set_query(axe);
    EXPECT_EQ(count_all(search), plain_search(logs, u"axe", false).size());
    search.set_query(bow);
    search.count_more(4096); // one block of three
    EXPECT_FALSE(search.counted_all());
    search.set_query(axe);
    EXPECT_TRUE(search.counted_all());
    EXPECT_EQ(search.counted(), plain_search(logs, u"axe", false).size());

    for (int i = 0; i < 5000; ++i)
        logs.press(Kind::failure, 7, u"Axe 12");
    EXPECT_FALSE(search.counted_all());
    EXPECT_EQ(count_all(search), plain_search(logs, u"axe", false).size());
    search.set_query(bow); // on from the block it had counted
    EXPECT_EQ(count_all(search), plain_search(logs, u"bow", false).size());

    logs.clear();
    logs.press(Kind::success, 3, u"Bow of Peril");
    search.set_query(axe);
    EXPECT_EQ(count_all(search), 0u);
    EXPECT_FALSE(search.next_after(0, -1));
    search.set_query(bow);
    EXPECT_EQ(count_all(search), 1u);
}

// A quick filter takes no text: kind and level are the whole query.
struct Filter {
    const char* name;
    TLogQuery::Kind kind;
    std::uint16_t level;
    std::vector<std::int64_t> lines;
};

class QuickFilters : public testing::TestWithParam<Filter> {};

TEST_P(QuickFilters, MatchWholeLinesByWhatHappened)
{
    TwoLogs logs;
    short_session(logs);
    const TLogHistory& history = logs.history;
    TLogSearch search(history);
    TLogQuery query;
    query.kind = GetParam().kind;
    query.level = GetParam().level;
    search.set_query(query);
    std::vector<std::int64_t> lines;
    std::vector<TLogMatch> in_line;
    for (std::int64_t line = 0; line < history.line_count(); ++line) {
        search.matches_in(line, in_line);
        for (const TLogMatch& match : in_line) {
            EXPECT_EQ(match.column, 0);
            EXPECT_EQ(match.length, history.line_length(line));
            lines.push_back(line);
        }
    }
    EXPECT_EQ(lines, GetParam().lines);
    EXPECT_EQ(count_all(search), lines.size());
    if (!lines.empty()) {
        EXPECT_EQ(search.previous_before(0, 0)->line, lines.back());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Filters, QuickFilters,
    testing::Values(Filter{"ReachedOne", TLogQuery::Kind::reached, 1, {0, 7}},
                    Filter{"ReachedFour", TLogQuery::Kind::reached, 4, {3, 10}},
                    Filter{"ReachedByRecord", TLogQuery::Kind::reached, 6, {5}},
                    Filter{"ReachedZeroIsNothing", TLogQuery::Kind::reached, 0, {}},
                    Filter{"FailedAtSix", TLogQuery::Kind::failed_at, 6, {6}},
                    Filter{"FailedAtWide", TLogQuery::Kind::failed_at, 9000, {12}},
                    Filter{"FailedAtNone", TLogQuery::Kind::failed_at, 0, {}},
                    Filter{"Record", TLogQuery::Kind::record, 0, {5}}),
    [](const auto& info) { return std::string(info.param.name); });

// Over several blocks the filters agree with the kinds and levels written.
TEST(QuickFilters, OverManyBlocks)
{
    TwoLogs logs;
    std::vector<std::int64_t> reached_13, failed_at_13, records;
    for (int press = 0; press < 10'000; ++press) {
        const auto kind = static_cast<Kind>(press * 7 % 6);
        const auto level = static_cast<std::uint16_t>(press * 13 % 17);
        const auto line = static_cast<std::int64_t>(press);
        if ((kind == Kind::safe_success || kind == Kind::success || kind == Kind::record) &&
            level == 12)
            reached_13.push_back(line);
        if (kind == Kind::failure && level == 13)
            failed_at_13.push_back(line);
        if (kind == Kind::record)
            records.push_back(line);
        logs.press(kind, level, u"Bow");
    }
    TLogSearch search(logs.history);
    for (const auto& [kind, lines] : {std::pair{TLogQuery::Kind::reached, reached_13},
                                      std::pair{TLogQuery::Kind::failed_at, failed_at_13},
                                      std::pair{TLogQuery::Kind::record, records}}) {
        TLogQuery query;
        query.kind = kind;
        query.level = 13;
        search.set_query(query);
        std::vector<std::int64_t> found;
        for (auto at = search.next_after(0, -1); at && (found.empty() || at->line > found.back());
             at = search.next_after(at->line, at->column))
            found.push_back(at->line);
        EXPECT_EQ(found, lines);
        EXPECT_EQ(count_all(search), lines.size());
    }
}

} // namespace
} // namespace korvex
