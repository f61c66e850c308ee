#pragma once
// The length of a climb under any rulebook, protection and pity included:
// presses from an item at +start until it first stands at +target (0 = the
// maximum), with no failures in a row behind it at the start. Every query
// answers NaN for an invalid rulebook (rules_error), a target above the
// maximum or a start above the target, and where a growing pity's step is
// so small next to its cap that the counts of failures it tells apart
// don't fit the work a query may take.

#include "engine/rules/rulebook.h"

#include <cstdint>

namespace korvex {

// +inf where the target may never be reached (or the mean overflows).
double expected_presses(const TRulebook& rules, std::uint16_t start, std::uint16_t target);
// P(presses <= `presses`), rounded down; 0 below 0, NaN for NaN, the chance
// of ever reaching the target for +inf. NaN where the walk would take too
// long to settle (about a second's work).
double chance_within(const TRulebook& rules, std::uint16_t start, std::uint16_t target,
                     double presses);
// The smallest whole K with chance_within(K) >= chance; 0 for a chance of 0
// or less, +inf where no K reaches it, NaN for NaN.
double presses_for_chance(const TRulebook& rules, std::uint16_t start, std::uint16_t target,
                          double chance);

} // namespace korvex
