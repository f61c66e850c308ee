#pragma once
// The main log: every line since the last Clear, however many, at two bytes
// a press. A press line is kept as its kind and level (TPressLine) with the
// item's name in a small table beside it; its words, colours and weights are
// written again by the engine when the line is painted, copied or read out,
// so what the user sees is exactly what the press wrote. Free-form runs (the
// opening text) are kept as they came.
//
// Only the lines in view are laid out and painted. The view follows the
// newest line while it stands at the bottom; once the user scrolls up to
// read, new lines no longer pull it down, and scrolling back to the bottom
// (or Ctrl+End) follows again, as terminals do.

#include "engine/log.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QPoint>
#include <QTextLayout>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class QMenu;

namespace korvex::ui {

class LogView final : public QAbstractScrollArea, public TLogSink {
    Q_OBJECT

public:
    // A place in the text: a line and a UTF-16 offset within it.
    struct Position {
        qsizetype line = 0;
        qsizetype column = 0;

        friend auto operator<=>(const Position&, const Position&) = default;
    };

    explicit LogView(QWidget* parent);
    ~LogView() override;

    void append_run(const TLogRun& run) override;
    void append_press(const TPressLine& line, const std::u16string& item) override;
    void clear_log() override;

    // Lines of text: one more than the line ends written, as the last one
    // is still open (and empty right after a line end).
    qsizetype line_count() const;
    // A line's runs without its line end; runs without a colour take the
    // view's text colour when painted.
    std::vector<TLogRun> line_runs(qsizetype line) const;
    QString line_text(qsizetype line) const;
    // Every line, joined by "\n".
    QString plain_text() const;
    // What the history takes in memory, for the benchmark.
    std::size_t stored_bytes() const;

    bool has_selection() const;
    QString selected_text() const;
    Position selection_start() const;
    Position selection_end() const;
    void select(Position anchor, Position position);
    void select_all();
    void copy() const;
    // Copy and Select All, then the actions added to the view; the caller
    // owns the menu.
    QMenu* create_context_menu(QWidget* parent);

    // The lines in view: the first, and how many rows show (a partly shown
    // last row included), never past the last line.
    qsizetype first_visible_line() const;
    qsizetype visible_lines() const;
    bool following() const { return following_; }

    // Where a point of the viewport falls in the text, and the rectangle of a
    // character in viewport coordinates.
    Position position_at(QPoint point) const;
    QRect character_rect(Position position) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    // One line in two bytes: a press line's kind in the top three bits and
    // its level below. A line that does not fit, a level past 8190 or a
    // free-form line, is marked as wide and kept whole in wide_.
    using Entry = std::uint16_t;
    struct Wide {
        qsizetype line;
        std::uint32_t bits; // kind << 16 | level, or free_bit | index of free_lines_
    };
    struct NameFrom {
        qsizetype line;     // press lines from this one on ...
        std::uint32_t name; // ... name the item names_[name]
    };

    void push_line(std::uint32_t bits);
    std::uint32_t bits_of(qsizetype line) const;
    void finish_open_line();
    void appended_from(qsizetype line);             // scroll, repaint and tell readers
    std::uint32_t name_index(qsizetype line) const; // of names_, for a press line
    // The line's runs into `runs_` (line ends dropped); returns them.
    const std::vector<TLogRun>& runs_of(qsizetype line) const;
    void append_line_text(qsizetype line, qsizetype from, qsizetype to, QString& out) const;
    QString selection_text(Position from, Position to) const;
    // Laid out once and kept while the line is near the view.
    const QTextLayout& layout_of(qsizetype line) const;
    void forget_layouts_from(qsizetype line) const;
    void repaint_lines_from(qsizetype line);
    int measure(const std::vector<TLogRun>& runs) const;
    int width_of(qsizetype line) const;
    void note_width(int width);
    void update_metrics();
    void update_scroll_bars();
    int rows_in_view() const;
    int line_top(qsizetype line) const;
    Position clamp(Position position) const;
    Position word_start(Position position) const;
    Position word_end(Position position) const;
    void move_caret(Position position, bool extend);
    void ensure_visible(Position position);
    void selection_changed();
    void window_changed();
    void auto_scroll(QPoint point);

    std::vector<Entry> lines_;                              // every finished line, oldest first
    std::vector<Wide> wide_;                                // lines too wide for an Entry
    std::vector<std::vector<TLogRun>> free_lines_;          // free-form lines' runs
    std::vector<TLogRun> open_;                             // the last line, still being written
    std::vector<std::u16string> names_;                     // each item name once
    std::vector<NameFrom> name_changes_;                    // which name press lines use, by line
    mutable std::unordered_map<std::uint64_t, int> widths_; // by name, kind and level
    int widest_ = 0;
    int line_height_ = 1;
    int ascent_ = 0;
    int space_width_ = 1;
    bool following_ = true;

    Position anchor_;
    Position caret_;
    QPoint drag_point_;
    bool dragging_ = false;
    int auto_scroll_timer_ = 0;
    QElapsedTimer last_double_click_;
    QPoint double_click_point_;
    QString accessible_text_; // what a screen reader was last told is in view

    mutable std::vector<TLogRun> runs_; // scratch for lines written again
    mutable std::map<qsizetype, std::unique_ptr<QTextLayout>> layouts_;

    friend class LogViewAccessible;
};

} // namespace korvex::ui
