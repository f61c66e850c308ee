#pragma once
// Finding lines in the main log's history, however long, without ever
// building its text: each line is written again into one reused buffer and
// searched there. Press lines with the same width key read exactly alike, so
// their matches are found once per key and looked up afterwards; a million
// presses of a few dozen distinct lines cost a few dozen searches.
//
// Besides plain text (case-insensitive unless asked), the quick filters
// select press lines by what happened: the press that brought the item to
// +N (its success line, which names the level it started from), the failure
// at +N, and every risky success past the record (the lines tagged
// "Record"). A filter matches its whole line.
//
// The number of matches is counted in steps (count_more), so a window can
// count a million lines between events and stay responsive. The history
// only grows until it is cleared, so counted lines stay counted; a clear is
// noticed by itself and starts the count afresh.

#include "engine/log/log_history.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace korvex {

struct TLogQuery {
    enum class Kind : std::uint8_t { text, reached, failed_at, record };
    Kind kind = Kind::text;
    std::u16string text;     // Kind::text
    std::uint16_t level = 0; // Kind::reached and Kind::failed_at
    bool match_case = false;

    // Matches nothing: an empty text, or reaching +0.
    bool empty() const
    {
        return kind == Kind::text ? text.empty() : kind == Kind::reached && level == 0;
    }
};

struct TLogMatch {
    std::int64_t line = 0;
    std::int64_t column = 0; // UTF-16 units, as the log's positions
    std::int64_t length = 0;

    friend bool operator==(const TLogMatch&, const TLogMatch&) = default;
};

// Folds a UTF-16 unit to lower case for matching: ASCII, Latin-1, Greek and
// Cyrillic capitals. The length never changes, so columns stay columns.
char16_t fold_case(char16_t unit);

class TLogSearch {
public:
    explicit TLogSearch(const TLogHistory& history) : history_(history) {}

    void set_query(TLogQuery query);
    const TLogQuery& query() const { return query_; }

    // The matches in one line, in order, into `out`.
    void matches_in(std::int64_t line, std::vector<TLogMatch>& out) const;
    std::int64_t count_in(std::int64_t line) const;

    // The first match that starts after (line, column), going on from the
    // top past the last line; the last match that starts before it,
    // going on from the bottom past the first. Nothing only when nothing
    // in the whole history matches. A column of -1 takes a match at the
    // line's start for `after`.
    std::optional<TLogMatch> next_after(std::int64_t line, std::int64_t column) const;
    std::optional<TLogMatch> previous_before(std::int64_t line, std::int64_t column) const;

    // Counts up to `lines` more lines; true while lines are left to count.
    bool count_more(std::int64_t lines);
    bool counted_all() const;
    // Matches in the lines counted so far (all of them once counted_all()).
    std::uint64_t counted() const;
    // A match's place among all matches, from 0, once the count has passed it.
    std::optional<std::uint64_t> index_of(const TLogMatch& match) const;

private:
    struct Span {
        std::int32_t column;
        std::int32_t length;
    };
    static constexpr std::int64_t block = 4096; // lines counted per entry of block_counts_

    void notice_clear() const;
    const std::vector<Span>& spans_of(std::int64_t line) const;
    void search(std::int64_t line, std::vector<Span>& out) const;
    std::int64_t finished_lines() const { return history_.line_count() - 1; }

    const TLogHistory& history_;
    TLogQuery query_;
    std::u16string needle_; // folded unless the case matters

    mutable std::uint64_t clears_seen_ = 0;
    mutable std::unordered_map<std::uint64_t, std::vector<Span>> by_key_;
    mutable std::vector<Span> spans_;   // of a line without a key
    mutable std::vector<TLogRun> runs_; // storage reused for every line read
    mutable std::u16string text_;

    // The count: finished lines counted, and the matches in every block of
    // `block` lines (the last one partly counted).
    mutable std::int64_t counted_lines_ = 0;
    mutable std::uint64_t counted_matches_ = 0;
    mutable std::vector<std::uint64_t> block_counts_;
};

} // namespace korvex
