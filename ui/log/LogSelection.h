#pragma once
// The main log's selection, in text coordinates: where it was anchored and
// where the caret stands now. Words and lines for double and triple clicks,
// and what Copy yields. Clear resets it with the history, so it never points
// into text that is gone.

#include "engine/log/log_history.h"
#include "ui/log/LogPosition.h"

#include <QString>

#include <algorithm>

namespace korvex::ui {

class LogSelection {
public:
    explicit LogSelection(const TLogHistory& history) : history_(history) {}

    LogPosition anchor() const { return anchor_; }
    LogPosition caret() const { return caret_; }
    bool empty() const { return anchor_ == caret_; }
    LogPosition start() const { return std::min(anchor_, caret_); }
    LogPosition end() const { return std::max(anchor_, caret_); }
    QString text() const;

    // Both ends are brought into the text.
    void select(LogPosition anchor, LogPosition caret);
    void move_caret(LogPosition caret, bool extend);
    void select_all();
    // The word a position is on, and a whole line with its line end.
    void select_word(LogPosition at);
    void select_line(std::int64_t line);
    void reset() { anchor_ = caret_ = {}; }

    LogPosition clamp(LogPosition position) const;
    LogPosition word_start(LogPosition position) const;
    LogPosition word_end(LogPosition position) const;
    LogPosition line_end(std::int64_t line) const;

private:
    const TLogHistory& history_;
    LogPosition anchor_;
    LogPosition caret_;
};

} // namespace korvex::ui
