#pragma once
// The presses where a rising chance first reaches a given one, found by
// bracketing and halving: no inverse formula of its own that could round
// the other way, so a chance and the presses for it always agree.

#include <algorithm>
#include <cmath>
#include <limits>

namespace korvex::detail {

// The first whole t in (lo, hi] with within(t) >= chance, given
// within(lo) < chance <= within(hi).
template <typename Within> double halve(double lo, double hi, double chance, Within& within)
{
    for (;;) {
        const double mid = std::floor(lo + (hi - lo) / 2);
        if (mid <= lo || mid >= hi)
            return hi;
        (within(mid) >= chance ? hi : lo) = mid;
    }
}

// The smallest whole t past `from` with within(t) >= chance (within rising
// with t, below chance at `from`), found by doubling a step and halving the
// bracket. +inf where it lies past 1e300.
template <typename Within> double first_reaching(double from, double chance, Within&& within)
{
    double lo = from;
    double step = 1;
    double hi = lo + step;
    while (within(hi) < chance) {
        lo = hi;
        step *= 2;
        hi = lo + step;
        if (!(hi < 1e300))
            return std::numeric_limits<double>::infinity();
    }
    return halve(lo, hi, chance, within);
}

// The same, from a guess that is off by about `off` presses at most: the
// bracket around it widens until it holds the answer, then halves. Without
// a usable guess (NaN, or past 1e300) the search starts from `from`.
template <typename Within>
double first_reaching_near(double guess, double off, double from, double chance, Within&& within)
{
    if (!(guess < 1e300) || !(off < 1e300))
        return first_reaching(from, chance, within);
    off = std::max(off, 1.0);
    double lo = std::max(from, std::floor(guess - off));
    while (lo > from && within(lo) >= chance) {
        off *= 2;
        lo = std::max(from, std::floor(guess - off));
    }
    double hi = std::max(lo + 1, std::ceil(guess + off));
    while (within(hi) < chance) {
        lo = hi;
        off *= 2;
        hi = std::ceil(guess + off);
        if (!(hi < 1e300))
            return std::numeric_limits<double>::infinity();
    }
    return halve(lo, hi, chance, within);
}

} // namespace korvex::detail
