#pragma once
// Two plans compared: how often each needs fewer presses, and how often
// both need the same.

#include "engine/odds/plan_odds.h"

namespace korvex {

// Two plans' numbers of presses compared, as independent counts: how often
// A needs fewer presses than B, how often more, how often the same. NaN in
// every field where either plan is invalid.
struct TRace {
    double a_first = 0, b_first = 0, same = 0;
};
TRace race(const TPlanOdds& a, const TPlanOdds& b);
// The pinned free form (builds both plans' odds).
TRace race(const TClimbPlan& a, const TClimbPlan& b);

// The race with how far off its figures can be: every figure is within
// `error` of the truth. It is 0 where both plans' tails are geometric past
// their walks, or either has as good as surely ended by then, and far
// below 1e-9 where one as good as surely can't end before both walks have
// (no walk is needed then). A plan that keeps a staircase or a one-step
// period far out is counted attempt by attempt: exactly against a
// geometric tail, a staircase of the same safe level or one whose stairs
// blur before either plan can end (error far below 1e-9); bracketed
// against a staircase of another safe level, or of the same one where the
// two plans' attempts drift thousands of periods apart before either is
// likely to end, with the error where their stairs overlap or the count
// runs out.
struct TRaceFigures {
    TRace race;
    double error = 0;
};
TRaceFigures race_figures(const TPlanOdds& a, const TPlanOdds& b);

} // namespace korvex
