#pragma once
// Streaks: "I failed +12 forty times in a row". How often a fair draw gives
// a run of failures at least that long somewhere in that many tries; a long
// record almost surely holds a run that would look damning alone.

#include "engine/session/significance.h"

#include <cstdint>

namespace korvex {

// The chance that n tries, each failing with chance q on its own, hold at
// least `run` failures in a row. Up to 200,000 tries exactly, by the
// recurrence of the chance of such a run within i tries (each step adds a
// positive term, so small chances keep their digits); past that by
// Feller's formula from the root of 1 - x + (1 - q) q^run x^(run + 1) near
// 1, whose other roots' share has long faded by then. O(min(n, 200,000)).
TSignificance chance_of_failure_run(std::uint64_t n, std::uint64_t run, double q);

} // namespace korvex
