#pragma once
// How the main log's lines are laid out: one row each, one baseline for
// regular and bold runs, and how wide the widest line is. Layouts are kept
// only for lines near the view; widths of press lines that read alike are
// measured once, so a million presses take a handful of measurements.

#include "engine/log/log_history.h"

#include <QFont>
#include <QFontMetrics>
#include <QPalette>
#include <QTextLayout>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace korvex::ui {

class LogLayoutCache {
public:
    explicit LogLayoutCache(const TLogHistory& history);
    ~LogLayoutCache();

    // The font and the text colour of runs without one. A new font measures
    // every distinct line again.
    void set_font(const QFont& font);
    void set_palette(const QPalette& palette);

    int line_height() const { return line_height_; }
    int ascent() const { return ascent_; }
    int space_width() const { return space_width_; }
    int widest() const { return widest_; }

    // Laid out once and kept until forgotten.
    const QTextLayout& layout_of(std::int64_t line) const;
    // Lines from `line` on have changed: laid out again and measured for
    // the widest width when next asked.
    void lines_changed_from(std::int64_t line);
    // Only the layouts of lines in [first, end) are kept.
    void keep_only(std::int64_t first, std::int64_t end) const;
    // After the history was cleared.
    void clear();

private:
    int width_of(std::int64_t line) const;
    int width_of(std::int64_t line, std::uint64_t key) const;
    int measure(const std::vector<TLogRun>& runs) const;
    void note_width(int width);

    const TLogHistory& history_;
    QFont font_;
    QPalette palette_;
    std::optional<QFontMetrics> regular_;
    std::optional<QFontMetrics> bold_;
    int line_height_ = 1;
    int ascent_ = 0;
    int space_width_ = 1;
    int widest_ = 0;
    mutable std::unordered_map<std::uint64_t, int> widths_; // by width key
    // The widths last met, by a cheap hash of their key: the few kinds and
    // levels an auto-run writes over and over are found without the map.
    struct Recent {
        std::uint64_t key = TLogHistory::no_width_key;
        int width = 0;
    };
    mutable std::vector<Recent> recent_;
    std::vector<std::uint64_t> keys_;   // storage reused for every batch of lines
    mutable std::vector<TLogRun> runs_; // storage reused for every line read
    mutable std::map<std::int64_t, std::unique_ptr<QTextLayout>> layouts_;
};

} // namespace korvex::ui
