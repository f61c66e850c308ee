#pragma once
// The odds of a plan: the presses from where the item stands to a target,
// and what they cost.

#include "engine/odds/climb_odds.h"
#include "engine/odds/detail/staircase_attempts.h"
#include "engine/odds/detail/walked_distribution.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace korvex {

namespace detail {
class PlanWalk;
}

// A climb planned from where the item stands: the presses from an item now
// at +start until it first stands at +target (target 0: the maximum). Only
// the top matters about the maximum, so reaching +N is a climb whose
// maximum is N (and whose safe level is at most N). From +start the item
// either passes every risky step left, or fails once and from then on
// makes whole climbs from +0.
struct TClimbPlan {
    TClimbParams params;
    std::uint16_t target = 0; // 0: the maximum
    std::uint16_t start = 0;
    friend bool operator==(const TClimbPlan&, const TClimbPlan&) = default;
};

// The level the plan climbs to (target 0 read as the maximum).
std::uint16_t target_level(const TClimbPlan& plan);
// Whether the plan makes sense: a target at most the maximum, a start at
// most the target. Every query on a plan that doesn't answers NaN.
bool valid(const TClimbPlan& plan);
// The climb from +0 to the plan's target, as a climb of its own.
TClimbParams target_climb(const TClimbPlan& plan);

// What a plan's presses are made of: from +start the item makes `lead`
// sure presses, then faces `risky` risky steps, each passed with p; it
// passes them all with `pass` = p^risky after `straight` presses, and
// otherwise fails once, after which whole climbs from +0 follow.
struct TPlanShape {
    double p = 0;
    double lead = 0;
    int risky = 0;
    double straight = 0;
    double pass = 1;
    // Whether the plan walks a curve of its own (a start above +0 with
    // risky steps left; otherwise the climb's odds or a formula answer),
    // and how far.
    bool walks = false;
    double walk_end = -1;
};

// Everything about a plan's number of presses D. Built once (at most a
// few milliseconds); the queries afterwards are cheap. Invalid plans answer
// NaN to every query (and false to the questions).
class TPlanOdds {
public:
    // Also notes during its walk where each of `chances` is reached, like
    // TClimbOdds.
    explicit TPlanOdds(const TClimbPlan& plan, std::vector<double> chances = {});

    const TClimbPlan& plan() const { return plan_; }
    bool valid() const { return valid_; }
    // Whether the target can be reached (false where invalid).
    bool reachable() const;
    // Whether D is one number of presses for sure (no risky step left).
    bool certain() const;
    // The climb from +0 to the target that follows every failure.
    const TClimbOdds& climb() const { return *climb_; }
    TPlanShape shape() const;

    double expected_presses() const;       // +inf where unreachable or too large
    double expected_presses_log10() const; // finite wherever reachable (-inf for D = 0)
    // The failed presses on the way, each of which crystallizes the item:
    // the first attempt fails with 1 - p^m (m risky steps left), and every
    // whole climb after it fails p^-n - 1 times (n risky steps in one) and
    // then once more, so (1 - p^m) p^-n. 0 where no risky step is left,
    // +inf where the target can't be reached; the log10 form is finite
    // wherever a failure is possible and the target reachable.
    double expected_crystallizations() const;
    double expected_crystallizations_log10() const;
    // P(D <= presses), presses rounded down; 0 below 0 presses, NaN for NaN,
    // 1 for +inf where reachable. Never goes down as presses grow.
    double chance_within(double presses) const;
    // P(D > presses), accurate in relative terms where small.
    double chance_longer(double presses) const;
    // The smallest whole K with chance_within(K) >= chance; 0 for a chance
    // of 0 or less, +inf where no finite K reaches it, NaN for NaN.
    double presses_for_chance(double chance) const;
    std::vector<double> chances_within(std::span<const double> presses) const;
    std::vector<double> presses_for_chances(std::span<const double> chances) const;

private:
    // The queries are the walked distribution's, asking these.
    friend class detail::WalkedDistribution;
    std::optional<double> within_known(double t) const;
    std::optional<double> longer_known(double t) const;
    std::optional<double> presses_known(double chance) const;
    detail::PlanWalk walk() const;
    // Past the plan's own walk.
    double tail_within(double t) const;
    double tail_longer(double t) const;
    detail::TailGuess guess_past_walk(double chance) const;
    // The chances from the climb's, failure by failure (finished, longer).
    std::pair<double, double> mixed(double t) const;
    // Whether the climb's odds answer for the plan (from +0, with risky
    // steps left).
    bool as_climb() const { return plan_.start == 0 && reachable() && !certain(); }

    TClimbPlan plan_;
    bool valid_ = false;
    // From +0 to the target: what follows every failure. Plans from other
    // start levels to the same target share it (it does not read the start).
    std::shared_ptr<const TClimbOdds> climb_;
    double p_ = 0;
    // Presses that surely succeed before the first risky one, risky steps
    // left, and presses of the run without a failure (start to target).
    double lead_ = 0;
    int risky_ = 0;
    double straight_ = 0;
    double pass_ = 1; // p^risky_: the chance of no failure
    // Whether the plan walks its own curve (a start above +0 with risky
    // steps left), and that walk.
    bool own_ = false;
    detail::WalkedDistribution walked_;
    // Past the walk: the climb's tail ratio, or the attempt count where
    // the climb keeps a staircase.
    bool staircase_ = false;
    bool one_step_ = false; // the climb has one risky step: a closed form
    detail::StaircaseAttempts attempts_;
};

// The pinned free forms for a plan (each builds its odds).
double expected_presses(const TClimbPlan& plan);
double chance_within(const TClimbPlan& plan, double presses);
double presses_for_chance(const TClimbPlan& plan, double chance);

// Money. A price per press must be finite and at least 0, else every
// answer is NaN. cost = price * presses (+inf presses cost +inf at any
// price, "never" stays never). A budget buys floor(budget / price) presses,
// every whole press it pays for, with 0 / 0 read as +inf: at a price of 0
// any budget of 0 or more suffices wherever the target is reachable, and a
// negative budget buys less than no press (chance 0). NaN gives NaN.
double cost_of(double presses, double price);
double presses_in_budget(double budget, double price);
double expected_cost(const TPlanOdds& odds, double price);
double chance_within_budget(const TPlanOdds& odds, double budget, double price);
// The cost of presses_for_chance(chance): the smallest budget that reaches
// the chance.
double cost_for_chance(const TPlanOdds& odds, double chance, double price);

} // namespace korvex
