#pragma once
// The points of the odds window's chart of the chance within K presses.

#include "engine/odds/climb_odds.h"
#include "engine/odds/plan_odds.h"

#include <vector>

namespace korvex {

// Points of the chart of P(T <= K): `points` values of K spread evenly from
// 0 to `x_max` (the 99.9th percentile suits), on the walk's checkpoints
// where the range is wide enough. Where x_max does not fit a double,
// K is counted in means instead (x = K / E[T], from 0 to 7): so far past the
// start the chance is 1 - e^-x to double precision. Empty where the maximum
// can't be reached.
struct TCdfSamples {
    std::vector<double> x;
    std::vector<double> chance;
    bool in_means = false;
};
TCdfSamples cdf_samples(const TClimbOdds& odds, int points, double x_max);
TCdfSamples cdf_samples(const TPlanOdds& odds, int points, double x_max);

} // namespace korvex
