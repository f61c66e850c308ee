#pragma once
// The main log's find bar: a field, the quick filters, previous and next
// (both wrap around), match case, the count of matches and a close button.
// Every match in view is marked and the current one selected and scrolled
// into view. The count runs a slice of lines at a time between events, so a
// million lines never hold up the window; it follows new presses and Clear.
// Escape closes the bar; whoever shows it gives the focus back.

#include "engine/log/log_search.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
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
    bool counting() const { return count_timer_.isActive(); }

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
    void count_some();
    void log_appended();
    void log_cleared();
    void show_count();
    bool is_window_command(const QKeyEvent& key) const;

    LogView& log_;
    QPointer<LogView> log_alive_; // the window may take the log first
    TLogSearch search_;
    std::optional<TLogMatch> current_;
    QTimer count_timer_;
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
