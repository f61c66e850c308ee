/*
 * Turns a rulebook walk's answer into a pair of bounds, and writes such pairs as JSON fields or as
 * words.
 */
#include "cli/bounded_figures.h"

#include <cmath>
#include <limits>

namespace korvex::cli {

TBounded presses_bounds(const TRulesOdds& odds, double chance)
{
    // NaN from a valid walk means the chance lies past its end; an invalid one keeps NaN on both
    // sides, so JSON shows a single null.
    const double presses = odds.presses_for_chance(chance);
    if (!std::isnan(presses) || !odds.valid())
        return {presses, presses};
    // Past the walk: more presses than it walked, how many more not known.
    return {static_cast<double>(odds.curve().done.size()),
            std::numeric_limits<double>::infinity()};
}

void bounded_field(TJsonWriter& json, std::string_view key, const TBounded& figure)
{
    if (figure.exact() || (std::isnan(figure.low) && std::isnan(figure.high))) {
        json.field(key, figure.low);
        return;
    }
    // An infinite high is written as null, which stands for no upper bound.
    const std::string name(key);
    json.key(name).null().field(name + "_low", figure.low).field(name + "_high", figure.high);
}

std::string bounded_words(const TBounded& figure, std::string (*shown)(double))
{
    if (figure.exact() || std::isnan(figure.low))
        return shown(figure.low);
    if (std::isinf(figure.high))
        return "at least " + shown(figure.low);
    return "from " + shown(figure.low) + " to " + shown(figure.high);
}

} // namespace korvex::cli
