#include "engine/session/climb.h"

#include <algorithm>
#include <iterator>

namespace korvex {

std::optional<std::uint64_t> TClimbTracker::press(std::uint16_t level_before,
                                                  const TEnchantState& after)
{
    if (TClimbParams::of(after) != params_)
        settings_stored(after);
    if (params_.max == 0)
        return std::nullopt;
    if (!current_) {
        if (level_before != 0)
            return std::nullopt;
        current_ = 0;
        current_crystallizations_ = 0;
    }
    ++*current_;
    // A success always raises the level, so a press of a climb that ends
    // at +0 failed.
    if (after.enchant_level == 0)
        ++current_crystallizations_;
    if (after.enchant_level == params_.max && level_before < params_.max) {
        const std::uint64_t length = *current_;
        current_.reset();
        auto name = std::find(names_.begin(), names_.end(), after.item_name);
        if (name == names_.end()) {
            names_.push_back(after.item_name);
            name = std::prev(names_.end());
        }
        records_.push_back(
            {length, current_crystallizations_, static_cast<std::uint32_t>(name - names_.begin())});
        TFinished& f = finished_;
        f.shortest = f.count == 0 ? length : std::min(f.shortest, length);
        f.longest = std::max(f.longest, length);
        ++f.count;
        f.mean += (static_cast<double>(length) - f.mean) / static_cast<double>(f.count);
        f.last = length;
        return length;
    }
    return std::nullopt;
}

void TClimbTracker::settings_stored(const TEnchantState& state)
{
    params_ = TClimbParams::of(state);
    current_.reset();
    forget_finished();
}

void TClimbTracker::reset() { forget_finished(); }

void TClimbTracker::forget_finished()
{
    finished_ = {};
    ++forgets_;
    std::vector<Kept>().swap(records_);
    names_.clear();
}

TClimbTracker::TRecord TClimbTracker::record(std::size_t index) const
{
    const Kept& kept = records_[index];
    return {index + 1, kept.presses, kept.crystallizations, names_[kept.item]};
}

} // namespace korvex
