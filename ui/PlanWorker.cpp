/*
 * Runs one request at a time on a worker thread, with two single places for handing over: pending_
 * and answer_. ask overwrites pending_; run empties it, works the figures out with the lock
 * released, fills answer_ and calls delivered_; take or take_latest then empties answer_. One
 * mutex guards both places and the flags, and one condition variable wakes the worker as well as a
 * waiting take.
 */
#include "ui/PlanWorker.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace korvex {

namespace ui {

namespace {

// `side` beside `main` on the kept thread, or one after the other without.
void side_by_side(SideThread* thread, const std::function<void()>& side,
                  const std::function<void()>& main)
{
    if (thread) {
        thread->side_by_side(side, main);
        return;
    }
    side();
    main();
}

} // namespace

PlanWorker::PlanWorker(std::function<void()> delivered)
    : delivered_(std::move(delivered)), thread_([this] { run(); })
{}

PlanWorker::~PlanWorker()
{
    {
        // Set under the lock, so the worker cannot miss the wake-up between testing stop_ and
        // going to sleep.
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    // A request already started is finished first, and delivered_ is still called for it, so what
    // the callback uses must live until this returns.
    thread_.join();
}

std::pair<std::uint64_t, bool> PlanWorker::ask(PlanRequest request)
{
    const std::lock_guard lock(mutex_);
    ++asked_;
    const bool idle = !busy_;
    pending_.emplace(asked_, std::move(request));
    changed_.notify_all();
    return {asked_, idle};
}

std::optional<PlanAnswer> PlanWorker::take(std::uint64_t id, std::chrono::milliseconds wait)
{
    std::unique_lock lock(mutex_);
    // Ids only grow, so a higher one ends the wait early; the test below then leaves that answer
    // in place for take_latest.
    changed_.wait_for(lock, wait, [&] { return answer_ && answer_->id >= id; });
    if (!answer_ || answer_->id != id)
        return std::nullopt;
    // A moved-from optional still counts as holding a value, hence the reset.
    std::optional<PlanAnswer> out = std::move(answer_);
    answer_.reset();
    return out;
}

std::optional<PlanAnswer> PlanWorker::take_latest()
{
    const std::lock_guard lock(mutex_);
    std::optional<PlanAnswer> out = std::move(answer_);
    answer_.reset();
    return out;
}

void PlanWorker::run()
{
    // The last answer worked out, whose odds the next request reuses.
    std::optional<PlanAnswer> last;
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return stop_ || pending_; });
        if (stop_)
            return;
        auto [id, request] = std::move(*pending_);
        pending_.reset();
        busy_ = true;
        lock.unlock();
        PlanAnswer answer = work_out(request, last ? &*last : nullptr, &side_);
        answer.id = id;
        // A copy is kept, since answer_ may be taken as soon as the lock is released; the odds
        // themselves are shared by pointer.
        last = answer;
        lock.lock();
        busy_ = false;
        answer_ = std::move(answer);
        changed_.notify_all();
        // Called with the lock released, so whoever it wakes can take the answer at once.
        lock.unlock();
        delivered_();
        lock.lock();
    }
}

PlanAnswer PlanWorker::work_out(const PlanRequest& request, const PlanAnswer* before,
                                SideThread* side)
{
    if (before && before->request.chances != request.chances)
        before = nullptr;
    PlanAnswer out;
    out.request = request;
    const TSetupPlan setup_a = request.setup_a();
    const TSetupPlan setup_b = request.setup_b();
    // Looks in both places of the answer before: when A and B swap, each finds its odds on the
    // other side, though its presses are asked for again.
    auto odds_of = [&](const TSetupPlan& setup) -> std::shared_ptr<const TSetupOdds> {
        if (before && before->request.setup_a() == setup)
            return before->a;
        if (before && before->request.setup_b() == setup)
            return before->b;
        return std::make_shared<const TSetupOdds>(setup, request.chances);
    };
    // Where a chance is not reached within the plan's walk, its presses
    // come from the tail, which far out takes a while.
    const bool same_a = before && before->request.setup_a() == setup_a;
    const bool same_b = before && before->request.setup_b() == setup_b;
    auto work_out_b = [&] {
        // Equal setups are worked out once. B copies A only after both sides are done, as this may
        // run while the other thread writes out.a.
        if (setup_b == setup_a)
            return;
        out.b = odds_of(setup_b);
        out.b_presses = same_b ? before->b_presses : out.b->presses_for_chances(request.chances);
    };
    side_by_side(side, work_out_b, [&] {
        out.a = odds_of(setup_a);
        out.a_presses = same_a ? before->a_presses : out.a->presses_for_chances(request.chances);
    });
    if (setup_b == setup_a) {
        out.b = out.a;
        out.b_presses = out.a_presses;
    }

    if (request.within) {
        const auto presses = static_cast<double>(*request.within);
        out.a_within = out.a->chance_within_bounds(presses);
        out.b_within = out.b->chance_within_bounds(presses);
    }
    if (request.budget) {
        out.a_budget = out.a->chance_within_budget(*request.budget);
        out.b_budget = out.b->chance_within_budget(*request.budget);
    }

    // The race hangs on both setups, the chart on its points and the whole climb's switch too, so
    // a changed chart alone keeps the race.
    const bool same_plans = same_a && same_b;
    const bool same_chart = same_plans && before->request.chart_points == request.chart_points &&
                            before->request.whole_climb == request.whole_climb;
    auto work_out_race = [&] {
        if (same_plans) {
            out.race = before->race;
            out.race_error = before->race_error;
            return;
        }
        const TRaceFigures race = race_figures(*out.a, *out.b);
        out.race = race.race;
        out.race_error = race.error;
    };
    side_by_side(side, work_out_race, [&] {
        if (same_chart) {
            out.a_samples = before->a_samples;
            out.b_samples = before->b_samples;
            out.whole = before->whole;
        } else {
            work_out_chart(out, request); // beside the race on the side thread
        }
    });
    return out;
}

void PlanWorker::work_out_chart(PlanAnswer& out, const PlanRequest& request)
{
    // One scale for both: out to the later of the two last noted chances
    // (the 99.9th percentile).
    const TSetupOdds& a = *out.a;
    const TSetupOdds& b = *out.b;
    // A rulebook's walk that ran out of work before the last chance has no
    // figure for it: its chart ends where the walk did.
    auto end_of = [](const TSetupOdds& odds, double last) {
        // With 501 entries in done, the chart ends at 500.
        if (std::isnan(last) && odds.rules_odds() && !odds.rules_odds()->curve().done.empty())
            return static_cast<double>(odds.rules_odds()->curve().done.size() - 1);
        return last;
    };
    const double a_end = end_of(a, out.a_presses.back());
    const double b_end = end_of(b, out.b_presses.back());
    // With A ending at 400 and B at 900, both are sampled to 900. A B that is unreachable, NaN or
    // past 1e300 leaves A's end as the scale.
    const double x_max = b.reachable() && b_end < 1e300 ? std::max(a_end, b_end) : a_end;
    out.a_samples = cdf_samples(a, request.chart_points, x_max);
    // The other curves are read at A's x values, so they stay empty here.
    if (out.a_samples.in_means || out.a_samples.x.empty())
        return;
    if (b.reachable()) {
        out.b_samples.x = out.a_samples.x;
        out.b_samples.chance = b.chances_within(out.a_samples.x);
    }
    if (request.whole_climb && a.plan_odds() && a.plan_odds()->climb().reachable())
        out.whole = a.plan_odds()->climb().chances_within(out.a_samples.x);
}

} // namespace ui

} // namespace korvex
