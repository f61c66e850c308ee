#pragma once
// Every line written to the main log since the last clear, however many, at
// two bytes a press. A press line is kept as its kind and level with the
// item's name in a small table beside it; its words, colours and weights are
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
    // One line in two bytes: a press line's kind in the top three bits and
    // its level below. A line that does not fit, a level past 8190 or a
    // free-form line, is marked as wide and kept whole in wide_.
    using Entry = std::uint16_t;
    struct Wide {
        std::int64_t line;
        std::uint32_t bits; // kind << 16 | level, or free_bit | index of free_lines_
    };
    struct NameFrom {
        std::int64_t line;  // press lines from this one on ...
        std::uint32_t name; // ... name the item names_[name]
    };

    void push_line(std::uint32_t bits);
    std::uint32_t bits_of(std::int64_t line) const;
    void finish_open_line();
    std::uint32_t name_index(std::int64_t line) const;

    TChunkedVector<Entry> lines_;                  // every finished line, oldest first
    std::vector<Wide> wide_;                       // lines too wide for an Entry
    std::vector<std::vector<TLogRun>> free_lines_; // free-form lines' runs
    std::vector<TLogRun> open_;                    // the last line, still being written
    std::vector<std::u16string> names_;            // each item name once
    std::vector<NameFrom> name_changes_;           // which name press lines use, by line
    std::uint64_t clears_ = 0;
};

} // namespace korvex
