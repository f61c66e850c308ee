#pragma once
// Works out the odds window's figures on a thread of its own, so that a
// plan that takes a second to work out (the largest maximum, a large safe
// level) never stops the window: the window hands over what it shows (both
// plans, prices, the presses and budget typed), waits a frame at most and
// shows the answer if it came, otherwise keeps its last figures and takes
// the answer when it is delivered. Only the newest request is worked out:
// a request that a newer one overtook is dropped unstarted. An answer that
// a newer request overtook while it was being worked out is still handed
// on, so that figures keep following a run of presses where each plan
// takes longer than the presses between them; the window says it is
// still working out the newest.
//
// The thread touches no widget: it reads only the request and writes only
// the answer, both handed over under the lock. The odds it built are kept
// for the next request, so a press that moves only plan A leaves B's odds,
// and an edit of B leaves A's.

#include "engine/odds/odds.h"
#include "engine/rules/setup_odds.h"
#include "ui/SideThread.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace korvex {

namespace ui {

struct PlanRequest {
    TClimbPlan a;
    TClimbPlan b;
    double price_a = 0;
    double price_b = 0;
    // The rulebook each plan climbs under; null: the plan's three rules.
    std::shared_ptr<const TRulebook> a_rules;
    std::shared_ptr<const TRulebook> b_rules;
    // Failures in a row behind the item A starts from (a rulebook's pity).
    std::uint32_t a_failures = 0;
    std::optional<std::uint64_t> within;
    std::optional<double> budget;
    // The chance queries every plan's odds note during their walk.
    std::vector<double> chances;
    // Points of the chart, and whether the whole climb's curve goes beside
    // A's (A is the climb to the maximum from above +0).
    int chart_points = 0;
    bool whole_climb = false;
    // B starts from the same item as A, with the same failures behind it.
    TSetupPlan setup_a() const { return {a, a_rules, a_rules ? a_failures : 0, price_a}; }
    TSetupPlan setup_b() const { return {b, b_rules, b_rules ? a_failures : 0, price_b}; }
    friend bool operator==(const PlanRequest&, const PlanRequest&) = default;
};

struct PlanAnswer {
    std::uint64_t id = 0;
    PlanRequest request;
    std::shared_ptr<const TSetupOdds> a;
    std::shared_ptr<const TSetupOdds> b;
    // The presses for each of the request's chances.
    std::vector<double> a_presses, b_presses;
    TBounded a_within, b_within;
    TBounded a_budget, b_budget;
    TRace race;
    double race_error = 0; // how far off the race's figures can be
    TCdfSamples a_samples;
    TCdfSamples b_samples;
    std::vector<double> whole;
};

class PlanWorker {
public:
    // `delivered` is called on the worker's thread once an answer is ready;
    // it should only post a call to the thread that takes the answer.
    explicit PlanWorker(std::function<void()> delivered);
    ~PlanWorker();
    PlanWorker(const PlanWorker&) = delete;
    PlanWorker& operator=(const PlanWorker&) = delete;

    // Asks for the figures of `request`; returns its id, and whether the
    // thread was idle (else it is still on an older request, and waiting
    // for this one's answer is no use).
    std::pair<std::uint64_t, bool> ask(PlanRequest request);
    // The answer to request `id`, waiting for it at most `wait`; nothing
    // where it is not ready by then (or a newer request overtook it).
    std::optional<PlanAnswer> take(std::uint64_t id, std::chrono::milliseconds wait);
    // The latest answer worked out, whatever request it answers; taken once.
    std::optional<PlanAnswer> take_latest();

    // The figures of one request, worked out where the caller stands
    // (reusing the odds of the answer before where a plan is the same),
    // with independent parts on `side` where given.
    static PlanAnswer work_out(const PlanRequest& request, const PlanAnswer* before,
                               SideThread* side = nullptr);

private:
    void run();
    // The chart's samples for both plans and the whole climb's, on one scale.
    static void work_out_chart(PlanAnswer& out, const PlanRequest& request);

    std::function<void()> delivered_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<std::pair<std::uint64_t, PlanRequest>> pending_;
    std::optional<PlanAnswer> answer_;
    std::uint64_t asked_ = 0;
    bool busy_ = false;
    bool stop_ = false;
    SideThread side_;
    std::thread thread_; // last: started once everything above is
};

} // namespace ui

} // namespace korvex
