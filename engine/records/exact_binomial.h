#pragma once
// Exact binomial figures for a player's records: tails, the two-sided test
// and the exact interval, each O(1) or O(log n) in the number of tries up to
// 10^9 and beyond, so that a thousand levels are checked in milliseconds.
//
// A tail is the regularized incomplete beta function,
//   P(X >= k) = I_p(k, n - k + 1),
// whose front factor is the chance of k itself times q (so it is carried in
// logarithms without cancelling huge lgamma values) and whose continued
// fraction (modified Lentz) is summed on the side where it converges. Far in
// a tail it converges in a few dozen terms; near the middle it needs about
// as many terms as a standard deviation has outcomes, so past a standard
// deviation of 1,000 and a few hundred terms the saddle point takes over,
// whose relative error O(1/n) is below 1e-6 there.

#include "engine/session/significance.h"

#include <cstdint>

namespace korvex {

// ln P(X >= k) and ln P(X <= k) for X ~ Binomial(n, p); 0 and -inf at the
// ends (k = 0 from above, k > n), finite wherever the outcome is possible.
double binomial_log_upper_tail(std::uint64_t n, std::uint64_t k, double p);
double binomial_log_lower_tail(std::uint64_t n, std::uint64_t k, double p);

// The exact two-sided test of k successes in n tries at p: the total chance
// of every outcome no more likely than the one observed (the "minimum
// likelihood" rule of the usual exact test; chances within a relative 1e-7
// of the observed one count as ties, so a symmetric case keeps its mirror
// outcome). Both ends of that set are found by bisection on the chance of
// one outcome, then each end is one tail: no sum over outcomes.
TSignificance binomial_exact_two_sided(std::uint64_t n, std::uint64_t k, double p);

// The exact (Clopper-Pearson) interval for the true rate after k successes
// in n tries: the rates at which k or more (for the low end), or k or fewer
// (for the high end), has a chance of (1 - confidence) / 2. It covers the
// true rate at least `confidence` of the time, whatever the rate. [0, 1]
// where n is 0.
struct TRateInterval {
    double low = 0;
    double high = 1;
};
TRateInterval clopper_pearson(std::uint64_t n, std::uint64_t k, double confidence = 0.95);

} // namespace korvex
