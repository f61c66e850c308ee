#pragma once
// Every line written to the main log since the last clear, however many, at
// two bytes a press at any level. A press line is kept as its kind and level
// with the item's name in a small table beside it; its words, colours and weights are
// written again by press_line_runs whenever a line is asked for, so what is
// read back is exactly what the press wrote. Free-form runs (the opening
// text) are kept as they came. Lines are only ever appended, never edited,
// so a stretch of finished lines reads the same until the next clear.

#include "engine/log/chunked_vector.h"
#include "engine/log/log.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace korvex {

class TLogHistory final : public TLogSink {
public:
    void append_run(const TLogRun& run) override;
    void append_press(const TPressLine& line, const std::u16string& item) override;
    void clear_log() override;

    // Lines of text: one more than the line ends written, as the last one is
    // still open (and empty right after a line end).
    std::int64_t line_count() const { return static_cast<std::int64_t>(lines_.size()) + 1; }
    // A line's runs without its line end, into `out` (its storage reused, so
    // thousands of lines are read without allocating for each). Past the
    // last line: no runs.
    void line_runs(std::int64_t line, std::vector<TLogRun>& out) const;
    std::vector<TLogRun> line_runs(std::int64_t line) const;
    // Its length in UTF-16 code units, the unit of a column.
    std::int64_t line_length(std::int64_t line) const;
    // Lines with the same key are drawn equally wide: a press line's kind,
    // level and item. Free-form lines have none.
    std::optional<std::uint64_t> width_key(std::int64_t line) const;
    // The width keys of the lines from `from` on, one for each place of
    // `out`, no_width_key where width_key has none: walked in a row, as a
    // view does with every line a batch of presses appends, at a small part
    // of the cost of asking line by line.
    static constexpr std::uint64_t no_width_key = ~std::uint64_t{0};
    void width_keys(std::int64_t from, std::span<std::uint64_t> out) const;
    // What the history takes in memory.
    std::size_t stored_bytes() const;
    // A finished press line's kind and level; nothing for free-form lines
    // and the open last line.
    std::optional<TPressLine> press_line(std::int64_t line) const;
    // How many times the history was cleared: line numbers and width keys
    // from before a clear mean other lines after it.
    std::uint64_t clears() const { return clears_; }

private:
    // One line in two bytes: a press line's kind in the top four bits and
    // the low bits of its level below; the level's high bits are kept apart
    // in highs_, as they change only when a climb passes a multiple of 4096
    // or falls back to +0. A free-form line is marked with a kind of its
    // own and kept whole in free_lines_.
    using Entry = std::uint16_t;
    struct FreeLine {
        std::int64_t line;
        std::uint32_t index; // of free_lines_
    };
    struct NameFrom {
        std::int64_t line;  // press lines from this one on ...
        std::uint32_t name; // ... name the item names_[name]
    };

    void start_line();
    void push_press(const TPressLine& line);
    std::optional<TPressLine> press_at(std::int64_t line) const;
    std::uint32_t free_index(std::int64_t line) const;
    std::size_t highs_through(std::int64_t line) const;
    std::uint16_t high_bits(std::int64_t line) const;
    void finish_open_line();
    std::uint32_t name_index(std::int64_t line) const;

    TChunkedVector<Entry> lines_; // every finished line, oldest first
    // Press lines from line L on have the high bits H: L << 3 | H, each time
    // they change, in order; before the first, they are 0.
    TChunkedVector<std::uint64_t, 10> highs_;
    // For each block of 4096 lines, how many of highs_ come before its first
    // line: a line's high bits are looked for among its block's changes only.
    TChunkedVector<std::uint32_t, 10> block_highs_;
    std::uint16_t high_ = 0;                       // the last press line's high bits
    std::vector<FreeLine> free_at_;                // where each free-form line stands
    std::vector<std::vector<TLogRun>> free_lines_; // free-form lines' runs
    std::vector<TLogRun> open_;                    // the last line, still being written
    std::vector<std::u16string> names_;            // each item name once
    std::vector<NameFrom> name_changes_;           // which name press lines use, by line
    std::uint64_t clears_ = 0;
};

} // namespace korvex
