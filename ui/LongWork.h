#pragma once
// Work that may take longer than a frame (a save, an export, a large copy,
// a search past the first screenful), run in small steps on the window's
// own thread between its other events, so the windows keep painting,
// scrolling and pressing throughout and the work reads the log with no
// lock. Every running job shares one slice of a few milliseconds per turn
// of the event loop, so two jobs at once hold the window no longer than one.
//
// A job that runs longer than about 300 ms shows a small window beside its
// owner with what it is doing, how far it is and a Cancel button; Escape in
// either window cancels it too (a first Escape cancels, the next one reaches
// the window as before). A job that wants to show its progress itself (in a
// bar of its own) asks for no window and hears slow() instead.
//
// A job is one callable that does a small bounded piece each call (a few
// thousand lines, well under a millisecond) and says whether more is to
// come. Partial results are the job's own: the step shows them as it finds
// them, as any code on the window's thread may.

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

namespace korvex::ui {

class LongWorkProgress;

class LongWork : public QObject {
    Q_OBJECT

public:
    enum class Step {
        more,    // call again, in this slice if it has time left
        waiting, // nothing to do until something else moves (a disk behind): call again later
        done,
    };
    enum class End { done, cancelled };
    struct Progress {
        double fraction = -1; // 0 … 1; below 0 where nobody can tell
        QString text;         // under the title: "1,204,000 of 3,500,000 lines"
    };
    struct Job {
        QString title; // what it does, as the window shows it: "Saving log…"
        std::function<Step()> step;
        // Asked a few times a second while the progress shows; may be empty.
        std::function<Progress()> progress;
        // Called once, after the last step or on cancel, never from within
        // start(), once step and progress are dropped; may be empty.
        std::function<void(End)> finished;
        bool window = true; // false: no progress window, slow() only
        bool escape = true; // false: Escape stays the owner's (it cancels the job itself)
    };

    // `owner` is the window the job works for: the progress window opens
    // over it and Escape in it cancels. Owned by `owner`.
    explicit LongWork(QWidget* owner);
    ~LongWork() override; // a running job is cancelled, its finished() not called

    // A job still running is cancelled first (its finished() hears cancelled).
    void start(Job job);
    // Runs `job` on a LongWork of its own, which goes once the job has ended:
    // for work of which several may run at once (two saves).
    static LongWork* run(QWidget* owner, Job job);
    // Nothing when no job runs; from within a step, the job ends once the step returns.
    void cancel();
    bool running() const { return running_; }

    // The progress window while it shows, for tests.
    LongWorkProgress* progress_window() const;

    // How long the jobs may hold the window's thread per turn of the event loop.
    static constexpr int slice_ms = 6;
    // How long a job runs before its progress shows.
    static constexpr int quiet_ms = 300;

Q_SIGNALS:
    // The job has run for quiet_ms and goes on.
    void slow();
    void runningChanged(bool running);

private:
    friend class LongWorkSlices;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // One call of the step; whether it did something.
    bool step_once();
    void end(End how);
    void show_window();
    void refresh_window();

    QWidget* owner_;
    Job job_;
    bool running_ = false;
    bool stepping_ = false;
    bool cancel_asked_ = false;
    bool waiting_ = false;
    unsigned generation_ = 0; // a timer of a job that ended finds a newer number
    QPointer<LongWorkProgress> window_;
};

} // namespace korvex::ui
