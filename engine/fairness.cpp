/*
 * Keeps tallies of a session's risky presses and finished climbs and turns them into figures that
 * show how ordinary the luck was. press and climb_finished feed the counters; presses, climbs and
 * ecdf read them without changing anything. The tallies hold for one set of climb parameters, so a
 * change, told through settings_stored or noticed by press, starts them over. A climb is stored as
 * fractions spread over percentile bins, which bin_masses puts back together for climbs and ecdf.
 */
#include "engine/fairness.h"

#include <algorithm>
#include <cmath>

namespace korvex {

void TSessionFairness::press(std::uint16_t level_before, const TEnchantState& after)
{
    // Checked before the press is counted, so a press under new parameters becomes the first entry
    // of a fresh tally.
    if (TClimbParams::of(after) != params_)
        settings_stored(after);
    if (level_before < params_.safe || level_before >= params_.max)
        return; // a safe success or a failure at the maximum: nothing drawn
    ++risky_;
    if (after.enchant_level > level_before)
        ++successes_;
}

void TSessionFairness::climb_finished(double chance_shorter, double chance_within)
{
    // NaN-proof clamps: a bad chance must not poison every later figure.
    const double a = chance_shorter >= 0 ? std::min(chance_shorter, 1.0) : 0.0;
    const double b = chance_within <= 1 ? std::max(chance_within, a) : 1.0;
    ++climbs_;
    percentile_sum_ += (a + b) / 2;

    constexpr double bins = percentile_bins;
    const auto bin_of = [](double chance) {
        return std::min(static_cast<int>(chance * bins), percentile_bins - 1);
    };
    const int first = bin_of(a);
    const int last = bin_of(b);
    // One bin takes the climb whole. This covers a == b as well, so the width divided by below is
    // above zero.
    if (first == last) {
        edge_mass_[static_cast<std::size_t>(first)] += 1;
        return;
    }
    const double width = b - a;
    edge_mass_[static_cast<std::size_t>(first)] += ((first + 1) / bins - a) / width;
    edge_mass_[static_cast<std::size_t>(last)] += (b - last / bins) / width;
    // inner_step_ holds differences, so a wide climb costs two writes and bin_masses sums them up.
    // With 10 bins, a = 0.15 and b = 0.42, bin 1 gets 0.05 / 0.27, bins 2 and 3 get 0.1 / 0.27
    // each and bin 4 gets 0.02 / 0.27: one climb in all.
    const double per_bin = 1 / (bins * width);
    inner_step_[static_cast<std::size_t>(first + 1)] += per_bin;
    inner_step_[static_cast<std::size_t>(last)] -= per_bin;
}

void TSessionFairness::settings_stored(const TEnchantState& state)
{
    params_ = TClimbParams::of(state);
    reset();
}

void TSessionFairness::reset()
{
    risky_ = 0;
    successes_ = 0;
    climbs_ = 0;
    percentile_sum_ = 0;
    edge_mass_.fill(0);
    inner_step_.fill(0);
}

TSessionFairness::TPresses TSessionFairness::presses() const
{
    TPresses out;
    out.risky = risky_;
    out.successes = successes_;
    out.rate = params_.rate / 100.0;
    if (risky_ > 0)
        out.observed = static_cast<double>(successes_) / static_cast<double>(risky_);
    out.expected = static_cast<double>(risky_) * out.rate;
    out.test = binomial_two_sided(risky_, successes_, out.rate);
    return out;
}

std::array<double, TSessionFairness::percentile_bins> TSessionFairness::bin_masses() const
{
    std::array<double, percentile_bins> mass{};
    double inner = 0;
    for (std::size_t i = 0; i < mass.size(); ++i) {
        inner += inner_step_[i];
        mass[i] = edge_mass_[i] + inner;
    }
    return mass;
}

TSessionFairness::TClimbs TSessionFairness::climbs() const
{
    TClimbs out;
    out.count = climbs_;
    if (climbs_ == 0)
        return out;
    const auto n = static_cast<double>(climbs_);
    out.mean_percentile = percentile_sum_ / n;
    out.luck = uniform_mean_two_sided(climbs_, out.mean_percentile);

    if (climbs_ < climbs_for_spread)
        return out;
    // Keeps at least 5 climbs expected per merged bin from 50 climbs on: 100 / 20 and 50 / 10 both
    // give 5. The number of percentile bins must divide evenly by 20, 10 and 5, or the merging
    // loop would run past the array.
    out.spread_bins = climbs_ >= 100 ? 20 : climbs_ >= 50 ? 10 : 5;
    const auto mass = bin_masses();
    const std::size_t merged = mass.size() / static_cast<std::size_t>(out.spread_bins);
    const double expected = n / out.spread_bins;
    for (std::size_t start = 0; start < mass.size(); start += merged) {
        double count = 0;
        for (std::size_t i = start; i < start + merged; ++i)
            count += mass[i];
        out.chi_square += (count - expected) * (count - expected) / expected;
    }
    out.spread = chi_square_tail(out.chi_square, out.spread_bins - 1);
    return out;
}

std::vector<TSessionFairness::TEcdfPoint> TSessionFairness::ecdf() const
{
    std::vector<TEcdfPoint> points;
    points.reserve(percentile_bins + 1);
    const auto mass = bin_masses();
    const double n = climbs_ > 0 ? static_cast<double>(climbs_) : 1.0;
    double below = 0;
    points.push_back({0, 0});
    for (int i = 0; i < percentile_bins; ++i) {
        below += mass[static_cast<std::size_t>(i)];
        points.push_back({(i + 1) / double{percentile_bins}, std::min(below / n, 1.0)});
    }
    if (climbs_ > 0)
        points.back().share = 1; // the rounding of a million additions, not a missing climb
    return points;
}

} // namespace korvex
