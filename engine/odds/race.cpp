// Two plans compared: how often each needs fewer presses, and how often
// both need the same.

#include "engine/odds/odds.h"
#include "engine/odds/plan_walk.h"
#include "engine/odds/race_aligned.h"
#include "engine/odds/race_stairs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace korvex {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// One plan's chances press by press for the race, a block at a time: its
// own walk (or the climb's, from +0) up to where its tail is geometric,
// then that tail.
class RaceSide {
public:
    RaceSide(const TClimbOdds& climb, bool certain, double straight, bool from_zero, double lead,
             int first, double pass, double end)
        : certain_(certain), straight_(straight), end_(static_cast<std::int64_t>(end)),
          log_rho_(climb.tail_log_ratio())
    {
        if (certain)
            return;
        if (from_zero)
            climb_walk_.emplace(climb.params().rate / 100.0, climb.params().safe,
                                climb.params().max,
                                detail::power_of_rate(climb.params().rate,
                                                      climb.params().max - climb.params().safe),
                                climb.tail_log_ratio());
        else
            plan_walk_.emplace(climb, lead, first, pass,
                               climb.walk_end() < 0 ? -1.0 : end - lead - 1);
    }

    std::int64_t end() const { return end_; }
    double log_rho() const { return log_rho_; }

    // The chance of having finished and of going on at every t from `from`
    // (the press after the last block) on, `count` of them.
    void fill(std::int64_t from, std::size_t count, std::vector<double>& finished,
              std::vector<double>& longer)
    {
        finished.assign(count, 0.0);
        longer.assign(count, 1.0);
        const std::int64_t last = from + static_cast<std::int64_t>(count) - 1;
        if (certain_) {
            for (std::size_t i = 0; i < count; ++i)
                if (static_cast<double>(from) + static_cast<double>(i) >= straight_)
                    finished[i] = 1, longer[i] = 0;
            return;
        }
        auto store = [&](std::int64_t t, double f, double l) {
            if (t >= from) {
                finished[static_cast<std::size_t>(t - from)] = f;
                longer[static_cast<std::size_t>(t - from)] = l;
            }
            end_finished_ = f;
            end_longer_ = l;
            return true;
        };
        const std::int64_t walk_last = std::min(last, end_);
        if (walk_last >= from) {
            if (climb_walk_)
                climb_walk_->run(walk_last, store);
            else
                plan_walk_->run(walk_last, store);
        }
        // Past the walk the chance of going on shrinks by rho a press.
        for (std::int64_t t = std::max(from, end_ + 1); t <= last; ++t) {
            const auto i = static_cast<std::size_t>(t - from);
            longer[i] = end_longer_ * std::exp(static_cast<double>(t - end_) * log_rho_);
            finished[i] = 1 - longer[i];
        }
    }

private:
    bool certain_;
    double straight_;
    std::int64_t end_;
    double log_rho_;
    double end_finished_ = 0, end_longer_ = 1;
    std::optional<detail::ClimbWalk> climb_walk_;
    std::optional<detail::PlanWalk> plan_walk_;
};

// Whether a plan's tail past its walk is exactly geometric.
bool geometric_tail(const TPlanOdds& odds)
{
    if (odds.certain())
        return true;
    const TClimbParams climb = target_climb(odds.plan());
    return climb.max - climb.safe >= 2 && odds.climb().tail_settled();
}

// Past this chance of going on a plan has nothing left to race with.
constexpr double race_done = 1e-18;
// Off by no more than this, a race is decided without being run.
constexpr double decided = 1e-13;
// A plan whose chance of ending before both walks have ended is no more
// than this can't change a figure there.
constexpr double not_started = 1e-15;
// Periods up to this many presses are walked rather than counted.
constexpr int short_period = 256;
// Bumps two staircases look at past the walk before the rest is bounded
// as a whole: some ten milliseconds at most.
constexpr double stairs_budget = 300'000;

} // namespace

