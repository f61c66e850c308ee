// Find over the compact history against the plainest search: every line's
// text written out whole and searched with std::u16string_view::find, folded
// by hand. Whatever the history keeps compactly, and whatever the key cache
// remembers, must give the same matches, the same next and previous match
// with wrap-around, and the same count and places.

#include "engine/log/log_search.h"

#include <gtest/gtest.h>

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

std::vector<std::u16string> texts(const TLogHistory& history)
{
    std::vector<std::u16string> lines;
    for (std::int64_t line = 0; line < history.line_count(); ++line) {
        std::u16string text;
        for (const TLogRun& run : history.line_runs(line))
            text += run.text;
        lines.push_back(text);
    }
    return lines;
}

// Every match of `needle` in every line, plainly.
std::vector<TLogMatch> plain_search(const TLogHistory& history, std::u16string needle)
{
    std::vector<TLogMatch> matches;
    if (needle.empty())
        return matches;
    needle = lower(needle);
    const auto lines = texts(history);
    for (std::size_t line = 0; line < lines.size(); ++line) {
        const std::u16string text = lower(lines[line]);
        for (std::size_t at = text.find(needle); at != std::u16string::npos;
             at = text.find(needle, at + needle.size()))
            matches.push_back({static_cast<std::int64_t>(line), static_cast<std::int64_t>(at),
                               static_cast<std::int64_t>(needle.size())});
    }
    return matches;
}

// Opening text, then presses from +0 with a rename halfway, a record, a
// failure, a line past two bytes' level, and free text at the end.
void session(TLogHistory& log)
{
    entrancemsg(log);
    log.clear_log();
    for (std::uint16_t level = 0; level < 5; ++level)
        log.append_press({Kind::safe_success, level}, u"Bow of Peril");
    log.append_press({Kind::record, 5}, u"Bow of Peril");
    log.append_press({Kind::failure, 6}, u"Bow of Peril");
    for (std::uint16_t level = 0; level < 3; ++level)
        log.append_press({Kind::safe_success, level}, u"BOW of Ice");
    log.append_press({Kind::success, 3}, u"BOW of Ice");
    log.append_press({Kind::congratulation, 4}, u"BOW of Ice");
    log.append_press({Kind::failure, 9000}, u"Bow of Peril");
    log.append_run({u"The end: bow\r\nlast line", colors::white, true});
}

struct Pattern {
    const char* name;
    std::u16string needle;
    bool clear_first = false; // search a history cleared and written again
};

class FindAgainstPlainSearch : public testing::TestWithParam<Pattern> {};

TEST_P(FindAgainstPlainSearch, SameMatchesNextPreviousAndCount)
{
    TLogHistory history;
    session(history);
    TLogSearch search(history);
    search.set_query({TLogQuery::Kind::text, GetParam().needle});
    if (GetParam().clear_first) {
        while (search.count_more(3)) {
        }
        history.clear_log(); // the search notices by itself
        session(history);
        history.append_press({Kind::safe_success, 0}, u"Axe");
    }
    const std::vector<TLogMatch> expected = plain_search(history, GetParam().needle);

    std::vector<TLogMatch> found, in_line;
    for (std::int64_t line = 0; line < history.line_count(); ++line) {
        search.matches_in(line, in_line);
        found.insert(found.end(), in_line.begin(), in_line.end());
    }
    ASSERT_EQ(found, expected);

    // Counted a few lines a step, as the window does between events.
    while (search.count_more(4)) {
    }
    EXPECT_TRUE(search.counted_all());
    EXPECT_EQ(search.counted(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(search.index_of(expected[i]), i);

    if (expected.empty()) {
        EXPECT_FALSE(search.next_after(0, -1));
        EXPECT_FALSE(search.previous_before(0, 0));
        return;
    }
    // From the top, round the whole history forwards and back, wrapping.
    std::optional<TLogMatch> at = search.next_after(0, -1);
    for (std::size_t i = 0; i <= expected.size(); ++i) {
        ASSERT_TRUE(at);
        EXPECT_EQ(*at, expected[i % expected.size()]);
        at = search.next_after(at->line, at->column);
    }
    at = search.previous_before(0, 0);
    for (std::size_t i = 0; i <= expected.size(); ++i) {
        ASSERT_TRUE(at);
        EXPECT_EQ(*at, expected[(expected.size() * 2 - 1 - i) % expected.size()]);
        at = search.previous_before(at->line, at->column);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, FindAgainstPlainSearch,
    testing::Values(Pattern{"FirstLineOnly", u"Your Bow of Peril has"},
                    Pattern{"LastLineOnly", u"last L"}, Pattern{"FreeText", u"end: "},
                    Pattern{"None", u"Sword"}, Pattern{"Empty", u""}, Pattern{"EveryLine", u"E"},
                    Pattern{"PressLines", u"+"}, Pattern{"CaseFolded", u"bow of"},
                    Pattern{"AcrossTheRename", u"of ice has"},
                    Pattern{"AcrossRuns", u"enchanted \u2022 rec"},
                    Pattern{"SeveralInOneLine", u"o"}, Pattern{"WideLevel", u"+9000 "},
                    Pattern{"AfterClear", u"bow", true}, Pattern{"AfterClearNew", u"axe", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FindCase, MatchCaseAndFolding)
{
    TLogHistory history;
    session(history);
    TLogSearch search(history);
    search.set_query({TLogQuery::Kind::text, u"BOW", 0, true});
    while (search.count_more(100)) {
    }
    EXPECT_EQ(search.counted(), 5u); // "BOW of Ice" in five lines
    EXPECT_EQ(fold_case(u'\u00C9'), u'\u00E9');
    EXPECT_EQ(fold_case(u'\u00D7'), u'\u00D7');
    EXPECT_EQ(fold_case(u'\u0416'), u'\u0436');
    EXPECT_EQ(fold_case(u'\u0401'), u'\u0451');
    EXPECT_EQ(fold_case(u'\u03A3'), u'\u03C3');
}

// A quick filter takes no text: kind and level are the whole query.
struct Filter {
    const char* name;
    TLogQuery::Kind kind;
    std::uint16_t level;
    std::vector<std::int64_t> lines;
};

class QuickFilters : public testing::TestWithParam<Filter> {};

// Lines of session(): 0-4 safe +0..+4, 5 record from +5, 6 failure at +6,
// 7-9 safe +0..+2 of the other item, 10 success from +3, 11 the
// congratulation, 12 failure at +9000, 13-14 free text.
TEST_P(QuickFilters, MatchWholeLinesByWhatHappened)
{
    TLogHistory history;
    session(history);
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

} // namespace
} // namespace korvex
