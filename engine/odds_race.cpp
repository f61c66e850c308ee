// Two plans compared: how often each needs fewer presses, and how often
// both need the same.

#include "engine/odds.h"
#include "engine/odds_plan_walk.h"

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
            climb_walk_.emplace(
                climb.params().rate / 100.0, climb.params().safe, climb.params().max,
                detail::power_of_rate(climb.params().rate, climb.params().max - climb.params().safe),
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

// Where a tail is not geometric the race walks on to this many presses,
// and splits what both plans leave beyond as if it were (and says how far
// off that can be).
constexpr double race_reach = 1 << 20;
// Past this chance of going on a plan has nothing left to race with.
constexpr double race_done = 1e-18;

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
    auto side = [](const TPlanOdds& odds) {
        const TClimbParams climb = target_climb(odds.plan());
        const bool from_zero = !odds.own();
        const double climb_end = odds.climb().walk_end();
        // One risky step: no walk, a closed form per press; a period, not
        // a geometric tail, past a cap.
        const bool one_step = climb.max - climb.safe == 1;
        double end = odds.own() ? odds.end_ : climb_end;
        if (!geometric_tail(odds) || (from_zero && climb_end < 0))
            end = std::max(end, race_reach);
        if (odds.certain())
            end = odds.straight_;
        const bool use_plan_walk = !from_zero || one_step;
        return RaceSide(odds.climb(), odds.certain(), odds.straight_, !use_plan_walk,
                        use_plan_walk && from_zero ? climb.safe : odds.lead_,
                        use_plan_walk && from_zero ? climb.max - climb.safe : odds.risky_,
                        odds.pass_, end);
    };
    RaceSide sa = side(a), sb = side(b);
    const std::int64_t last = std::max(sa.end(), sb.end());
    constexpr std::size_t block = 4096;
    std::vector<double> fa, la, fb, lb;
    double fa_prev = 0, la_prev = 1, fb_prev = 0, lb_prev = 1;
    // P(D = t) from the precise one of the two chances.
    auto mass = [](double f, double l, double f_prev, double l_prev) {
        return std::max(0.0, l_prev <= 0.5 ? l_prev - l : f - f_prev);
    };
    TRaceFigures figures;
    TRace& out = figures.race;
    for (std::int64_t from = 0; from <= last; from += block) {
        sa.fill(from, block, fa, la);
        sb.fill(from, block, fb, lb);
        for (std::size_t i = 0; i < block; ++i) {
            const double ma = mass(fa[i], la[i], fa_prev, la_prev);
            const double mb = mass(fb[i], lb[i], fb_prev, lb_prev);
            out.same += ma * mb;
            out.a_first += ma * lb[i];
            out.b_first += mb * la[i];
            fa_prev = fa[i], la_prev = la[i], fb_prev = fb[i], lb_prev = lb[i];
        }
        if (std::min(la_prev, lb_prev) < race_done)
            return figures; // whatever is left can't change a figure
    }
    // Both tails geometric from here: sum_{k >= 1} of both products in
    // closed form, 1 - rho_a rho_b = delta_a + delta_b - delta_a delta_b.
    // Where one is not, the same split is a guess at the chance that both
    // go on, each figure's share of it anywhere from none to all.
    const double both = la_prev * lb_prev;
    if (!geometric_tail(a) || !geometric_tail(b))
        figures.error = both;
    const double da = -std::expm1(sa.log_rho()), db = -std::expm1(sb.log_rho());
    const double denominator = da + db - da * db;
    if (denominator > 0) {
        out.same += both * da * db / denominator;
        out.a_first += both * da * (1 - db) / denominator;
        out.b_first += both * db * (1 - da) / denominator;
    } else { // both beyond a double's resolution: the shorter mean first
        const double ea = a.expected_presses_log10(), eb = b.expected_presses_log10();
        const double share_a = 1 / (1 + std::pow(10.0, std::clamp(ea - eb, -300.0, 300.0)));
        out.a_first += both * share_a;
        out.b_first += both * (1 - share_a);
    }
    return figures;
}

TRace race(const TPlanOdds& a, const TPlanOdds& b) { return race_figures(a, b).race; }

TRace race(const TClimbPlan& a, const TClimbPlan& b) { return race(TPlanOdds(a), TPlanOdds(b)); }

} // namespace korvex
