#pragma once
// Whether the session so far looks like a fair draw: the presses since the
// last Reset or stored settings, tallied in a fixed few kilobytes however
// many presses and climbs there are, and tested against the exact odds on
// demand (a refresh costs at most some 10^5 steps for the binomial test and
// O(percentile_bins) for the rest, never one step per press or climb).
//
// Two figures:
//  - Risky presses (made at a level from the safe level up to one below the
//    maximum) and their successes, against the rate: the exact two-sided
//    binomial test of significance.h. Under a rulebook a risky press is one
//    whose success was not certain, and each has the chance of its level
//    (and of pity's growth at the time): the presses are tallied by that
//    chance and tested against the law of the sum of the binomials, each
//    level weighed by its own rate.
//  - Finished climbs, each placed in the exact distribution of its length
//    by the caller (TClimbOdds), as the chance that a fair climb is shorter
//    and the chance that it is at most as long.
//
// A climb's length is a whole number, so its percentile is not exactly
// uniform under a fair draw: it jumps from F(T-1) to F(T). Rather than draw a
// random point in that jump, each climb is spread evenly over it (its mass
// split between the bins the jump covers). That makes the expected share of
// every bin exactly its width under a fair draw, with no randomness in the
// figures. The counts then vary less than a multinomial's (a climb split
// over three bins moves each by a third), and unevenly across bins, so the
// plain chi-square law would call nearly every session fair where the jumps
// are wide (short climbs of few risky steps, where one climb can cover a
// third of the axis). The null law of Pearson's statistic is then a
// weighted sum of chi-squares whose weights are the eigenvalues of B times
// the covariance of one climb's shares; the tally estimates that covariance
// from the climbs' own jumps (the mean outer product of their shares, kept
// in O(1) per climb as a two-dimensional difference table, since a spread
// climb's shares are constant between its two end bins) and matches the
// statistic's mean and variance with a scaled chi-square (Satterthwaite's
// second-order correction). Where every climb falls in one bin, as long
// climbs do, that is exactly the usual test.
//
// The combined luck figure uses the middle of the jump (the mid-p
// percentile), whose mean is exactly 1/2 under a fair draw and whose spread
// is at most that of a uniform; reading its mean against the law of the
// mean of uniforms (Irwin-Hall, or its saddle point) errs, where the jumps
// are wide, on the side of calling a session fair.
//
// Why chi-square on equal bins rather than Kolmogorov-Smirnov: on binned data
// the KS statistic no longer has its distribution-free law, whereas the
// chi-square law holds for any fixed bins with enough climbs in each. Bins
// are merged to keep at least five expected climbs each: 5 bins from 25
// climbs, 10 from 50, 20 from 100; below 25 climbs the spread is not tested.
//
// The same fine bins give the empirical distribution of the climbs for the
// chart, over the chance axis: TClimbOdds::presses_for_chances turns each
// chance into presses, and since all of a climb's jump maps back to its own
// length, the curve drawn that way steps exactly at the climbs' lengths (to
// the width of one bin).

#include "engine/odds/odds.h"
#include "engine/press/state.h"
#include "engine/session/significance.h"

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace korvex {

class TSessionFairness {
public:
    // Fine bins of the percentile axis: the chart's resolution, and merged
    // 200, 100 or 50 at a time, the bins of the uniformity test.
    static constexpr int percentile_bins = 1000;
    static constexpr std::uint64_t climbs_for_spread = 25;

    explicit TSessionFairness(const TEnchantState& state)
        : params_(TClimbParams::of(state)), rules_(state.rules),
          failures_before_(state.failures_in_row)
    {}

    // After every press: the level the press started from and the state
    // after it. A press made with other settings than those counted so far
    // starts the count afresh, as stored settings do.
    void press(std::uint16_t level_before, const TEnchantState& after);
    // After a climb finished: the exact chances that a fair climb takes fewer
    // presses than this one did and at most as many, F(T-1) and F(T). Equal
    // values are fine (a percentile from a continuous law).
    void climb_finished(double chance_shorter, double chance_within)
    {
        climb_finished(chance_shorter, chance_within, 1);
    }
    // `count` climbs of the same length at once, as `count` calls would.
    void climb_finished(double chance_shorter, double chance_within, std::uint64_t count);
    // After the settings window stored its settings.
    void settings_stored(const TEnchantState& state);
    // After the status window's Reset: everything counted is forgotten.
    void reset();

    const TClimbParams& params() const { return params_; }
    // The rulebook the figures were made under; null: the classic rules.
    const std::shared_ptr<const TRulebook>& rules() const { return rules_; }

    struct TPresses {
        std::uint64_t risky = 0;
        std::uint64_t successes = 0;
        double rate = 0;     // the chance of one risky success (its mean under a rulebook)
        double observed = 0; // successes / risky; 0 before any risky press
        double expected = 0; // risky * rate
        TSignificance test;  // p_value 1 before any risky press
    };
    TPresses presses() const;

    struct TClimbs {
        std::uint64_t count = 0;
        // Mean mid-p percentile: 1/2 for a fair draw on average; below,
        // climbs were shorter than usual (luck on the player's side).
        double mean_percentile = 0.5;
        TSignificance luck;
        int spread_bins = 0;   // 0: too few climbs to test the spread
        double chi_square = 0; // Pearson's, over spread_bins equal bins
        // The degrees of freedom of the scaled chi-square law it is read
        // against: spread_bins - 1 where every climb falls in one bin, fewer
        // where climbs spread over several.
        double spread_freedom = 0;

        TSignificance spread;
    };
    TClimbs climbs() const;

    // The empirical distribution of the finished climbs at percentile_bins + 1
    // evenly spaced chances from 0 to 1: the share of climbs whose percentile
    // is at most each. Shares all 0 before the first climb.
    struct TEcdfPoint {
        double chance = 0;
        double share = 0;
    };
    std::vector<TEcdfPoint> ecdf() const;

private:
    std::array<double, percentile_bins> bin_masses() const;
    void add_share_products(double a, double b, double weight);
    // The covariance of one climb's shares of `bins` equal bins (a divisor
    // of spread_fine) under a fair draw, estimated from the climbs: row-major.
    std::vector<double> spread_covariance(int bins) const;

    void rulebook_press(std::uint16_t level_before, const TEnchantState& after);

    TClimbParams params_;
    std::shared_ptr<const TRulebook> rules_;
    std::uint64_t risky_ = 0;
    std::uint64_t successes_ = 0;
    // Under a rulebook: the risky presses by their chance of success, and
    // pity's count of failures before the next press.
    struct Group {
        double chance = 0;
        std::uint64_t presses = 0;
    };
    std::vector<Group> groups_;
    std::unordered_map<double, std::size_t> group_of_;
    std::size_t last_group_ = 0;
    std::uint32_t failures_before_ = 0;
    std::uint64_t climbs_ = 0;
    double percentile_sum_ = 0;
    // A climb's mass in the bins at both ends of its jump, and the even share
    // of every bin in between as a difference (added at the first bin,
    // taken off after the last), so a climb costs O(1) however wide its jump.
    std::array<double, percentile_bins> edge_mass_{};
    std::array<double, percentile_bins + 1> inner_step_{};
    // Over 20 bins, the sum over climbs of the outer product of each
    // climb's shares, as a difference table (see spread_covariance).
    static constexpr int spread_fine = 20;
    std::array<double, (spread_fine + 1) * (spread_fine + 1)> share_products_{};
};

} // namespace korvex
