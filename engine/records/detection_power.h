#pragma once
// How many tries a record needs before the exact two-sided test at 5 % tells
// a rate `shift` below the stated one, 80 % of the time (the usual planning
// figures). Between the ends it is the normal approximation of the binomial
// test's sample size,
//   n = ((z_0.975 sqrt(p0 q0) + z_0.80 sqrt(p1 q1)) / (p0 - p1))^2,
// within a few percent of the exact test's need wherever n p1 and n q1 are
// a dozen or more. At a stated 100 % one failure tells, so n is where a
// rate of p1 gives one with chance 0.8; where p1 would be 0 or less, every
// press fails, and n is where all failures has chance 0.05 at the stated
// rate.

#include <cstdint>
#include <optional>

namespace korvex {

constexpr double detection_shift = 0.05;

// Tries in all; none where no lower rate exists (a stated rate of 0).
std::optional<double> tries_to_tell(double stated_rate, double shift = detection_shift);

// What is still missing after `tries`: 0 where the record already has enough.
std::optional<double> more_tries_to_tell(double stated_rate, std::uint64_t tries,
                                         double shift = detection_shift);

} // namespace korvex
