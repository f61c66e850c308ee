#pragma once
// The main log's find bar: a field, the quick filters, previous and next
// (both wrap around), match case, the count of matches and a close button.
// Every match in view is marked and the current one selected and scrolled
// into view. Finding and counting walk the log as long work, a slice at a
// time between events, so a hundred million lines never hold up the
// window: the first match shows as soon as it is found and the count grows
// beside it ("17 of 1,204 so far…"); both follow new presses and Clear.
// Escape closes the bar and stops the walk; whoever shows it gives the
// focus back.

#include "engine/log/log_search.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include <optional>

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QToolButton;
class QValidator;

namespace korvex::ui {

class LogView;
class LongWork;

class FindBar final : public QWidget {
    Q_OBJECT

public:
    FindBar(LogView& log, QWidget* parent);
    ~FindBar() override;

    // Shows the bar (if hidden) with the field focused and its text selected.
    void start();
    // Next and previous from the current match, or from the view's top.
    void find_next();
    void find_previous();
    void close_bar();

    const TLogSearch& search() const { return search_; }
    std::optional<TLogMatch> current() const { return current_; }
    QString count_text() const;
    // Still finding or counting.
    bool counting() const;

Q_SIGNALS:
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Field { words, level, none }; // what the field holds for a filter

    void filter_changed(int index);
    void query_changed();
    void go(bool forward, bool from_origin);
    void land(const std::optional<TLogMatch>& match);
    void unselect_shown();
    void walk_on();
    bool walk_step(); // true while more is left to walk
    void log_appended();
    void log_cleared();
    void show_count();
    bool is_window_command(const QKeyEvent& key) const;

    LogView& log_;
    QPointer<LogView> log_alive_; // the window may take the log first
    TLogSearch search_;
    std::optional<TLogMatch> current_;  // the current query's match shown
    std::optional<TLogMatch> selected_; // what the bar selected last, for any query
    std::optional<TLogSeek> seek_;      // the next or previous match, still being looked for
    LongWork* work_;
    QElapsedTimer shown_; // since the count was last shown, while it grows
    Field field_ = Field::words;
    QString words_;               // the field's text while a filter by level or the record shows
    QString level_;               // and its level while the text filter or the record shows
    QValidator* level_validator_; // figures only, while a filter by level shows
    QLineEdit* Edit_Find;
    QComboBox* Combo_FindFilter;
    QToolButton* Btn_FindMatchCase;
    QToolButton* Btn_FindPrevious;
    QToolButton* Btn_FindNext;
    QLabel* Label_FindCount;
    QToolButton* Btn_FindClose;
};

} // namespace korvex::ui
