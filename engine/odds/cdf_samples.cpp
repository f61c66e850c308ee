#include "engine/odds/cdf_samples.h"

#include <algorithm>
#include <cmath>

namespace korvex {
namespace {

// For a climb's odds and a plan's alike; `certain_presses` is what every
// run takes where no risky step is left.
template <typename Odds>
TCdfSamples chart_samples(const Odds& odds, int points, double x_max, double certain_presses)
{
    TCdfSamples out;
    if (!odds.reachable() || points < 2)
        return out;
    const double last = points - 1;
    if (odds.certain())
        x_max = std::max(1.0, 2.0 * certain_presses);
    if (!(x_max < 1e300)) {
        out.in_means = true;
        for (int i = 0; i < points; ++i) {
            out.x.push_back(7 * i / last);
            out.chance.push_back(-std::expm1(-out.x.back()));
        }
        return out;
    }
    x_max = std::max(x_max, 1.0);
    const double stride = TClimbOdds::checkpoint_stride;
    const bool on_checkpoints = x_max > stride * points;
    for (int i = 0; i < points; ++i) {
        double x = std::round(x_max * i / last);
        if (on_checkpoints) // where the walks kept their figures
            x = stride * std::round(x / stride);
        out.x.push_back(x);
    }
    out.chance = odds.chances_within(out.x);
    return out;
}

} // namespace

TCdfSamples cdf_samples(const TClimbOdds& odds, int points, double x_max)
{
    return chart_samples(odds, points, x_max, odds.params().max);
}

TCdfSamples cdf_samples(const TPlanOdds& odds, int points, double x_max)
{
    return chart_samples(odds, points, x_max, odds.expected_presses());
}

} // namespace korvex
