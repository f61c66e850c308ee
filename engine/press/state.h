#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace korvex {

struct TRulebook;
struct TRulesPress;

// The one record of the running simulation: four settings chosen by the user
// and the counters that presses produce. Nothing of it outlives the process.
//
// Kept true by the code that writes it:
//  - safe_enchant <= max_enchant (the settings editor refuses anything else);
//  - success_count + fail_count == total_count (every press has an outcome);
//  - stay_count + drop_count + destroy_count <= fail_count (the rest of the
//    failures crystallized the item) and forced_count <= success_count;
//  - record_level is at least every level reached since reset_counters().
// enchant_level may stand above the maximum after the maximum was lowered
// (or a shorter rulebook stored); the next press then fails and brings it
// back to 0.
struct TEnchantState {
    std::u16string item_name = u"Bow of Peril";
    std::uint8_t enchant_rate = 67; // percent, 0..100
    std::uint16_t safe_enchant = 3; // levels below this always succeed
    std::uint16_t max_enchant = 16; // a press at this level always fails
    std::uint16_t enchant_level = 0;
    std::uint16_t record_level = 0;
    // 64 bits: at a thousand presses a second they would take half a billion
    // years to wrap, where 32 bits overflowed after under a month of a held key.
    std::uint64_t success_count = 0; // safe successes included
    std::uint64_t fail_count = 0;
    std::uint64_t total_count = 0;
    // Only a rulebook's presses move these: with the classic rules every
    // failure crystallizes the item and no success is forced.
    std::uint64_t stay_count = 0;    // failures that kept the item's level
    std::uint64_t drop_count = 0;    // failures that dropped it one level
    std::uint64_t destroy_count = 0; // failures that destroyed it
    std::uint64_t forced_count = 0;  // successes that pity forced
    // Failures in a row since the last success, for a rulebook's pity. Like
    // the level, it belongs to the item and outlives reset_counters.
    std::uint32_t failures_in_row = 0;
    bool opening_text_shown = true; // the next press clears the log first
    // The rules in force; null: the classic rules the three settings make.
    // Shared and never changed in place, so a worker may keep one while the
    // player stores another.
    std::shared_ptr<const TRulebook> rules;
    // `rules` laid out for the press, which lays it out again whenever
    // `rules` is another rulebook; a cache nobody else reads or writes.
    std::shared_ptr<const TRulesPress> rules_press;

    // Zeroes the record and the counters; the level and settings stay.
    void reset_counters();
};

// The level a press can bring the item to at most: the rulebook's number of
// levels, or the maximum setting under the classic rules.
std::uint16_t max_in_force(const TEnchantState& state);

} // namespace korvex
