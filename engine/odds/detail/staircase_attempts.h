#pragma once
// A plan's presses counted attempt by attempt, for where the per-attempt
// staircase outlasts the walk (a large safe level, few risky steps).
//
// Every failed attempt of a whole climb lasts S + 1 + J presses, J the
// successes before the failure: P(J = j) = (1-p) p^j / (1 - p^n), j < n.
// The first attempt from the start fails after lead + 1 + J' presses, J' the
// same on j < m. With g further failures before the last run,
//   D = lead + 1 + N + g (S + 1) + J' + J_1 + ... + J_g,
// g geometric: P(g) = q (1-q)^g, q = p^n. So
//   P(D <= K) = pass [K >= straight]
//             + (1 - pass) sum_g q (1-q)^g P(J' + X_g <= K - lead - 1 - N - g (S+1)),
// and the sum of the J is a few bumps wide wherever the staircase shows:
// the g whose bump K falls in are few, the others count 0 or 1 in closed
// form (a Chernoff bound says which, before any bump is worked out). Each
// bump's chance comes from the contour integral of its generating function
// through the saddle point, whose trapezoid sum converges geometrically:
// exact to about 1e-13 relative, 1e-11 where g runs to 10^5 and more (the
// phase of G^g). Where the stairs are about to go and K falls in a few
// tens of bumps, those are summed on one circle as one band.

#include <utility>

namespace korvex::detail {

struct StaircaseAttempts {
    double p = 0.5;  // chance of a risky success, 0 < p < 1
    int safe = 0;    // the target climb's safe level S
    int risky = 1;   // its risky steps n (target N = S + n)
    int first = 1;   // risky steps left to the first attempt, m (1..n)
    double lead = 0; // sure presses before the first risky one
    double pass = 0; // p^m: the first attempt reaches the target

    // P(J' + X_g <= x) and P(J' + X_g > x), each accurate in relative terms.
    std::pair<double, double> bump(double g, double x) const;
    // P(D <= presses) and P(D > presses), presses whole; NaN for both where
    // the stairs have gone there (the smooth tail answers then).
    std::pair<double, double> within_longer(double presses) const;
    // Whether the stairs still stand at this many presses: an attempt
    // count's spread is within a few attempts' length.
    bool stairs_at(double presses) const;
    // The spread (standard deviation) of the attempts' presses at this many
    // presses, and the length of one attempt's stair: how far a smooth
    // guess at a percentile can be from it.
    double spread_at(double presses) const;
    // A first guess at the presses where the chance within reaches
    // `chance` (above pass): the stair it is on, and where on that stair's
    // bump as if the bump were normal. Off by a few spread_at at most.
    double presses_near(double chance) const;
    // ln E[e^(u J')], J' the first attempt's successes before its failure:
    // where every later press shrinks the chance of going on by e^-u, the
    // first attempt delays it by this over u presses.
    double first_log_g(double u) const;
    // Past how many presses stairs_at says no (it rises no more after), a
    // little over where it turns: below it, ask stairs_at.
    double stairs_end() const;
};

} // namespace korvex::detail
