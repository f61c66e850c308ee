#pragma once
// Finding lines in the main log's history, however long, without building
// its text line by line. A press line reads exactly as every other line of
// its kind, level and item, so its matches are found once for that and
// looked up afterwards; a text without figures matches the same way at
// every level, so one search answers for a whole kind of line. A hundred
// million presses of a few dozen distinct lines are then a hundred million
// table look-ups, by the width keys the history walks in a row.
//
// Besides plain text (case-insensitive unless asked), the quick filters
// select press lines by what happened: the press that brought the item to
// +N (its success line, which names the level it started from), the failure
// at +N (whatever it did to the item), and every risky success past the record (the lines tagged
// "Record"). A filter matches its whole line.
//
// Everything walks in steps the caller bounds (count_more, seek_more), so a
// window can walk a hundred million lines between events and stay
// responsive. What a walk learns is kept by blocks of lines: a block known
// to hold no match is skipped by the next walk, and the last few queries'
// blocks are kept, so searching again for the same text answers at once.
// The history only grows until it is cleared, so a finished block stays
// as counted; a clear is noticed by itself and forgets them all.

#include "engine/log/log_history.h"

#include <array>
#include <cstdint>
#include <deque>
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
    friend bool operator==(const TLogQuery&, const TLogQuery&) = default;
};

struct TLogMatch {
    std::int64_t line = 0;
    std::int64_t column = 0; // UTF-16 units, as the log's positions
    std::int64_t length = 0;

    friend bool operator==(const TLogMatch&, const TLogMatch&) = default;
};

// A search for the next or the previous match from a place, going round
// past either end once, walked a bounded number of lines at a time.
struct TLogSeek {
    std::int64_t line = 0; // the place it started from
    std::int64_t column = 0;
    bool forward = true;
    std::int64_t at = 0;  // the next line to look at
    bool wrapped = false; // gone round past the end (or the start, going back)
    bool done = false;    // found, or nothing anywhere
    std::optional<TLogMatch> match;
    std::uint64_t clears = 0; // of the history when it started: a clear ends it, unfound
};

// Folds a UTF-16 unit to lower case for matching: ASCII, Latin-1, Greek and
// Cyrillic capitals. The length never changes, so columns stay columns.
char16_t fold_case(char16_t unit);

class TLogSearch {
public:
    explicit TLogSearch(const TLogHistory& history) : history_(history) {}

    // A query asked for a moment ago comes back with all that was learnt of it.
    void set_query(TLogQuery query);
    const TLogQuery& query() const { return query_; }

    // The matches in one line, in order, into `out`.
    void matches_in(std::int64_t line, std::vector<TLogMatch>& out) const;
    std::int64_t count_in(std::int64_t line) const;

    // The first match that starts after (line, column), going on from the
    // top past the last line; the last match that starts before it,
    // going on from the bottom past the first. Nothing only when nothing
    // in the whole history matches. A column of -1 takes a match at the
    // line's start for `after`. These walk the whole history if need be.
    std::optional<TLogMatch> next_after(std::int64_t line, std::int64_t column) const;
    std::optional<TLogMatch> previous_before(std::int64_t line, std::int64_t column) const;

    // The same in steps: a seek from (line, column), walked on by seek_more
    // for up to about `lines` lines a call (blocks known to hold no match
    // cost next to nothing) until it is done, with its match or none.
    TLogSeek seek(std::int64_t line, std::int64_t column, bool forward) const;
    void seek_more(TLogSeek& seek, std::int64_t lines) const;

    // Counts up to about `lines` more lines; true while lines are left to count.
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
    static constexpr std::int64_t block = 4096; // lines a block, counted as one
    static constexpr std::uint32_t unknown_block = 0xFFFF'FFFFu;
    static constexpr std::uint16_t unknown_line = 0xFFFFu; // a line has fewer matches than units
    static constexpr std::size_t kinds = 6;                // of TPressLine::Kind
    static constexpr std::size_t queries_kept = 8;         // besides the current one

    // Matches in a press line of one item, by kind and level (or by kind
    // alone, see `by_kind_`): unknown_line until a line of its kind is read.
    using ItemCounts = std::array<std::vector<std::uint16_t>, kinds>;
    // What is learnt of one query: the matches of every finished block
    // walked so far and of every kind of line read.
    struct Learnt {
        TLogQuery query;
        std::uint64_t clears = 0;
        std::vector<std::uint32_t> blocks; // unknown_block where not yet walked
        std::uint64_t known = 0;           // the matches in the known blocks
        std::int64_t counted_blocks = 0;   // the count's place: every block before it is known
        std::vector<ItemCounts> items;     // by the history's item index
    };

    void notice_clear() const;
    void forget() const;
    const std::vector<Span>& spans_of(std::int64_t line) const;
    void search(std::int64_t line, std::vector<Span>& out) const;
    std::int64_t finished_lines() const { return history_.line_count() - 1; }
    std::int64_t full_blocks() const { return finished_lines() / block; }
    // The matches in each line of block `b` (the lines written so far of
    // the last one), into lines_ (kept for the next ask of the same block);
    // a finished block's total is kept in learnt_.blocks.
    const std::vector<std::uint16_t>& block_lines(std::int64_t b) const;
    // A finished block's matches, once some walk has been through it.
    std::optional<std::uint32_t> known_block(std::int64_t b) const;
    // Where a press line's matches are kept in its item's counts.
    std::uint32_t slot_of(std::uint32_t code) const
    {
        const std::uint32_t level = code & 0xFFFF;
        // Safe successes from +0 name no level at all: a kind of their own.
        return !by_kind_ ? level : code == 0 ? 0 : 1;
    }
    // A line's matches by its width key, read from the line the first time.
    std::uint16_t line_count_of(std::uint64_t key, std::int64_t line) const;

    const TLogHistory& history_;
    TLogQuery query_;
    std::u16string needle_; // folded unless the case matters
    bool by_kind_ = false;  // a text without figures: a line's level never changes its matches

    mutable Learnt learnt_;
    mutable std::deque<Learnt> earlier_; // the last few queries' learning, newest first

    mutable std::unordered_map<std::uint64_t, std::vector<Span>> by_key_;
    mutable std::vector<Span> spans_;       // of a line without a key
    mutable std::vector<Span> count_spans_; // of a line only counted
    mutable std::vector<TLogRun> runs_;     // storage reused for every line read
    mutable std::u16string text_;
    mutable std::vector<std::uint64_t> keys_;
    mutable std::vector<std::uint16_t> lines_;
    mutable std::int64_t lines_block_ = -1; // the block lines_ holds, written up to lines_end_
    mutable std::int64_t lines_end_ = 0;
};

} // namespace korvex
