#pragma once
// The exact tests behind the session's fairness figures. Every answer is a
// chance under a fair draw, carried as a natural logarithm as well wherever
// it can fall below what a double holds (a broken generator over a hundred
// million presses gives chances like 10^-4000).

#include <cstdint>
#include <vector>

namespace korvex {

// ln P(X = k) for X ~ Binomial(n, p), to full double precision for any n
// (the saddle-point form: Stirling's remainder and the deviance term, with
// no cancellation of huge lgamma values). -inf where k is impossible.
double binomial_log_pmf(std::uint64_t n, std::uint64_t k, double p);

// The exact two-sided binomial test of k successes in n trials at p: the
// sum of the chances of every outcome no more likely than the one observed
// (the "minimum likelihood" definition, as the usual exact test uses), with
// outcomes within a relative 1e-7 of the observed chance counted as ties so
// that rounding cannot drop the mirror outcome of a symmetric case.
//
// Cost: O(log n) to place the far side, then terms summed outward from the
// observed outcome until they stop mattering (at most about 9 standard
// deviations, ~45,000 terms at n = 10^8), or, near the middle, the few more
// likely outcomes summed and taken from 1. Past a standard deviation of
// 10^4 (about 4 * 10^8 trials) the tails come from their saddle-point
// approximation instead, whose relative error O(1/n) is below 1e-8 there:
// the cost stays flat however long the session.
struct TSignificance {
    double p_value = 1; // in [0, 1]; 0 only where the outcome is impossible
    double log_p = 0;   // ln p_value, finite wherever the outcome is possible
};
TSignificance binomial_two_sided(std::uint64_t n, std::uint64_t k, double p);

// The same test where the trials come in groups, each with its own chance:
// k successes against the law of the sum of Binomial(n, p) over the groups
// (under a rulebook each level has its own rate). One group of chance
// strictly between 0 and 1 is binomial_two_sided itself. Otherwise the
// test is two-sided by doubling the smaller tail (capped at 1): exact,
// from the convolved law in long double, up to exact_group_trials trials
// in all; past that the tail comes from the saddle point of the sum's
// cumulant generating function with the continuity correction (Daniels'
// form of Lugannani-Rice), relative error O(1/n), in O(groups) a step of a
// few dozen Newton steps.
struct TBinomialGroup {
    std::uint64_t n = 0;
    double p = 0;
};
inline constexpr std::uint64_t exact_group_trials = 2000;
TSignificance binomial_groups_two_sided(const std::vector<TBinomialGroup>& groups,
                                        std::uint64_t k);

// The outcomes no more likely than k (ties within the same allowance) for
// 0 < p < 1 and k <= n: 0 to low_end - 1 and high to n ("one past" forms,
// so that an empty end fits), or every outcome where even the mode is no
// more likely. O(log n).
struct TUnlikelyOutcomes {
    bool every = false;
    std::uint64_t low_end = 0;
    std::uint64_t high = 0;
};
TUnlikelyOutcomes binomial_unlikely_outcomes(std::uint64_t n, std::uint64_t k, double p);

// ln P(X >= k) for X ~ Binomial(n, p), q = 1 - p, k above the mean and below
// n, by the saddle point: O(1) however large n, relative error O(1/n) (below
// 1e-8 from a standard deviation of 10^4 on).
double binomial_log_upper_tail_saddle(std::uint64_t n, std::uint64_t k, double p, double q);

// Q(a, x) = Gamma(a, x) / Gamma(a), the regularized upper incomplete gamma
// function, and its logarithm, which stays finite where Q underflows.
double regularized_gamma_q(double a, double x);
double log_regularized_gamma_q(double a, double x);

// The chance of a chi-square statistic at least this large: Q(df/2, x/2).
TSignificance chi_square_tail(double statistic, int degrees_of_freedom);

// Chance that the mean of `count` independent uniforms on [0, 1] lies at
// least as far from 1/2 as `mean` does. Exact (the Irwin-Hall law, in long
// double) up to 20 values; past that its saddle-point approximation, within
// a fraction of a percent of the exact law from there on, in the far tail
// too (where the plain normal law would be out by orders of magnitude).
TSignificance uniform_mean_two_sided(std::uint64_t count, double mean);

} // namespace korvex
