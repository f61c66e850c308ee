/*
 * Runs one job on a kept thread while the caller runs another, with mutex_ guarding the shared
 * fields and changed_ waking either side. side_by_side posts a pointer in job_; run takes it and
 * answers through done_ and failed_. A call made while busy_ is set runs both jobs in turn on its
 * own thread.
 */
#include "ui/SideThread.h"

namespace korvex::ui {

SideThread::SideThread() : thread_([this] { run(); }) {}

SideThread::~SideThread()
{
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void SideThread::side_by_side(const std::function<void()>& side, const std::function<void()>& main)
{
    bool nested = false;
    {
        const std::lock_guard lock(mutex_);
        nested = busy_; // asked from within a job, or beside one: no thread is free
        if (!nested) {
            busy_ = true;
            job_ = &side;
            done_ = false;
            failed_ = nullptr;
        }
    }
    if (nested) {
        side();
        main();
        return;
    }
    changed_.notify_all();
    std::exception_ptr main_failed;
    try {
        main();
    } catch (...) {
        main_failed = std::current_exception();
    }
    std::unique_lock lock(mutex_);
    // Waited for even when main threw, since job_ points at the caller's function, which must
    // outlive its run.
    changed_.wait(lock, [&] { return done_; });
    busy_ = false;
    // Where both threw, main's exception wins and side's is dropped.
    if (main_failed)
        std::rethrow_exception(main_failed);
    if (failed_)
        std::rethrow_exception(failed_);
}

void SideThread::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return stop_ || job_; });
        if (stop_)
            return;
        const std::function<void()>* job = job_;
        // Cleared before the job runs, or the next wait would find it and run it again.
        job_ = nullptr;
        lock.unlock();
        std::exception_ptr failed;
        try {
            (*job)();
        } catch (...) {
            failed = std::current_exception();
        }
        lock.lock();
        failed_ = failed;
        done_ = true;
        changed_.notify_all();
    }
}

} // namespace korvex::ui
