/*
 * Closed forms for a chance that drains away geometrically, so that no press past the walk needs
 * simulating. All three functions start from the share that will ever finish and differ only in
 * how they apply the decay.
 */
#include "engine/rules/detail/geometric_tail.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace korvex::detail {

namespace {

// All that will ever finish past the walk: live finish / out.
long double reachable(const GeometricTail& tail)
{
    return tail.live * tail.finish / tail.out;
}

} // namespace

long double done_after(const GeometricTail& tail, double presses)
{
    // expm1 and log1p keep the digits that 1 - (1 - out)^presses would lose for a tiny out. With
    // done 0.5, live 0.4, out 0.2 and finish 0.1, reachable is 0.2 and one press gives 0.54.
    const long double gone = -std::expm1(presses * std::log1p(-tail.out)); // 1 - (1 - out)^presses
    return tail.done + reachable(tail) * gone;
}

long double left_after(const GeometricTail& tail, double presses)
{
    return reachable(tail) * std::exp(presses * std::log1p(-static_cast<long double>(tail.out)));
}

double presses_until(const GeometricTail& tail, double chance)
{
    // (1 - out)^k <= 1 - (chance - done) out / (finish live)
    constexpr double inf = std::numeric_limits<double>::infinity();
    const long double wanted = chance - tail.done;
    const long double most = reachable(tail);
    if (wanted > most)
        return inf;
    // With the same figures and a chance of 0.6, wanted is 0.1, rest is 0.5, and log 0.5 / log 0.8
    // = 3.1 rounds up to 4 presses.
    const double rest = static_cast<double>(1 - wanted / most);
    // Written as a negation so that NaN, from 0 / 0 when nothing can finish, also ends as
    // infinity.
    if (!(rest > 0))
        return inf;
    return std::max(1.0, std::ceil(std::log(rest) / std::log1p(-tail.out)));
}

} // namespace korvex::detail
