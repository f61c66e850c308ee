#pragma once
// A thread kept for work that runs beside the caller's own, one job at a
// time: kept rather than started per job, so that no refresh waits for a
// thread to start.

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace korvex::ui {

class SideThread {
public:
    SideThread();
    ~SideThread();
    SideThread(const SideThread&) = delete;
    SideThread& operator=(const SideThread&) = delete;

    // Runs `side` on the kept thread while `main` runs on the caller's, and
    // returns once both are done (rethrowing what either threw). Where the
    // thread is busy already (asked from within a job) both run here.
    void side_by_side(const std::function<void()>& side, const std::function<void()>& main);

private:
    void run();

    std::mutex mutex_;
    std::condition_variable changed_;
    const std::function<void()>* job_ = nullptr;
    bool done_ = false;
    bool busy_ = false; // between a side_by_side's start and its end
    bool stop_ = false;
    std::exception_ptr failed_;
    std::thread thread_; // last: started once everything above is
};

} // namespace korvex::ui
