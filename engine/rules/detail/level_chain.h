#pragma once
// The item's level under a rulebook as a chain of states +0..+M, the target
// absorbing. Solved exactly for what is linear in it (the mean, the chance
// of ever finishing), and walked press by press for the distribution.

#include "engine/rules/rulebook.h"

#include <cstdint>
#include <vector>

namespace korvex::detail {

class LevelChain {
public:
    // `rules` valid, start <= target <= the maximum.
    LevelChain(const TRulebook& rules, std::uint16_t start, std::uint16_t target);

    // The chance of ever standing at the target.
    double chance_to_finish() const;
    // +inf where the target may never be reached.
    double expected_presses() const;

    // P(presses <= `presses`) for a whole, finite, non-negative count; NaN
    // where the walk can't settle within about a second's work.
    double chance_within(double presses) const;
    // The smallest whole K with chance_within(K) >= chance, for a chance in
    // (0, chance_to_finish()]; NaN as chance_within.
    double presses_for_chance(double chance) const;

private:
    struct Move {
        std::uint32_t to;
        double chance;
    };
    struct Walk;
    // Walks press by press until `stop` says so or the tail has settled
    // into a geometric one; false where neither happened within the budget.
    template <class Stop>
    bool walk(Walk& walk, Stop stop) const;
    // Solves (I - Q) x = rhs over the live levels, Q the presses that stay
    // among them, through the far columns (+0 and the level after a
    // destruction) in closed form.
    std::vector<long double> solve(const std::vector<long double>& rhs) const;
    std::vector<long double> solve_near(const std::vector<long double>& rhs) const;

    std::size_t start_, target_, top_, destroyed_;
    // A press's outcomes from each level, merged by the level they lead to.
    std::vector<std::vector<Move>> moves_;
    // Whether the target can still be reached from each level (false for the
    // target itself: it is where the chain ends).
    std::vector<bool> live_;
    bool trap_reachable_ = false; // from the start, a level that can't finish
};

} // namespace korvex::detail
