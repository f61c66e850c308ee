#pragma once
// A plan's chances press by press (see engine/odds/plan_odds.cpp), for the
// plan's own odds and for the race of two plans.

#include "engine/odds/climb_odds.h"
#include "engine/odds/detail/renewal_walk.h"
#include "engine/odds/detail/scratch.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace korvex::detail {

// p^k from the rate as a fraction, as the climb's odds form it.
inline double power_of_rate(int rate, int k)
{
    return static_cast<double>(std::pow(rate / 100.0L, k));
}

// The plan's two chances press by press (see the top of this file): the
// climb's walk with the sliding sums over the last m of its chances.
class PlanWalk {
public:
    // The climb's chances come from a walk of its own up to `climb_end`
    // presses (by default as far as the climb's odds walked), from its odds
    // past that.
    PlanWalk(const TClimbOdds& climb, double lead, int first, double pass,
             double climb_end = std::numeric_limits<double>::quiet_NaN())
        : climb_(climb), p_(climb.params().rate / 100.0), keep_(pass), pass_(pass),
          lead_(static_cast<std::int64_t>(lead)), first_(first),
          straight_(static_cast<std::int64_t>(lead) + first),
          climb_end_(
              static_cast<std::int64_t>(std::isnan(climb_end) ? climb.walk_end() : climb_end)),
          walk_(p_, climb.params().safe, climb.params().max,
                power_of_rate(climb.params().rate, climb.params().max - climb.params().safe),
                climb.tail_log_ratio()),
          gl_(1 - pass)
    {
        std::size_t size = 1;
        while (size < static_cast<std::size_t>(first) + 1)
            size <<= 1;
        within_.assign(size, 0.0);
        longer_.assign(size, 1.0);
        mask_ = size - 1;
    }

    std::int64_t time() const { return s_; }
    double finished() const { return finished_; }
    double longer() const { return longer_now_; }

    // Walks on to `last` presses, or until visit(t, finished, longer)
    // answers false.
    template <typename Visit> void run(std::int64_t last, Visit&& visit)
    {
        bool go = true;
        // Before the first risky press nothing can have failed or finished.
        while (go && s_ < last && s_ + 1 <= lead_) {
            ++s_;
            go = visit(s_, finished_, longer_now_);
        }
        const std::int64_t walk_last = std::min(last - lead_ - 1, climb_end_);
        if (go && walk_.time() < walk_last) {
            walk_.run(walk_last, [&](std::int64_t x, double finished, double longer) {
                go = take(x, within_of(finished, longer), longer, visit);
                return go;
            });
        }
        while (go && s_ < last) {
            const auto x = static_cast<double>(s_ - lead_);
            go = take(s_ - lead_, climb_.chance_within(x), climb_.chance_longer(x), visit);
        }
    }

private:
    template <typename Visit> bool take(std::int64_t x, double within, double longer, Visit& visit)
    {
        double within_old = 0, longer_old = 1; // the climb before its first press
        if (x >= first_) {
            within_old = within_[static_cast<std::size_t>(x - first_) & mask_];
            longer_old = longer_[static_cast<std::size_t>(x - first_) & mask_];
        }
        within_[static_cast<std::size_t>(x) & mask_] = within;
        longer_[static_cast<std::size_t>(x) & mask_] = longer;
        gw_ = p_ * gw_ + (1 - p_) * (within - keep_ * within_old);
        gl_ = p_ * gl_ + (1 - p_) * (longer - keep_ * longer_old);
        ++s_;
        const bool through = s_ >= straight_;
        finished_ = std::max(finished_, gw_ + (through ? pass_ : 0.0));
        longer_now_ = std::min(longer_now_, std::max(0.0, gl_ + (through ? 0.0 : pass_)));
        return visit(s_, finished_, longer_now_);
    }

    const TClimbOdds& climb_;
    double p_, keep_, pass_;
    std::int64_t lead_, first_, straight_, climb_end_;
    RenewalWalk walk_;
    Scratch within_, longer_; // the climb's last m + 1 chances
    std::size_t mask_ = 0;
    std::int64_t s_ = -1;
    double gw_ = 0, gl_;
    double finished_ = 0, longer_now_ = 1;
};

} // namespace korvex::detail
