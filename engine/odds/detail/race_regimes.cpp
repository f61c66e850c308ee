#include "engine/odds/detail/race_regimes.h"

#include "engine/odds/detail/plan_walk.h"
#include "engine/odds/detail/race_aligned.h"
#include "engine/odds/detail/race_stairs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace korvex::detail {
namespace {

// Past this chance of going on a plan has nothing left to race with.
constexpr double race_done = 1e-18;
// A plan whose chance of ending before both walks have ended is no more
// than this can't change a figure there.
constexpr double not_started = 1e-15;
// Periods up to this many presses are walked rather than counted.
constexpr int short_period = 256;
// Bumps two staircases look at past the walk before the rest is bounded
// as a whole: some ten milliseconds at most.
constexpr double stairs_budget = 300'000;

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
            climb_walk_.emplace(
                climb.params().rate / 100.0, climb.params().safe, climb.params().max,
                power_of_rate(climb.params().rate, climb.params().max - climb.params().safe),
                climb.tail_log_ratio());
        else
            plan_walk_.emplace(climb, lead, first, pass,
                               climb.walk_end() < 0 ? -1.0 : end - lead - 1);
    }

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
    std::optional<RenewalWalk> climb_walk_;
    std::optional<PlanWalk> plan_walk_;
};

// A plan's presses past its straight run as attempt counts.
StaircaseAttempts attempts(const TPlanOdds& odds)
{
    const TClimbParams climb = target_climb(odds.plan());
    const TPlanShape shape = odds.shape();
    return {shape.p, climb.safe, climb.max - climb.safe, shape.risky, shape.lead, shape.pass};
}

RaceStairs stairs(const TPlanOdds& odds)
{
    return RaceStairs(attempts(odds), target_level(odds.plan()));
}

// Where a plan's own walk ends: a geometric tail follows it exactly; a
// staircase (or a one-step period) is counted bump by bump from past the
// straight run on, so its walk need go no further than its own.
double natural_end(const TPlanOdds& odds)
{
    const TPlanShape shape = odds.shape();
    if (odds.certain())
        return shape.straight;
    const double end = shape.walks ? shape.walk_end : odds.climb().walk_end();
    return geometric_tail(odds) ? end : std::max(end, shape.straight);
}

// Both walked together to the later natural end; a staircase walks on
// exactly to there (a walk of its own, not the geometric guess past its
// end).
double both_walked(const TPlanOdds& a, const TPlanOdds& b)
{
    return std::max(natural_end(a), natural_end(b));
}

RaceSide side(const TPlanOdds& odds, double reach)
{
    const TClimbParams climb = target_climb(odds.plan());
    const TPlanShape shape = odds.shape();
    const bool from_zero = !shape.walks;
    // One risky step: no walk, a closed form per press.
    const bool one_step = climb.max - climb.safe == 1;
    const double end = geometric_tail(odds) ? natural_end(odds) : reach;
    const bool use_plan_walk = !from_zero || one_step;
    return {odds.climb(),
            odds.certain(),
            shape.straight,
            !use_plan_walk,
            use_plan_walk && from_zero ? climb.safe : shape.lead,
            use_plan_walk && from_zero ? climb.max - climb.safe : shape.risky,
            shape.pass,
            end};
}

// P(D = t) from the precise one of the two chances (or the chance of
// ending between two presses, from the chances at both).
double mass(double f, double l, double f_prev, double l_prev)
{
    return std::max(0.0, l_prev <= 0.5 ? l_prev - l : f - f_prev);
}

// The race as far as both plans were walked: the figures so far, and
// both plans' chances at the last press walked.
struct RaceSoFar {
    TRaceFigures figures;
    double a_finished = 0, a_longer = 1, b_finished = 0, b_longer = 1;
};

// Both plans press by press up to `reach`, a block at a time, every press
// adding to the figures.
class WalkedRace : public RaceSoFar {
public:
    WalkedRace(const TPlanOdds& a, const TPlanOdds& b, double reach)
        : a_(side(a, reach)), b_(side(b, reach)), last_(static_cast<std::int64_t>(reach))
    {}

    bool more() const { return from_ <= last_; }
    void next_block()
    {
        const auto count = static_cast<std::size_t>(std::min(block, last_ - from_ + 1));
        a_.fill(from_, count, fa_, la_);
        b_.fill(from_, count, fb_, lb_);
        TRace& out = figures.race;
        // (The four chances are members: kept in locals across the loop.)
        double a_finished = this->a_finished, a_longer = this->a_longer;
        double b_finished = this->b_finished, b_longer = this->b_longer;
        for (std::size_t i = 0; i < count; ++i) {
            const double ma = mass(fa_[i], la_[i], a_finished, a_longer);
            const double mb = mass(fb_[i], lb_[i], b_finished, b_longer);
            out.same += ma * mb;
            out.a_first += ma * lb_[i];
            out.b_first += mb * la_[i];
            a_finished = fa_[i], a_longer = la_[i], b_finished = fb_[i], b_longer = lb_[i];
        }
        this->a_finished = a_finished, this->a_longer = a_longer;
        this->b_finished = b_finished, this->b_longer = b_longer;
        from_ += block;
    }
    // Whether whatever is left can't change a figure.
    bool done() const { return std::min(a_longer, b_longer) < race_done; }

    const RaceSide& a_side() const { return a_; }
    const RaceSide& b_side() const { return b_; }

private:
    static constexpr std::int64_t block = 4096;
    RaceSide a_, b_;
    std::int64_t last_;
    std::int64_t from_ = 0;
    std::vector<double> fa_, la_, fb_, lb_;
};

