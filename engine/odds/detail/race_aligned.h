#pragma once
// The race of two plans with the same safe level, whole, in closed form.
//
// With the same safe level S both plans' failed attempts come in the same
// period S + 1, so their bumps (see engine/odds/detail/staircase_attempts.h) line up: bump g
// of A against bump g + d of B is A first exactly where
//   Z = (J'_A + X_g) - (J'_B + Y_(g+d)) < d (S + 1) + (base_B - base_A),
// and summed over g with both chances the generating function of Z is
//   Phi_d(z) = C_d G'_A(z) G'_B(1/z) G_B(1/z)^d / (1 - (1-q_A)(1-q_B) G_A(z) G_B(1/z))
// (G_A(z)^-d for d < 0): one contour integral per d for every g at once,
// however long the plans keep their stairs. Its trapezoid sum on a circle
// within the ring where the denominator keeps off 0 converges
// geometrically; the d far from 0 are decided but for a Chernoff bound.

#include "engine/odds/detail/staircase_attempts.h"

#include <optional>

namespace korvex::detail {

struct AlignedRace {
    double a_first = 0, b_first = 0, same = 0, error = 0;
};

// Both plans as attempt counts (the same safe level, risky steps n >= 1,
// first >= 1), `target` each one's N. Nothing where the ring is too thin
// for a sum of some ten thousand points (the chances of a whole climb
// small against how far the two plans' attempts drift apart).
std::optional<AlignedRace> race_aligned(const StaircaseAttempts& a, double target_a,
                                        const StaircaseAttempts& b, double target_b);

} // namespace korvex::detail
