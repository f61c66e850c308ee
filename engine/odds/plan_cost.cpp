// What a plan costs: presses at a price per press.

#include "engine/odds/plan_odds.h"

#include <cmath>
#include <limits>

namespace korvex {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// NaN fails both comparisons, so it is refused along with negative and infinite prices; 0 passes.
bool good_price(double price) { return price >= 0 && price < inf; }

} // namespace

double cost_of(double presses, double price)
{
    if (!good_price(price) || std::isnan(presses))
        return nan;
    // Kept apart because a price of 0 times infinity would give NaN.
    if (presses == inf)
        return inf;
    return price * presses;
}

double presses_in_budget(double budget, double price)
{
    if (!good_price(price) || std::isnan(budget))
        return nan;
    // Dividing by 0 would turn a budget of 0 into NaN; here it affords endless free presses, and a
    // negative budget none.
    if (price == 0)
        return budget >= 0 ? inf : -inf;
    // Whole presses only: 10 at a price of 3 buys 3.
    return std::floor(budget / price);
}

double expected_cost(const TPlanOdds& odds, double price)
{
    return cost_of(odds.expected_presses(), price);
}

double chance_within_budget(const TPlanOdds& odds, double budget, double price)
{
    const double presses = presses_in_budget(budget, price);
    if (std::isnan(presses))
        return nan;
    // A plan that is not valid stays NaN even when the budget is below zero.
    return presses == -inf ? (odds.valid() ? 0.0 : nan) : odds.chance_within(presses);
}

double cost_for_chance(const TPlanOdds& odds, double chance, double price)
{
    return cost_of(odds.presses_for_chance(chance), price);
}

} // namespace korvex
