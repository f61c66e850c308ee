#pragma once
// The auto-run window: Enchant pressed for the user until the item reaches
// +N, until the maximum, N times or for N climbs, as fast as possible or at
// a chosen number of presses a second, with a bar and a line telling how
// far it has come. Each press is the main window's own (TForm1::press_batch),
// so a run writes the log and moves every figure exactly as clicks would.
//
// A run goes in batches, one per turn of the event loop: as fast as
// possible, a batch is sized to a few milliseconds of presses, so the
// windows repaint and take input between batches; paced, each batch makes
// the presses that fell due since the last one. Stop (or Escape) ends a run
// between two batches, and so does a goal that settings stored since Start
// put out of reach, with the words Start would have refused it with. Replay
// asks the shell to start the session over from its seed, and asks the user
// first while a run is going.

#include "engine/press/auto_run.h"
#include "ui/MessageBox.h"
#include "ui/ToolWindow.h"

#include <QElapsedTimer>
#include <QTimer>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QToolButton;

namespace korvex {

class TForm1;

namespace ui {

class AutoRunWindow final : public ToolWindow {
    Q_OBJECT

public:
    AutoRunWindow(TForm1& form1, QWidget* parent);

    bool running() const { return run_.has_value(); }

    // Replay's question during a run goes through here, so a test can answer it.
    MessageBox& message_box() { return message_box_; }

    // Starts a run with the choices shown; false, with the reason shown,
    // when the choices cannot be met.
    bool start();
    void stop();

Q_SIGNALS:
    // Replay was clicked: the shell starts the session over from its seed.
    void replayRequested();
    // A run started, finished or was stopped.
    void runningChanged(bool running);

protected:
    void FormShow() override;
    void Btn_CloseClick() override;

private:
    std::optional<TAutoRunPlan> plan_shown() const;
    std::optional<std::uint64_t> pace_shown() const; // 0: as fast as possible
    void batch();
    void show_progress();
    void finish(const QString& how);
    void show_running(bool running);
    void goal_changed();
    void replay();

    TForm1& form1_;
    MessageBox message_box_;
    std::optional<TAutoRun> run_;
    std::uint64_t pace_ = 0;       // presses a second; 0 as fast as possible
    std::uint64_t next_batch_ = 0; // presses the next full-speed batch makes
    QElapsedTimer clock_;          // since the run started
    QElapsedTimer shown_;          // since the progress line was last written
    QTimer ticks_;
    bool placed_ = false;

    QComboBox* goal_;
    QLineEdit* count_;
    QComboBox* speed_;
    QLineEdit* per_second_;
    QLabel* per_second_caption_;
    QProgressBar* progress_;
    QLabel* progress_text_;
    QToolButton* start_button_;
    QToolButton* stop_button_;
    QToolButton* replay_button_;
    QToolButton* close_button_;
};

} // namespace ui

} // namespace korvex
