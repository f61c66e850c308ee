#pragma once
// The two-sided test of a level's outcomes (successes, stays, drops,
// destructions and what is left) against the chances the rules state for
// each, where a level has more than two.
//
// Exact where the outcome tables with the same number of tries are few
// enough to walk: the sum of the chances of every table no likelier than
// the observed one (ties within a relative 1e-7, as the binomial test
// counts them). That is the same rule as the two-sided binomial test, of
// which it is the generalisation. There are C(n + k - 1, k - 1) tables for
// n tries and k outcomes, so the walk stops paying off quickly: up to
// multinomial_exact_tables of them it takes under a millisecond (445 tries
// among three outcomes, 82 among four, 36 among five).
// Beyond that, the likelihood-ratio statistic G = 2 sum x ln(x / (n p)),
// read against the chi-square law with k - 1 degrees of freedom: it is the
// figure the exact test tends to as tries grow (both order tables by their
// likelihood against the stated chances), while Pearson's chi-square only
// agrees with it to first order and errs more where an outcome is rare, as
// destructions often are. O(k) however many tries.

#include "engine/session/significance.h"

#include <cstdint>
#include <span>

namespace korvex {

inline constexpr double multinomial_exact_tables = 100'000;

struct TMultinomialTest {
    TSignificance test;
    bool exact = true; // false: the G-test's chi-square tail, an approximation
};

// `counts[i]` outcomes of kind i in sum(counts) tries, against `chances[i]`
// (of the same length, adding to 1 up to rounding). An outcome whose
// chance is 0 and that never came is left out; one that came gives 0.
TMultinomialTest multinomial_two_sided(std::span<const std::uint64_t> counts,
                                       std::span<const double> chances);

// C(n + k - 1, k - 1), the number of outcome tables of n tries among k
// outcomes; +inf where it does not fit a double.
double multinomial_tables(std::uint64_t tries, std::size_t outcomes);

} // namespace korvex
