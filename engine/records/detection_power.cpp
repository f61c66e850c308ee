/*
 * Picks one of three sample-size formulas by where the stated and the lowered rate fall, then
 * takes off the tries already made.
 */
#include "engine/records/detection_power.h"

#include <algorithm>
#include <cmath>

namespace korvex {

std::optional<double> tries_to_tell(double stated_rate, double shift)
{
    // The normal law's quantiles at 0.975 (two-sided 5 %) and 0.80.
    constexpr double z_test = 1.959963984540054;
    constexpr double z_power = 0.8416212335729143;
    const double p0 = stated_rate;
    const double p1 = p0 - shift;
    // Written as negations so that NaN is turned away too.
    if (!(p0 > 0) || !(shift > 0))
        return std::nullopt;
    // A shift of 0.05 gives 31.4, rounded up to 32 tries.
    if (p0 >= 1)
        return std::ceil(std::log(0.2) / std::log1p(-shift));
    if (p1 <= 0)
        return std::ceil(std::log(0.05) / std::log1p(-p0));
    // For 0.5 against 0.45 the root is about 27.97, and its square rounds up to 783 tries.
    const double root =
        (z_test * std::sqrt(p0 * (1 - p0)) + z_power * std::sqrt(p1 * (1 - p1))) / shift;
    return std::ceil(root * root);
}

std::optional<double> more_tries_to_tell(double stated_rate, std::uint64_t tries, double shift)
{
    const auto needed = tries_to_tell(stated_rate, shift);
    if (!needed)
        return std::nullopt;
    return std::max(0.0, *needed - static_cast<double>(tries));
}

} // namespace korvex
