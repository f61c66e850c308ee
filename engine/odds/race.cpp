// Two plans compared. The way the race is worked out is chosen once, from
// the two plans: the answers that need no race (an invalid plan, one that
// can't get there, one that as good as surely ends first), then by what
// follows each plan's walk, a geometric tail or a staircase of attempts,
// one function for each in detail/race_regimes.h; staircases of different
// safe levels from their poles (detail/race_exact.h).

#include "engine/odds/race.h"

#include "engine/odds/detail/race_exact.h"
#include "engine/odds/detail/race_regimes.h"

#include <limits>

namespace korvex {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
// Off by no more than this, a race is decided without being run.
constexpr double decided = 1e-13;
// A race off by no more than this is as exact as the window shows it.
constexpr double exact_enough = 1e-12;

enum class Regime {
    invalid,
    unreachable,
    a_surely_first,
    b_surely_first,
    geometric,
    stairs_against_geometric,
    aligned_stairs,
    stairs_against_stairs,
};

struct Choice {
    Regime regime;
    double off = 0; // where one plan surely ends first: how far from sure
};

// How far from sure it is that `first` ends before `other` can: P(first
// is first) >= P(first within t) - P(other within t) for any t.
double off_from_first(const TPlanOdds& first, const TPlanOdds& other)
{
    const double t = first.presses_for_chance(1 - decided / 100);
    if (!(t < inf))
        return 1.0;
    return first.chance_longer(t) + other.chance_within(t);
}

Choice choose(const TPlanOdds& a, const TPlanOdds& b)
{
    if (!a.valid() || !b.valid())
        return {Regime::invalid};
    if (!a.reachable() || !b.reachable())
        return {Regime::unreachable};
    if (const double off = off_from_first(a, b); off <= decided)
        return {Regime::a_surely_first, off};
    if (const double off = off_from_first(b, a); off <= decided)
        return {Regime::b_surely_first, off};
    const bool geometric_a = detail::geometric_tail(a), geometric_b = detail::geometric_tail(b);
    if (geometric_a && geometric_b)
        return {Regime::geometric};
    if (geometric_a || geometric_b)
        return {Regime::stairs_against_geometric};
    if (target_climb(a.plan()).safe == target_climb(b.plan()).safe)
        return {Regime::aligned_stairs};
    return {Regime::stairs_against_stairs};
}

// Of two answers to one race, the one that can be off by less.
TRaceFigures closer(const TRaceFigures& x, const TRaceFigures& y)
{
    return y.error < x.error ? y : x;
}

} // namespace

TRaceFigures race_figures(const TPlanOdds& a, const TPlanOdds& b)
{
    const Choice choice = choose(a, b);
    switch (choice.regime) {
    case Regime::invalid: return {{nan, nan, nan}, nan};
    case Regime::unreachable:
        if (!a.reachable() && !b.reachable())
            return {{0, 0, 1}, 0}; // neither ever gets there
        return {a.reachable() ? TRace{1, 0, 0} : TRace{0, 1, 0}, 0};
    case Regime::a_surely_first: return {{1, 0, 0}, choice.off};
    case Regime::b_surely_first: return {{0, 1, 0}, choice.off};
    case Regime::geometric: return detail::race_geometric(a, b);
    case Regime::stairs_against_geometric: return detail::race_stairs_against_geometric(a, b);
    case Regime::aligned_stairs: {
        // Exact in closed form, but where the two plans' attempts drift
        // thousands of stairs apart before either is likely to end: the
        // poles answer those.
        TRaceFigures aligned = detail::race_aligned_stairs(a, b);
        if (aligned.error <= exact_enough)
            return aligned;
        return closer(aligned, detail::race_exact(a.plan(), b.plan()));
    }
    case Regime::stairs_against_stairs: {
        // Staircases of different safe levels: the bump-by-bump count only
        // brackets them, where their generating functions' poles answer
        // exactly. The count stays behind for a pole search that could not
        // vouch for itself.
        TRaceFigures exact = detail::race_exact(a.plan(), b.plan());
        if (exact.error <= exact_enough)
            return exact;
        return closer(exact, detail::race_stairs_against_stairs(a, b));
    }
    }
    return {{nan, nan, nan}, nan};
}

TRace race(const TPlanOdds& a, const TPlanOdds& b) { return race_figures(a, b).race; }

TRace race(const TClimbPlan& a, const TClimbPlan& b) { return race(TPlanOdds(a), TPlanOdds(b)); }

} // namespace korvex
