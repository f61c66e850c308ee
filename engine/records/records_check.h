#pragma once
// A player's own records against the stated odds: per level, the tries and
// successes they counted in the game, each level tested exactly, the levels
// corrected together (Holm) into one verdict, and how many more tries would
// tell a rate five points below the stated one.

#include "engine/odds/climb_odds.h"
#include "engine/records/exact_binomial.h"
#include "engine/rules/rulebook.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace korvex {

// Presses made from +level, how many of them raised the item and, where the
// player kept it, the longest run of failures in a row. Where the rules have
// more outcomes, the failures that kept the item, dropped it one level or
// destroyed it, each where the player counted it; the failures not counted
// by any of these crystallized the item (or are of a kind not counted).
struct TLevelCount {
    // Written out in full, so a count written as {level, tries, successes}
    // or with a run still reads as it always has.
    TLevelCount() = default;
    TLevelCount(std::uint16_t level_, std::uint64_t tries_, std::uint64_t successes_,
                std::optional<std::uint64_t> run = {}, std::optional<std::uint64_t> stays_ = {},
                std::optional<std::uint64_t> drops_ = {},
                std::optional<std::uint64_t> destructions_ = {})
        : level(level_), tries(tries_), successes(successes_), longest_failure_run(run),
          stays(stays_), drops(drops_), destructions(destructions_)
    {}

    std::uint16_t level = 0;
    std::uint64_t tries = 0;
    std::uint64_t successes = 0;
    std::optional<std::uint64_t> longest_failure_run;
    std::optional<std::uint64_t> stays;
    std::optional<std::uint64_t> drops;
    std::optional<std::uint64_t> destructions;
    friend bool operator==(const TLevelCount&, const TLevelCount&) = default;
};

// The stated chance that a press from +level succeeds under the rules:
// 1 below the safe level, the rate from there to the level below the
// maximum, 0 at the maximum; none above it, where no item stands.
std::optional<double> stated_rate(const TClimbParams& rules, std::uint16_t level);

// The chance a press succeeds at each level from +0 to the maximum, as a
// rulebook states it (0 at the maximum). Pity is left out: a player's
// counts don't say how many failures in a row stood behind each try.
std::vector<double> stated_rates(const TRulebook& rules);

struct TLevelCheck {
    TLevelCount count;
    double stated_rate = 0;
    double observed_rate = 0; // NaN where there are no tries
    TSignificance test;       // exact two-sided, see binomial_exact_two_sided
    TRateInterval interval;   // 95 % Clopper-Pearson
    double p_adjusted = 1;    // Holm's, across the levels with tries
    // More tries to tell a rate five points below the stated one
    // (detection_power.h); none where no lower rate exists.
    std::optional<double> more_tries;
    // How often a fair draw gives a run of failures at least this long in
    // this many tries (failure_runs.h), where the run was given. Not part
    // of the correction: it describes the same tries as the test.
    std::optional<TSignificance> streak;
    // Whether `test` weighed every outcome the player counted (a multinomial
    // test) rather than success against failure, and whether it is exact
    // (false: the G-test's chi-square approximation; see exact_multinomial.h).
    bool multinomial = false;
    bool exact = true;
};

struct TRecordsCheck {
    static constexpr double significance_level = 0.05;

    std::vector<TLevelCheck> levels; // in the order given
    std::size_t tested = 0;          // levels with at least one try
    // The smallest adjusted p-value: below the significance level, at
    // least one level is off its stated rate even after looking at them all.
    double p_value_adjusted = 1;

    bool looks_unfair() const { return p_value_adjusted < significance_level; }
};

// Every level at most the maximum and successes at most tries (what the
// records reader makes sure of); a level above the maximum is read as
// standing at it.
TRecordsCheck check_records(const TClimbParams& rules, std::span<const TLevelCount> counts);

// The same against a stated rate per level, for rules that give each level
// its own: `stated[level]` from +0 up to the maximum; a level past the end
// is read as standing at the last.
TRecordsCheck check_records(std::span<const double> stated, std::span<const TLevelCount> counts);

// Which outcomes beside success and crystallization a press can have at
// some level of the rulebook (protection's stays and drops included), so
// a player is asked to count only those.
struct TPossibleOutcomes {
    bool stays = false, drops = false, destructions = false;
    friend bool operator==(const TPossibleOutcomes&, const TPossibleOutcomes&) = default;
};
TPossibleOutcomes possible_outcomes(const TRulebook& rules);

// The same under a rulebook: each level against its own chance of success
// and, where the player counted stays, drops or destructions, against the
// chance of every outcome (its protection included, pity left out).
TRecordsCheck check_records(const TRulebook& rules, std::span<const TLevelCount> counts);

} // namespace korvex
