#pragma once
// The race of two plans (see engine/odds/race.h), one function for each
// way it is worked out. race_figures chooses the way once, from the two
// plans; each function here takes plans that are valid, reachable and not
// decided before they start.

#include "engine/odds/race.h"

namespace korvex::detail {

// Whether a plan's chance of going on past its walk is exactly geometric
// (no staircase or one-step period far out).
bool geometric_tail(const TPlanOdds& odds);

// Both tails geometric (or certain): both plans walked together to where
// the later walk ends, then the two geometric tails in closed form.
TRaceFigures race_geometric(const TPlanOdds& a, const TPlanOdds& b);
// One plan keeps a staircase, the other's tail is geometric: walked to
// where both walks end, then the staircase bump by bump against the
// geometric tail's closed form (detail/race_stairs.h).
TRaceFigures race_stairs_against_geometric(const TPlanOdds& a, const TPlanOdds& b);
// Both keep staircases: walked to where both walks end (or, where neither
// period is short, to the end of both straight runs), then bracketed cell
// by cell (detail/race_stairs.h).
TRaceFigures race_stairs_against_stairs(const TPlanOdds& a, const TPlanOdds& b);
// Both keep staircases of the same safe level: their attempts line up and
// the whole race is one closed form (detail/race_aligned.h); where that
// can't be summed, as race_stairs_against_stairs.
TRaceFigures race_aligned_stairs(const TPlanOdds& a, const TPlanOdds& b);

} // namespace korvex::detail
