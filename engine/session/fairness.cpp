/*
 * Keeps running tallies of risky presses and finished climbs, and turns them into test figures
 * only when asked. Each press first checks that the settings still match, and a change clears the
 * tallies. Each finished climb is spread over percentile bins through difference tables, which
 * bin_masses and spread_covariance sum back up for climbs and ecdf. The press tallies and the
 * climb tallies don't feed each other, but reset clears both.
 */
#include "engine/session/fairness.h"

#include "engine/press/rulebook_press.h"
#include "engine/rules/rulebook.h"

#include <algorithm>
#include <cmath>

namespace korvex {

void TSessionFairness::press(std::uint16_t level_before, const TEnchantState& after)
{
    // Rulebooks are compared by pointer, so an equal rulebook held in another object counts as a
    // change.
    if (TClimbParams::of(after) != params_ || after.rules != rules_)
        settings_stored(after);
    if (rules_) {
        rulebook_press(level_before, after);
        return;
    }
    // With safe 3 and max 16, presses from levels 3 to 15 go on to be counted.
    if (level_before < params_.safe || level_before >= params_.max)
        return; // a safe success or a failure at the maximum: nothing drawn
    ++risky_;
    if (after.enchant_level > level_before)
        ++successes_;
}

void TSessionFairness::rulebook_press(std::uint16_t level_before, const TEnchantState& after)
{
    // The chance hangs on the failures before this press, so the old count is read before the new
    // one replaces it. It is replaced even when the press isn't tallied, or the next press would
    // be given a stale count.
    const std::uint32_t failures = failures_before_;
    failures_before_ = after.failures_in_row;
    if (level_before >= rules_->levels.size())
        return; // a failure at the maximum: nothing drawn
    const double chance = rulebook_success_chance(*rules_, level_before, failures);
    if (chance >= 1)
        return; // certain, or forced by pity
    // Presses in a row mostly share their chance: the last group first.
    if (groups_.empty() || groups_[last_group_].chance != chance) {
        // The index offered is the one a new group would get; a chance already known keeps its old
        // index. This holds only while groups_ and group_of_ grow together.
        const auto [found, added] = group_of_.try_emplace(chance, groups_.size());
        if (added)
            groups_.push_back({chance, 0});
        last_group_ = found->second;
    }
    ++groups_[last_group_].presses;
    ++risky_;
    if (after.failures_in_row == 0) // a success sets the count back
        ++successes_;
}

void TSessionFairness::climb_finished(double chance_shorter, double chance_within,
                                      std::uint64_t count)
{
    if (count == 0)
        return;
    // NaN-proof clamps: a bad chance must not poison every later figure.
    const double a = chance_shorter >= 0 ? std::min(chance_shorter, 1.0) : 0.0;
    // A NaN fails both comparisons, so a becomes 0 and b becomes 1. As b is also raised to at
    // least a, the width below can't be negative.
    const double b = chance_within <= 1 ? std::max(chance_within, a) : 1.0;
    const auto weight = static_cast<double>(count);
    climbs_ += count;
    percentile_sum_ += weight * (a + b) / 2;
    add_share_products(a, b, weight);

    constexpr double bins = percentile_bins;
    const auto bin_of = [](double chance) {
        // A chance of exactly 1 would land in bin 1000, one past the last, so it is put in bin
        // 999.
        return std::min(static_cast<int>(chance * bins), percentile_bins - 1);
    };
    const int first = bin_of(a);
    const int last = bin_of(b);
    // Leaving here also covers a equal to b, where the width below would be 0 and the divisions
    // would fail.
    if (first == last) {
        edge_mass_[static_cast<std::size_t>(first)] += weight;
        return;
    }
    const double width = b - a;
    // From 0.0005 to 0.0035 the width is 0.003: bins 0 and 3 get 1/6 each, and bins 1 and 2 get
    // 1/3 each, which adds up to the whole climb.
    edge_mass_[static_cast<std::size_t>(first)] += weight * ((first + 1) / bins - a) / width;
    edge_mass_[static_cast<std::size_t>(last)] += weight * (b - last / bins) / width;
    const double per_bin = weight / (bins * width);
    // Where the two end bins are neighbours, both steps hit the same entry and cancel out.
    inner_step_[static_cast<std::size_t>(first + 1)] += per_bin;
    inner_step_[static_cast<std::size_t>(last)] -= per_bin;
}

// A climb's shares take three values: head in its first bin, tail in its last and inner in each
// bin between. Their outer product is therefore at most nine blocks of constant value, and each
// block costs four table entries.
void TSessionFairness::add_share_products(double a, double b, double weight)
{
    constexpr int bins = spread_fine;
    // The extra row and column take the subtractions of blocks that reach the last bin, so `add`
    // needs no check at the edge.
    constexpr int side = bins + 1;
    // Adds v to every entry of rows [r0, r1) and columns [c0, c1).
    const auto add = [this](int r0, int r1, int c0, int c1, double v) {
        // With neighbouring end bins in0 equals last, and the blocks of inner bins are empty.
        if (r0 >= r1 || c0 >= c1)
            return;
        const auto at = [](int r, int c) { return static_cast<std::size_t>(r * side + c); };
        share_products_[at(r0, c0)] += v;
        share_products_[at(r0, c1)] -= v;
        share_products_[at(r1, c0)] -= v;
        share_products_[at(r1, c1)] += v;
    };
    const int first = std::min(static_cast<int>(a * bins), bins - 1);
    const int last = std::min(static_cast<int>(b * bins), bins - 1);
    if (first == last) {
        add(first, first + 1, first, first + 1, weight);
        return;
    }
    const double width = b - a;
    // From 0.025 to 0.125 the width is 0.1: head and tail are 0.25 each and the one inner bin gets
    // 0.5, together 1.
    const double head = ((first + 1) / double{bins} - a) / width;
    const double tail = (b - last / double{bins}) / width;
    const double inner = 1 / (bins * width);
    const int in0 = first + 1; // the inner bins: [in0, last)
    add(first, first + 1, first, first + 1, weight * head * head);
    add(last, last + 1, last, last + 1, weight * tail * tail);
    add(first, first + 1, last, last + 1, weight * head * tail);
    add(last, last + 1, first, first + 1, weight * head * tail);
    add(first, first + 1, in0, last, weight * head * inner);
    add(in0, last, first, first + 1, weight * head * inner);
    add(last, last + 1, in0, last, weight * tail * inner);
    add(in0, last, last, last + 1, weight * tail * inner);
    add(in0, last, in0, last, weight * inner * inner);
}

std::vector<double> TSessionFairness::spread_covariance(int bins) const
{
    constexpr int side = spread_fine + 1;
    std::array<double, spread_fine * spread_fine> fine{};
    for (int r = 0; r < spread_fine; ++r)
        for (int c = 0; c < spread_fine; ++c) {
            // Undoes the difference table: the entry plus the sums above and to the left, less the
            // diagonal sum that both of them contain. Going up through rows and columns means the
            // sums it reads are already finished.
            double v = share_products_[static_cast<std::size_t>(r * side + c)];
            if (r > 0)
                v += fine[static_cast<std::size_t>((r - 1) * spread_fine + c)];
            if (c > 0)
                v += fine[static_cast<std::size_t>(r * spread_fine + c - 1)];
            if (r > 0 && c > 0)
                v -= fine[static_cast<std::size_t>((r - 1) * spread_fine + c - 1)];
            fine[static_cast<std::size_t>(r * spread_fine + c)] = v;
        }
    const auto size = static_cast<std::size_t>(bins);
    // `bins` has to divide spread_fine. With 5 bins merge is 4, so fine row 7 goes into row 1.
    const int merge = spread_fine / bins;
    // Divides by the climb count below, so at least one climb is needed; climbs() calls this only
    // from climbs_for_spread on.
    const double n = static_cast<double>(climbs_);
    const double mean = 1.0 / bins;
    std::vector<double> out(size * size, 0.0);
    for (int r = 0; r < spread_fine; ++r)
        for (int c = 0; c < spread_fine; ++c)
            out[static_cast<std::size_t>(r / merge) * size + static_cast<std::size_t>(c / merge)] +=
                fine[static_cast<std::size_t>(r * spread_fine + c)];
    // Subtracts the mean share a fair draw gives, 1/bins, and not the share measured in this
    // session.
    for (double& v : out)
        v = v / n - mean * mean;
    return out;
}

void TSessionFairness::settings_stored(const TEnchantState& state)
{
    params_ = TClimbParams::of(state);
    rules_ = state.rules;
    // Has to be set here, as reset leaves the failure count alone.
    failures_before_ = state.failures_in_row;
    reset();
}

// params_, rules_ and failures_before_ stay as they are: the next rulebook press still needs the
// number of failures before it.
void TSessionFairness::reset()
{
    risky_ = 0;
    successes_ = 0;
    // The groups and the map of their indexes go together, or a known chance would point at a
    // group that is gone.
    groups_.clear();
    group_of_.clear();
    last_group_ = 0;
    climbs_ = 0;
    percentile_sum_ = 0;
    edge_mass_.fill(0);
    inner_step_.fill(0);
    share_products_.fill(0);
}

TSessionFairness::TPresses TSessionFairness::presses() const
{
    TPresses out;
    out.risky = risky_;
    out.successes = successes_;
    if (rules_) {
        std::vector<TBinomialGroup> groups;
        for (const Group& g : groups_) {
            groups.push_back({g.presses, g.chance});
            // Ten presses at 0.5 and twenty at 0.2 expect 5 + 4 = 9 successes, a mean rate of 0.3
            // over the 30.
            out.expected += static_cast<double>(g.presses) * g.chance;
        }
        out.rate = risky_ > 0 ? out.expected / static_cast<double>(risky_) : 0;
        if (risky_ > 0)
            out.observed = static_cast<double>(successes_) / static_cast<double>(risky_);
        out.test = binomial_groups_two_sided(groups, successes_);
        return out;
    }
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
        // The step at bin i already applies to bin i, so it is added before the mass is taken.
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
    // With 60 climbs there are 10 bins of 6 expected climbs each, every one merged from 100 fine
    // bins.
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

    // The statistic's null law ~ c * chi-square(nu) with the mean tr(M) and
    // variance 2 tr(M^2) of sum(lambda_i chi-square(1)), M = B * covariance.
    const auto covariance = spread_covariance(out.spread_bins);
    const auto size = static_cast<std::size_t>(out.spread_bins);
    double trace = 0;
    double trace_squared = 0;
    for (std::size_t i = 0; i < size; ++i) {
        // Where each climb falls in a single bin, 5 bins give a trace of 4, the usual degrees of
        // freedom.
        trace += out.spread_bins * covariance[i * size + i];
        for (std::size_t j = 0; j < size; ++j) {
            const double m = out.spread_bins * covariance[i * size + j];
            // The sum of squared entries equals the trace of M squared because the covariance is
            // symmetric.
            trace_squared += m * m;
        }
    }
    // Every climb spread evenly over the whole axis: the bins cannot tell
    // anything apart (the statistic is 0 too).
    if (trace < 1e-9 || trace_squared <= 0)
        return out;
    // Solves scale * freedom = trace and scale² * freedom = trace_squared, which match the mean
    // and the variance. A trace and trace_squared of 4 each give scale 1 and freedom 4.
    const double scale = trace_squared / trace;
    out.spread_freedom = trace * trace / trace_squared;
    // The cap at 0 keeps rounding from giving a probability above 1. The logarithm is kept beside
    // it, as exp can underflow to 0.
    const double log_p = std::min(
        0.0, log_regularized_gamma_q(out.spread_freedom / 2, out.chi_square / (2 * scale)));
    out.spread = {std::exp(log_p), log_p};
    return out;
}

std::vector<TSessionFairness::TEcdfPoint> TSessionFairness::ecdf() const
{
    std::vector<TEcdfPoint> points;
    points.reserve(percentile_bins + 1);
    const auto mass = bin_masses();
    // With no climbs the divisor 1 leaves every share at 0.
    const double n = climbs_ > 0 ? static_cast<double>(climbs_) : 1.0;
    double below = 0;
    points.push_back({0, 0});
    for (int i = 0; i < percentile_bins; ++i) {
        below += mass[static_cast<std::size_t>(i)];
        // Each point sits at the upper edge of its bin, which is why the point at chance 0 is put
        // in separately.
        points.push_back({(i + 1) / double{percentile_bins}, std::min(below / n, 1.0)});
    }
    if (climbs_ > 0)
        points.back().share = 1; // the rounding of a million additions, not a missing climb
    return points;
}

} // namespace korvex
