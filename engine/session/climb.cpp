/*
 * Follows an item press by press, counts the presses of each climb from +0 to the maximum, and
 * keeps the finished climbs with their running figures. Every press is first compared with the
 * remembered settings; a difference drops both the climb in progress and the finished ones, so
 * figures from different rules never mix.
 */
#include "engine/session/climb.h"

#include <algorithm>
#include <iterator>

namespace korvex {
namespace {

// The failures left once the other outcomes are taken away: 10 failures with 6 stays, 2 drops and
// 1 destruction leave 1.
std::uint64_t crystallizations(const TEnchantState& state)
{
    return state.fail_count - state.stay_count - state.drop_count - state.destroy_count;
}

} // namespace

std::optional<std::uint64_t> TClimbTracker::press(std::uint16_t level_before,
                                                  const TEnchantState& after)
{
    if (TClimbParams::of(after) != params_ || after.rules != rules_)
        settings_stored(after);
    // A success always raises the level, so under the classic rules a press
    // that ends at +0 failed, and crystallized the item.
    bool crystallized = after.enchant_level == 0;
    if (after.rules) {
        // The counters start over at a Reset, whose first press counts from 0.
        const std::uint64_t before = after.total_count == 1 ? 0 : crystallized_;
        crystallized_ = crystallizations(after);
        crystallized = crystallized_ > before;
    }
    if (max_ == 0)
        return std::nullopt;
    // A climb is counted only from a press made at +0; an item met halfway up is ignored until
    // then.
    if (!current_) {
        if (level_before != 0)
            return std::nullopt;
        current_ = 0;
        current_crystallizations_ = 0;
    }
    ++*current_;
    if (crystallized)
        ++current_crystallizations_;
    if (after.enchant_level == max_ && level_before < max_) {
        const std::uint64_t length = *current_;
        current_.reset();
        auto name = std::find(names_.begin(), names_.end(), after.item_name);
        if (name == names_.end()) {
            names_.push_back(after.item_name);
            name = std::prev(names_.end());
        }
        // Records hold an index into names_, so the two lists must be emptied together.
        records_.push_back(
            {length, current_crystallizations_, static_cast<std::uint32_t>(name - names_.begin())});
        TFinished& f = finished_;
        // The first climb sets the shortest outright, since a minimum with the initial 0 would
        // stay 0.
        f.shortest = f.count == 0 ? length : std::min(f.shortest, length);
        f.longest = std::max(f.longest, length);
        ++f.count;
        // Updates the mean without a sum: a mean of 10 over two climbs and a third of 16 give 10 +
        // 6/3 = 12.
        f.mean += (static_cast<double>(length) - f.mean) / static_cast<double>(f.count);
        f.last = length;
        return length;
    }
    return std::nullopt;
}

void TClimbTracker::settings_stored(const TEnchantState& state)
{
    params_ = TClimbParams::of(state);
    rules_ = state.rules;
    max_ = max_in_force(state);
    crystallized_ = crystallizations(state);
    current_.reset();
    forget_finished();
}

// Unlike settings_stored, this leaves the climb in progress counting.
void TClimbTracker::reset() { forget_finished(); }

void TClimbTracker::forget_finished()
{
    finished_ = {};
    ++forgets_;
    // Swapping with an empty vector releases the memory, which clear would keep.
    std::vector<Kept>().swap(records_);
    names_.clear();
}

// `index` counts from 0 and must be below the number of records; the number returned counts from
// 1.
TClimbTracker::TRecord TClimbTracker::record(std::size_t index) const
{
    const Kept& kept = records_[index];
    return {index + 1, kept.presses, kept.crystallizations, names_[kept.item]};
}

} // namespace korvex
