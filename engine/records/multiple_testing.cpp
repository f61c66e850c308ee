/*
 * Sorts positions rather than the p-values themselves, so each corrected value can be written back
 * in the caller's order.
 */
#include "engine/records/multiple_testing.h"

#include <algorithm>
#include <numeric>

namespace korvex {

std::vector<double> holm_adjusted(std::span<const double> p_values)
{
    const std::size_t m = p_values.size();
    std::vector<std::size_t> order(m);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return p_values[a] < p_values[b]; });
    std::vector<double> adjusted(m);
    double running = 0;
    for (std::size_t i = 0; i < m; ++i) {
        const double scaled = static_cast<double>(m - i) * p_values[order[i]];
        // For 0.01, 0.04, 0.03 the scaled values are 0.03, 0.06 and 0.04 by rank; the last is
        // lifted to 0.06.
        running = std::min(1.0, std::max(running, scaled));
        adjusted[order[i]] = running;
    }
    return adjusted;
}

} // namespace korvex
