/*
 * Counts presses from +0 to the maximum, dropping old figures when the settings differ, before the
 * press itself is counted.
 */
#include "engine/climb.h"

#include <algorithm>

namespace korvex {

void TClimbTracker::press(std::uint16_t level_before, const TEnchantState& after)
{
    if (TClimbParams::of(after) != params_)
        settings_stored(after);
    if (params_.max == 0)
        return;
    if (!current_) {
        if (level_before != 0)
            return;
        current_ = 0;
    }
    ++*current_;
    if (after.enchant_level == params_.max && level_before < params_.max) {
        const std::uint64_t length = *current_;
        current_.reset();
        TFinished& f = finished_;
        // `count` is still the old one here: the first climb must replace the initial 0.
        f.shortest = f.count == 0 ? length : std::min(f.shortest, length);
        f.longest = std::max(f.longest, length);
        ++f.count;
        // Needs the raised count: lengths 4 and 8 give 4, then 4 + 4/2 = 6.
        f.mean += (static_cast<double>(length) - f.mean) / static_cast<double>(f.count);
        f.last = length;
    }
}

void TClimbTracker::settings_stored(const TEnchantState& state)
{
    params_ = TClimbParams::of(state);
    current_.reset();
    finished_ = {};
}

void TClimbTracker::reset() { finished_ = {}; }

} // namespace korvex
