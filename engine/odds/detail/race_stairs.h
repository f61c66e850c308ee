#pragma once
// The race of two plans past the presses both were walked to, where a plan
// keeps its per-attempt staircase (or, with one risky step, a period) far
// out instead of a geometric tail.
//
// Such a plan's presses are, but for the straight run, a bump per number
// of failed attempts g (see engine/odds/detail/staircase_attempts.h): bump g starts at
// b_g = lead + 1 + N + g (S + 1), spans the successes J' + J_1 + ... + J_g
// and holds (1 - pass) q (1 - q)^g. Between bumps that do not meet the
// chance of going on is a closed form. A bump's presses lie within a span
// from Chernoff's bound but for at most `stairs_leak` of its chance on
// either side, so the same closed form holds at any press between spans to
// within that.
//
// Against a geometric side (P(D > t) = L rho^(t - T) past T) the sums over
// the presses are that side's closed form against this side's generating
// function at rho: exact, the bumps that straddle T from their own tilted
// chances (a truncated geometric tilted by rho is one with ratio p rho).
// Against another staircase each figure is bracketed cell by cell, the
// cells cut between one side's spans: only where both sides have a bump in
// the same cell is the order within it unknown, and that is the bracket's
// width. Where both staircases have blurred into smooth tails before
// either plan can end but for a negligible chance, the whole rest is the
// geometric tails' closed form instead.

#include "engine/odds/detail/staircase_attempts.h"

#include <array>
#include <functional>
#include <vector>

namespace korvex::detail {

// Beyond a bump's span lies at most this share of its chance, on each side.
inline constexpr double stairs_leak = 1e-15;

// One plan's presses past its straight run, bump by bump.
class RaceStairs {
public:
    // `target` the climb's target N; the rest as in StaircaseAttempts.
    RaceStairs(const StaircaseAttempts& cycles, double target);

    // Where bump g starts, and its first and last press but for the leak.
    double start(double g) const { return base_ + g * period_; }
    double span_low(double g) const;
    double span_high(double g) const;
    // The chance of the plan needing bump g or a later one.
    double from_bump(double g) const;
    // The ratio by which from_bump shrinks a bump: 1 - q.
    double keep() const { return keep_; }
    // The first bump whose span ends after t.
    double bump_ending_after(double t) const;
    // A press from which on the stairs have gone (one attempt count's
    // spread covers several periods): the chance of going on is the smooth
    // geometric tail's there. +inf for a one-step period.
    double stairs_gone() const;

    // E[r^(D - from); D > from] for 0 < r < 1 and from at or past the
    // straight run, with a bound on how far off it can be.
    struct Sum {
        double value = 0, error = 0;
    };
    Sum tilted_beyond(double log_r, double from) const;

private:
    // The variance of J' + J_1 + ... + J_g.
    double variance(double g) const { return head_variance_ + g * cycle_variance_; }
    double top(double g) const { return (cycles_.first - 1) + g * (cycles_.risky - 1); }

    StaircaseAttempts cycles_;
    double base_, period_;
    double log_fail_; // ln(1 - pass)
    double log_q_;    // ln q
    double log_keep_; // ln(1 - q)
    double keep_;
    double head_variance_, cycle_variance_;
    // Chernoff's bound on bump g's successes: the last with more than the
    // leak above it, or the first below.
    double chernoff(double g, bool upper) const;
    // The tabled tilts s, ln E[e^(s J')] and ln E[e^(s J)] there, up and
    // down (at -s).
    struct Tilt {
        double s, head, cycle;
    };
    std::vector<Tilt> up_, down_;
    // Where the last bound was best, and the last few bounds.
    mutable int best_up_ = 0, best_down_ = 0;
    struct Kept {
        double g = -1, bound = 0;
    };
    mutable std::array<Kept, 64> kept_up_{}, kept_down_{};
};

// What the presses past `from` add to each figure of the race, and how far
// off any of them can be.
struct RaceTail {
    double a_first = 0, b_first = 0, same = 0, error = 0;
};

// A keeps stairs, B's chance of going on is b_longer rho^(t - from) from
// `from` on; a_longer is A's there.
RaceTail race_tail_geometric(const RaceStairs& a, double a_longer, double log_rho, double b_longer,
                             double from);
// Both keep stairs; each side's geometric tail ratio (ln rho) and its
// chance of going on past any press where its stairs have gone. Past the
// press where both have gone the rest is split in closed form. Before it
// at most about `budget` bumps are looked at; whatever lies beyond them is
// bounded as a whole and split as if both tails were geometric.
struct StairsSide {
    const RaceStairs& stairs;
    double longer_at_from;
    double log_rho;
    std::function<double(double)> smooth_longer;
};
RaceTail race_tail_stairs(const StairsSide& a, const StairsSide& b, double from, double budget);

} // namespace korvex::detail
