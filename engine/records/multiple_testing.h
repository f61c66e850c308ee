#pragma once
// Looking at many levels at once: with twenty levels checked, one of them
// gives p < 0.05 by chance alone more often than not. Holm's step-down
// correction keeps the chance of calling any fair level unfair at most the
// significance level, whatever the levels have to do with each other.

#include <span>
#include <vector>

namespace korvex {

// Holm's adjusted p-values, in the order given: the i-th smallest p-value is
// multiplied by (m - i + 1), the running maximum taken so that the order is
// kept, and capped at 1. A level is unusual after the correction where its
// adjusted p-value is below the significance level.
std::vector<double> holm_adjusted(std::span<const double> p_values);

} // namespace korvex
