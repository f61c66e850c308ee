#pragma once
// The item under a rulebook as a chain of states (level, failures in a
// row), the target absorbing. The count of failures only matters where pity
// is on, so without pity every level is one state. Solved exactly for what
// is linear in it (the mean, the cost, the chance of ever finishing), and
// walked press by press for the distribution.

#include "engine/rules/rulebook.h"

#include <cstdint>
#include <vector>

namespace korvex::detail {

// What one press does from a state: where it leads, and what it costs.
struct StateMove {
    std::uint32_t to;
    double chance;
};

// The distribution of presses walked until its tail is geometric (or the
// chance left is below what a double holds, or the budget ran out).
struct WalkedCurve {
    std::vector<double> done; // done[t] = P(presses <= t), t = 0..done.size()-1
    long double live = 0;     // unfinished and able to finish, at the end of the walk
    double out = 0;           // share of `live` leaving it per press, once settled
    double finish = 0;        // share of `live` finishing per press, once settled
    bool settled = false;     // past the walk the tail is geometric
    bool complete = false;    // nothing left that matters to a double
};

class LevelChain {
public:
    // `rules` valid, start <= target <= the maximum; `failures` in a row
    // behind the item at the start (they matter only to pity).
    LevelChain(const TRulebook& rules, std::uint16_t start, std::uint16_t target,
               std::uint32_t failures = 0);

    // Whether the chain is small enough to answer (a growing pity whose
    // step is tiny next to its cap needs more counts than fit the work a
    // query may take); where not, every query answers NaN.
    bool answers() const { return answers_; }
    std::size_t states() const { return live_.size(); }

    // The chance of ever standing at the target.
    double chance_to_finish() const;
    // +inf where the target may never be reached.
    double expected_presses() const;
    // Prices of the presses, protection's and destructions' included; +inf
    // where the target may never be reached.
    double expected_cost() const;
    // How many times the item is destroyed, and crystallized, on the way;
    // +inf where the target may never be reached.
    double expected_destructions() const;
    double expected_crystallizations() const;
    // What one press on the way can cost at the least and the most, a
    // destruction's replacement included (0 and 0 where no press is made).
    double least_press_cost() const { return least_cost_; }
    double most_press_cost() const { return most_cost_; }

    // P(presses <= `presses`) for a whole, finite, non-negative count; NaN
    // where the walk can't settle within about a second's work.
    double chance_within(double presses) const;
    // The smallest whole K with chance_within(K) >= chance, for a chance in
    // (0, chance_to_finish()]; NaN as chance_within.
    double presses_for_chance(double chance) const;
    // The whole curve, walked within `budget` state-presses of work.
    WalkedCurve curve(double budget) const;

private:
    struct Walk;
    template <class Stop>
    bool walk(Walk& walk, double budget, Stop stop) const;
    // Solves (I - Q) x = rhs over the live states, Q the presses that stay
    // among them: a banded elimination over the near moves, the moves to a
    // far state (+0 or the level after a destruction) in closed form.
    std::vector<long double> solve(const std::vector<long double>& rhs) const;
    std::vector<long double> solve_near(std::vector<long double> rhs) const;
    // The expected sum over the presses of the climb of `per_press`.
    double expected_sum(const std::vector<double>& per_press) const;
    void factor();
    void solve_far();
    std::size_t index(std::size_t level, std::size_t count) const { return level * counts_ + count; }

    std::size_t start_, target_, top_;
    std::size_t first_ = 0; // the state the climb starts in
    std::size_t counts_ = 1; // failures in a row that are told apart: 0..counts_-1
    std::size_t band_ = 1;   // how far a near move reaches
    bool answers_ = true;
    std::vector<std::vector<StateMove>> moves_;
    // The same moves laid flat for the walk, from the live states only, each
    // marked where it leads: 0 a live state, 1 the target, 2 out of reach.
    std::vector<std::uint32_t> flat_begin_, flat_from_, flat_to_;
    std::vector<double> flat_chance_;
    std::vector<std::uint8_t> flat_kind_;
    std::vector<double> press_cost_; // expected, per press from each state
    std::vector<double> press_least_, press_most_;
    std::vector<double> destroyed_, crystallized_; // chance per press from each state
    double least_cost_ = 0, most_cost_ = 0;
    std::vector<bool> live_; // can still reach the target (false at the target)
    bool trap_reachable_ = false;
    // The eliminated band: multipliers below the diagonal, what is left
    // above it, and each row's pivot.
    std::vector<long double> lower_, upper_, pivot_;
    std::vector<std::size_t> far_; // states some far move leads to
    // From every state: the chance of leaving the live states before any far
    // state, and for each far state, of coming to it first.
    std::vector<long double> far_ends_;
    std::vector<std::vector<long double>> far_worth_;
};

} // namespace korvex::detail
