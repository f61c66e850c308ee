#pragma once
// The main log's widget: scrolling, painting and input over the history it
// is handed. It holds no text of its own: the lines are in TLogHistory, their
// layouts in LogLayoutCache, the selection in LogSelection, and what screen
// readers are told in LogViewAccessible.
//
// Only the lines in view are laid out and painted. The view follows the
// newest line while it stands at the bottom; once the user scrolls up to
// read, new lines no longer pull it down, and scrolling back to the bottom
// (or Ctrl+End) follows again, as terminals do.

#include "engine/log/log_history.h"
#include "engine/log/log_search.h"
#include "ui/log/LogLayoutCache.h"
#include "ui/log/LogPosition.h"
#include "ui/log/LogSelection.h"
#include "ui/log/PrimarySelection.h"
#include "ui/log/ScrollBarMap.h"

#include <QAbstractScrollArea>
#include <QPoint>

#include <cstdint>
#include <optional>

class QMenu;

namespace korvex::ui {

class LongWork;

class LogView final : public QAbstractScrollArea, public TLogSink {
    Q_OBJECT

public:
    using Position = LogPosition;

    explicit LogView(QWidget* parent);
    ~LogView() override;

    void append_run(const TLogRun& run) override;
    void append_press(const TPressLine& line, const std::u16string& item) override;
    void clear_log() override;
    // Lines appended between hold_updates() and release_updates() go into
    // the history only; the release scrolls, repaints and tells screen
    // readers once for them all, so a batch of a million presses costs what
    // one does on screen.
    void hold_updates() { holding_ = true; }
    void release_updates();

    const TLogHistory& history() const { return history_; }
    std::int64_t line_count() const { return history_.line_count(); }
    // A line's runs without its line end; runs without a colour take the
    // view's text colour when painted.
    std::vector<TLogRun> line_runs(std::int64_t line) const { return history_.line_runs(line); }
    QString line_text(std::int64_t line) const;
    // Every line, joined by "\n".
    QString plain_text() const;
    std::size_t stored_bytes() const { return history_.stored_bytes(); }

    bool has_selection() const { return !selection_.empty(); }
    QString selected_text() const { return selection_.text(); }
    Position selection_start() const { return selection_.start(); }
    Position selection_end() const { return selection_.end(); }
    Position caret() const { return selection_.caret(); }
    void select(Position anchor, Position position);
    void select_all();
    // A long stretch is copied as long work (see LogCopy).
    void copy();
    // The most text Copy takes (LogCopy::most_chars); tests lower it.
    void set_copy_limit(qsizetype chars)
    {
        copy_limit_ = chars;
        primary_.set_most(chars);
    }
    // What a middle click pastes, where the platform has one.
    const PrimarySelection& primary_selection() const { return primary_; }
    // Copy and Select All, then the actions added to the view; the caller
    // owns the menu.
    QMenu* create_context_menu(QWidget* parent);

    // The lines in view: the first, and how many rows show (a partly shown
    // last row included), never past the last line.
    std::int64_t first_visible_line() const { return top_; }
    std::int64_t visible_lines() const;
    bool following() const { return following_; }
    // Scrolls as little as brings `position` into view.
    void ensure_visible(Position position);

    // Where a point of the viewport falls in the text, and the rectangle of a
    // character in viewport coordinates.
    Position position_at(QPoint point) const;
    QRect character_rect(Position position) const;

    // Every match of `search` in view is marked; null marks none. The search
    // must outlive the view or be unset first.
    void set_find(const TLogSearch* search);
    // Selects a match and scrolls as little as shows it whole.
    void show_match(const TLogMatch& match);

Q_SIGNALS:
    // After lines were written, and after a clear.
    void linesAppended();
    void cleared();
    // Copy refused a selection too large for the clipboard.
    void copyRefused();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void appended_from(std::int64_t line); // scroll, repaint and tell readers
    void repaint_lines_from(std::int64_t line);
    void update_scroll_bars();
    void scroll_to(std::int64_t top);
    std::int64_t last_top() const;
    int rows_in_view() const;
    int line_top(std::int64_t line) const;
    void move_caret(Position position, bool extend);
    void selection_changed();
    void offer_selection();
    void auto_scroll(QPoint point);
    void stop_dragging();

    TLogHistory history_;
    LogLayoutCache layouts_;
    LogSelection selection_;
    PrimarySelection primary_;
    LongWork* copying_;
    qsizetype copy_limit_;

    std::int64_t top_ = 0; // the first line in view
    int full_rows_ = 1;    // rows wholly in view: a page
    ScrollBarMap bar_map_;
    bool moving_bar_ = false; // the view moves the bar to where it stands
    int wheel_delta_ = 0;     // of a bar that steps by more than a line
    bool following_ = true;
    bool holding_ = false;
    std::optional<std::int64_t> held_from_; // the first line appended while holding

    QPoint drag_point_;
    bool dragging_ = false;
    int auto_scroll_timer_ = 0;
    // When and where the last double click was, in the events' own time,
    // for a third click that takes the line.
    std::optional<quint64> double_click_time_;
    QPoint double_click_point_;
    QString accessible_text_; // what a screen reader was last told is in view
    const TLogSearch* find_ = nullptr;
    mutable std::vector<TLogMatch> matches_; // of the line being painted
};

} // namespace korvex::ui
