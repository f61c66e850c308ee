#pragma once
// The two chances every walk over a climb's presses keeps, the chance of
// having finished and the chance of going on, and the one chance that the
// odds answer from them.

#include <algorithm>
#include <cmath>

namespace korvex::detail {

// The largest chance a climb with a risky step shows after finitely many
// presses: 1 would say it has surely ended, which it never has.
inline constexpr double almost_one = 1 - 0x1p-53;
// Where the chance of going on is this small, chance_within is almost_one
// from then on.
inline constexpr double longer_decided = 0x1p-53;

// chance_within from the chance of having finished and that of going on:
// each where it is the smaller, and so the precise one. Rises with the first
// and falls with the second, so a walk that keeps both monotone gives a
// curve that never goes down.
// Near 1 the chance is 1 - longer rounded down, not to nearest: doubles
// there are far apart next to the chance of going on, and rounding up would
// say a chance is reached some presses before it is. Rounded down, "the
// chance after K presses is at least c" says exactly "the chance of going
// on is at most 1 - c" (which a double holds exactly for c >= 0.5).
[[gnu::always_inline]] inline double within_of(double finished, double longer)
{
    if (longer <= 0.5) {
        double within = 1 - longer;
        if (1 - within < longer) // exact: within is in [0.5, 1]
            within = std::nextafter(within, 0.0);
        return std::min(within, almost_one);
    }
    return std::min(finished, 0.5);
}

// within_of(finished, longer) < chance, mostly without forming it: where
// the chance of going on is above one half the answer is at most finished.
[[gnu::always_inline]] inline bool below_chance(double finished, double longer, double chance)
{
    if (longer > 0.5 && finished < chance)
        return true;
    return within_of(finished, longer) < chance;
}

} // namespace korvex::detail