TRaceFigures race_figures(const TPlanOdds& a, const TPlanOdds& b)
{
    if (!a.valid() || !b.valid())
        return {{nan, nan, nan}, nan};
    if (!a.reachable() || !b.reachable()) {
        if (!a.reachable() && !b.reachable())
            return {{0, 0, 1}, 0}; // neither ever gets there
        return {a.reachable() ? TRace{1, 0, 0} : TRace{0, 1, 0}, 0};
    }
    // Where one plan as good as surely ends before the other can, that is
    // the race: P(A first) >= P(A within t) - P(B within t) for any t.
    auto ends_first = [](const TPlanOdds& first, const TPlanOdds& other) {
        const double t = first.presses_for_chance(1 - decided / 100);
        if (!(t < std::numeric_limits<double>::infinity()))
            return 1.0;
        return first.chance_longer(t) + other.chance_within(t);
    };
    if (const double off = ends_first(a, b); off <= decided)
        return {{1, 0, 0}, off};
    if (const double off = ends_first(b, a); off <= decided)
        return {{0, 1, 0}, off};
    const bool geometric_a = geometric_tail(a), geometric_b = geometric_tail(b);
    auto attempts = [](const TPlanOdds& odds) {
        const TClimbParams climb = target_climb(odds.plan());
        return detail::CycleSum{odds.p_,     climb.safe, climb.max - climb.safe,
                                odds.risky_, odds.lead_, odds.pass_};
    };
    // Two staircases of the same period: the whole race in closed form.
    if (!geometric_a && !geometric_b &&
        target_climb(a.plan()).safe == target_climb(b.plan()).safe) {
        if (const auto aligned = detail::race_aligned(attempts(a), target_level(a.plan()),
                                                      attempts(b), target_level(b.plan())))
            return {{aligned->a_first, aligned->b_first, aligned->same}, aligned->error};
    }
    // Where each plan's own walk ends: a geometric tail follows it exactly;
    // a staircase (or a one-step period) is counted bump by bump from past
    // the straight run on, so its walk need go no further than its own.
    auto natural_end = [](const TPlanOdds& odds) {
        if (odds.certain())
            return odds.straight_;
        const double end = odds.own() ? odds.end_ : odds.climb().walk_end();
        return geometric_tail(odds) ? end : std::max(end, odds.straight_);
    };
    // Both walked together to the later end; a staircase walks on exactly
    // to there (a walk of its own, not the geometric guess past its end).
    // Two staircases are counted bump by bump from their first failure on,
    // unless a period is so short that the walk passes bumps faster than
    // the count (and their spans blur into each other early).
    auto period = [](const TPlanOdds& odds) { return target_climb(odds.plan()).safe + 1; };
    const bool count_from_start =
        !geometric_a && !geometric_b && std::min(period(a), period(b)) > short_period;
    const double reach = count_from_start ? std::max(a.straight_, b.straight_)
                                          : std::max(natural_end(a), natural_end(b));
    auto side = [reach, &natural_end](const TPlanOdds& odds) {
        const TClimbParams climb = target_climb(odds.plan());
        const bool from_zero = !odds.own();
        // One risky step: no walk, a closed form per press.
        const bool one_step = climb.max - climb.safe == 1;
        const double end = geometric_tail(odds) ? natural_end(odds) : reach;
        const bool use_plan_walk = !from_zero || one_step;
        return RaceSide(odds.climb(), odds.certain(), odds.straight_, !use_plan_walk,
                        use_plan_walk && from_zero ? climb.safe : odds.lead_,
                        use_plan_walk && from_zero ? climb.max - climb.safe : odds.risky_,
                        odds.pass_, end);
    };
    TRaceFigures figures;
    TRace& out = figures.race;
    // Both tails geometric from here: sum_{k >= 1} of both products in
    // closed form, 1 - rho_a rho_b = delta_a + delta_b - delta_a delta_b.
    auto geometric_rest = [&](double longer_a, double longer_b) {
        const double both = longer_a * longer_b;
        const double da = -std::expm1(a.climb().tail_log_ratio());
        const double db = -std::expm1(b.climb().tail_log_ratio());
        const double denominator = da + db - da * db;
        if (denominator > 0) {
            out.same += both * da * db / denominator;
            out.a_first += both * da * (1 - db) / denominator;
            out.b_first += both * db * (1 - da) / denominator;
        } else {
            // Both ratios within a double's resolution of 1: each tail ends
            // at a rate of one over its climb's mean (the plan's own mean
            // also counts its first run, whose share is in `both` already).
            const double ea = a.climb().expected_presses_log10();
            const double eb = b.climb().expected_presses_log10();
            const double share_a = 1 / (1 + std::pow(10.0, std::clamp(ea - eb, -300.0, 300.0)));
            out.a_first += both * share_a;
            out.b_first += both * (1 - share_a);
        }
        return figures;
    };
    std::vector<double> fa, la, fb, lb;
    double fa_prev = 0, la_prev = 1, fb_prev = 0, lb_prev = 1;
    // P(D = t) from the precise one of the two chances (or the chance of
    // ending between two presses, from the chances at both).
    auto mass = [](double f, double l, double f_prev, double l_prev) {
        return std::max(0.0, l_prev <= 0.5 ? l_prev - l : f - f_prev);
    };
    // Where both tails are geometric, the chances at the end of both walks
    // are formulas. Once one plan can't end before then but for a chance
    // that changes no figure, the rest of the walk is the other's chance
    // of ending by then, first unless the one has ended already.
    const bool formulas_past = geometric_a && geometric_b && !a.certain() && !b.certain();
    const double past = reach + 1;
    const double fa_end = formulas_past ? a.chance_within(past) : 0;
    const double la_end = formulas_past ? a.chance_longer(past) : 0;
    const double fb_end = formulas_past ? b.chance_within(past) : 0;
    const double lb_end = formulas_past ? b.chance_longer(past) : 0;
    auto rest_decided = [&] {
        if (!formulas_past)
            return false;
        const double rest_a = mass(fa_end, la_end, fa_prev, la_prev);
        const double rest_b = mass(fb_end, lb_end, fb_prev, lb_prev);
        if (std::min(rest_a, rest_b) > not_started)
            return false;
        if (rest_a <= rest_b)
            out.b_first += rest_b * la_prev;
        else
            out.a_first += rest_a * lb_prev;
        figures.error = std::min(rest_a, rest_b);
        return true;
    };
    if (rest_decided())
        return geometric_rest(la_end, lb_end);
    RaceSide sa = side(a), sb = side(b);
    const auto last = static_cast<std::int64_t>(reach);
    constexpr std::int64_t block = 4096;
    for (std::int64_t from = 0; from <= last; from += block) {
        const auto count = static_cast<std::size_t>(std::min(block, last - from + 1));
        sa.fill(from, count, fa, la);
        sb.fill(from, count, fb, lb);
        for (std::size_t i = 0; i < count; ++i) {
            const double ma = mass(fa[i], la[i], fa_prev, la_prev);
            const double mb = mass(fb[i], lb[i], fb_prev, lb_prev);
            out.same += ma * mb;
            out.a_first += ma * lb[i];
            out.b_first += mb * la[i];
            fa_prev = fa[i], la_prev = la[i], fb_prev = fb[i], lb_prev = lb[i];
        }
        if (std::min(la_prev, lb_prev) < race_done)
            return figures; // whatever is left can't change a figure
        if (from + block <= last && rest_decided())
            return geometric_rest(la_end, lb_end);
    }
    if (!geometric_a || !geometric_b) {
        auto stairs = [&attempts](const TPlanOdds& odds) {
            return detail::RaceStairs(attempts(odds), target_level(odds.plan()));
        };
        detail::RaceTail tail;
        if (!geometric_a && !geometric_b) {
            const detail::RaceStairs stairs_a = stairs(a), stairs_b = stairs(b);
            auto smooth = [](const TPlanOdds& odds) {
                return [&odds](double t) { return odds.chance_longer(t); };
            };
            tail = detail::race_tail_stairs({stairs_a, la_prev, sa.log_rho(), smooth(a)},
                                            {stairs_b, lb_prev, sb.log_rho(), smooth(b)}, reach,
                                            stairs_budget);
        } else if (!geometric_a) {
            tail = detail::race_tail_geometric(stairs(a), la_prev, sb.log_rho(), lb_prev, reach);
        } else {
            tail = detail::race_tail_geometric(stairs(b), lb_prev, sa.log_rho(), la_prev, reach);
            std::swap(tail.a_first, tail.b_first);
        }
        out.a_first += tail.a_first;
        out.b_first += tail.b_first;
        out.same += tail.same;
        figures.error = tail.error;
        return figures;
    }
    return geometric_rest(la_prev, lb_prev);
}

TRace race(const TPlanOdds& a, const TPlanOdds& b) { return race_figures(a, b).race; }

TRace race(const TClimbPlan& a, const TClimbPlan& b) { return race(TPlanOdds(a), TPlanOdds(b)); }

} // namespace korvex
