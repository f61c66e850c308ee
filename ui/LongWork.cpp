#include "ui/LongWork.h"

#include "ui/LongWorkProgress.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace korvex::ui {

// The one slice every running job shares: a zero timer, so each turn of the
// event loop first handles what is waiting (input, paint) and then gives the
// jobs slice_ms between them, in turns, a step each.
class LongWorkSlices : public QObject {
public:
    static LongWorkSlices& instance()
    {
        static QPointer<LongWorkSlices> slices;
        if (!slices)
            slices = new LongWorkSlices(QCoreApplication::instance());
        return *slices;
    }

    void add(LongWork* work)
    {
        jobs_.emplace_back(work);
        if (!timer_.isActive())
            timer_.start(0);
    }
    void remove(LongWork* work)
    {
        jobs_.erase(std::remove(jobs_.begin(), jobs_.end(), work), jobs_.end());
    }

private:
    explicit LongWorkSlices(QObject* parent) : QObject(parent)
    {
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this, &LongWorkSlices::turn);
    }

    void turn()
    {
        QElapsedTimer clock;
        clock.start();
        std::vector<QPointer<LongWork>> active(jobs_.begin(), jobs_.end());
        bool moved = false;
        while (!active.empty() && clock.elapsed() < LongWork::slice_ms) {
            for (auto it = active.begin(); it != active.end();) {
                LongWork* work = *it;
                const bool listed = std::find(jobs_.begin(), jobs_.end(), work) != jobs_.end();
                if (!work || !listed || !work->step_once()) {
                    it = active.erase(it); // ended, or waits until a later turn
                    continue;
                }
                moved = true;
                ++it;
                if (clock.elapsed() >= LongWork::slice_ms)
                    break;
            }
        }
        // Jobs that all wait (on a disk) are asked again soon, not in a spin.
        if (!jobs_.empty())
            timer_.start(moved ? 0 : 2);
    }

    QTimer timer_;
    std::vector<QPointer<LongWork>> jobs_;
};

LongWork::LongWork(QWidget* owner) : QObject(owner), owner_(owner) {}

LongWork::~LongWork()
{
    if (!running_)
        return;
    LongWorkSlices::instance().remove(this);
    qApp->removeEventFilter(this);
    delete window_;
}

void LongWork::start(Job job)
{
    cancel();
    job_ = std::move(job);
    running_ = true;
    cancel_asked_ = false;
    const unsigned generation = ++generation_;
    LongWorkSlices::instance().add(this);
    qApp->installEventFilter(this);
    QTimer::singleShot(quiet_ms, this, [this, generation] {
        if (!running_ || generation != generation_)
            return;
        if (job_.window)
            show_window();
        Q_EMIT slow();
    });
    Q_EMIT runningChanged(true);
}

LongWork* LongWork::run(QWidget* owner, Job job)
{
    auto* work = new LongWork(owner);
    connect(work, &LongWork::runningChanged, work, [work](bool running) {
        if (!running)
            work->deleteLater();
    });
    work->start(std::move(job));
    return work;
}

LongWorkProgress* LongWork::progress_window() const { return window_; }

void LongWork::cancel()
{
    if (!running_)
        return;
    if (stepping_) {
        cancel_asked_ = true;
        return;
    }
    end(End::cancelled);
}

bool LongWork::step_once()
{
    stepping_ = true;
    const Step step = job_.step();
    stepping_ = false;
    if (cancel_asked_) {
        end(End::cancelled);
        return true;
    }
    if (step == Step::done) {
        end(End::done);
        return true;
    }
    return step == Step::more;
}

void LongWork::end(End how)
{
    running_ = false;
    ++generation_;
    LongWorkSlices::instance().remove(this);
    qApp->removeEventFilter(this);
    delete window_;
    Job job = std::move(job_);
    job_ = {};
    // What the steps held goes first: a file abandoned is gone by the time
    // anyone hears of it.
    job.step = nullptr;
    job.progress = nullptr;
    Q_EMIT runningChanged(false);
    if (job.finished)
        job.finished(how);
}

void LongWork::show_window()
{
    window_ = new LongWorkProgress(owner_, job_.title);
    connect(window_, &LongWorkProgress::cancelled, this, &LongWork::cancel);
    refresh_window();
    auto* refresh = new QTimer(window_);
    connect(refresh, &QTimer::timeout, this, &LongWork::refresh_window);
    refresh->start(100);
    window_->show();
}

void LongWork::refresh_window()
{
    if (window_)
        window_->show_progress(job_.progress ? job_.progress() : Progress{});
}

bool LongWork::eventFilter(QObject* watched, QEvent* event)
{
    if (!job_.escape ||
        (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride))
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier || !widget ||
        (widget->window() != owner_->window() && widget->window() != window_))
        return false;
    // Claimed before any shortcut of the window sees it (Escape closes the
    // find bar), then the press itself cancels.
    event->accept();
    if (event->type() == QEvent::KeyPress)
        cancel();
    return true;
}

} // namespace korvex::ui