// Both tails geometric from where both plans' chances of going on are
// these: sum_{k >= 1} of both products in closed form,
// 1 - rho_a rho_b = delta_a + delta_b - delta_a delta_b.
void add_geometric_rest(const TPlanOdds& a, const TPlanOdds& b, double longer_a, double longer_b,
                        TRace& out)
{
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
}

// Where both tails are geometric, each plan's chances just past both walks
// are formulas. Once one plan can't end before then but for a chance that
// changes no figure, the rest of the walk is the other's chance of ending
// by then, first unless the one has ended already.
class RestPastWalks {
public:
    RestPastWalks(const TPlanOdds& a, const TPlanOdds& b, double reach)
        : a_finished_(a.chance_within(reach + 1)), a_longer_(a.chance_longer(reach + 1)),
          b_finished_(b.chance_within(reach + 1)), b_longer_(b.chance_longer(reach + 1))
    {}

    double a_longer() const { return a_longer_; }
    double b_longer() const { return b_longer_; }

    // From where the walk stands: whether the rest is decided, and if so
    // the rest of the walk added to the figures.
    bool decided(RaceSoFar& walk) const
    {
        TRaceFigures& figures = walk.figures;
        const double rest_a = mass(a_finished_, a_longer_, walk.a_finished, walk.a_longer);
        const double rest_b = mass(b_finished_, b_longer_, walk.b_finished, walk.b_longer);
        if (std::min(rest_a, rest_b) > not_started)
            return false;
        if (rest_a <= rest_b)
            figures.race.b_first += rest_b * walk.a_longer;
        else
            figures.race.a_first += rest_a * walk.b_longer;
        figures.error = std::min(rest_a, rest_b);
        return true;
    }

private:
    double a_finished_, a_longer_, b_finished_, b_longer_;
};

// The walk, then the tail past it from what the tail function adds.
template <typename Tail>
TRaceFigures walked_then(const TPlanOdds& a, const TPlanOdds& b, double reach, Tail&& tail_of)
{
    WalkedRace walk(a, b, reach);
    while (walk.more()) {
        walk.next_block();
        if (walk.done())
            return walk.figures;
    }
    const RaceTail tail = tail_of(walk);
    TRaceFigures figures = walk.figures;
    figures.race.a_first += tail.a_first;
    figures.race.b_first += tail.b_first;
    figures.race.same += tail.same;
    figures.error = tail.error;
    return figures;
}

} // namespace

bool geometric_tail(const TPlanOdds& odds)
{
    if (odds.certain())
        return true;
    const TClimbParams climb = target_climb(odds.plan());
    return climb.max - climb.safe >= 2 && odds.climb().tail_settled();
}

TRaceFigures race_geometric(const TPlanOdds& a, const TPlanOdds& b)
{
    const double reach = both_walked(a, b);
    // (A certain plan has no tail: its chances past the walk are a step.)
    std::optional<RestPastWalks> rest;
    if (!a.certain() && !b.certain())
        rest.emplace(a, b, reach);
    auto rest_decided = [&](RaceSoFar& so_far) {
        if (!rest || !rest->decided(so_far))
            return false;
        add_geometric_rest(a, b, rest->a_longer(), rest->b_longer(), so_far.figures.race);
        return true;
    };
    // Before any walk, where one plan can't end before both walks have.
    if (RaceSoFar start; rest_decided(start))
        return start.figures;
    WalkedRace walk(a, b, reach);
    while (walk.more()) {
        walk.next_block();
        if (walk.done() || (walk.more() && rest_decided(walk)))
            return walk.figures;
    }
    add_geometric_rest(a, b, walk.a_longer, walk.b_longer, walk.figures.race);
    return walk.figures;
}

TRaceFigures race_stairs_against_geometric(const TPlanOdds& a, const TPlanOdds& b)
{
    const double reach = both_walked(a, b);
    return walked_then(a, b, reach, [&](const WalkedRace& walk) {
        if (!geometric_tail(a))
            return race_tail_geometric(stairs(a), walk.a_longer, walk.b_side().log_rho(),
                                       walk.b_longer, reach);
        RaceTail tail = race_tail_geometric(stairs(b), walk.b_longer, walk.a_side().log_rho(),
                                            walk.a_longer, reach);
        std::swap(tail.a_first, tail.b_first);
        return tail;
    });
}

TRaceFigures race_stairs_against_stairs(const TPlanOdds& a, const TPlanOdds& b)
{
    // Counted bump by bump from their first failure on, unless a period is
    // so short that the walk passes bumps faster than the count (and their
    // spans blur into each other early).
    auto period = [](const TPlanOdds& odds) { return target_climb(odds.plan()).safe + 1; };
    const double reach = std::min(period(a), period(b)) > short_period
                             ? std::max(a.shape().straight, b.shape().straight)
                             : both_walked(a, b);
    return walked_then(a, b, reach, [&](const WalkedRace& walk) {
        const RaceStairs stairs_a = stairs(a), stairs_b = stairs(b);
        auto smooth = [](const TPlanOdds& odds) {
            return [&odds](double t) { return odds.chance_longer(t); };
        };
        return race_tail_stairs({stairs_a, walk.a_longer, walk.a_side().log_rho(), smooth(a)},
                                {stairs_b, walk.b_longer, walk.b_side().log_rho(), smooth(b)},
                                reach, stairs_budget);
    });
}

TRaceFigures race_aligned_stairs(const TPlanOdds& a, const TPlanOdds& b)
{
    if (const auto aligned =
            race_aligned(attempts(a), target_level(a.plan()), attempts(b), target_level(b.plan())))
        return {{aligned->a_first, aligned->b_first, aligned->same}, aligned->error};
    return race_stairs_against_stairs(a, b);
}

} // namespace korvex::detail
