#pragma once
// Counts the presses of the climb in progress and sums up the climbs that
// finished, so the odds window can say where they stand in the distribution
// of TClimbOdds. Fed by the main window after every press; told about stored
// settings and the status Reset.
//
// Where a climb begins and ends (exactly what TClimbOdds counts as T):
//  - It starts with a press made while the item stands at +0, once no climb
//    is in progress; that press counts as its first.
//  - Every press of the climb counts, failures included.
//  - It ends with the press that first brings the item to the maximum; that
//    press counts, and the climb's length goes to the finished ones.
//  - The press after that, at the maximum, fails back to +0 and belongs to no
//    climb; the next climb starts with the press after it.
//  - Stored settings end the count: the climb in progress is dropped and the
//    finished ones are forgotten, as they were made with other odds. A new
//    climb starts with the next press made at +0 (the very next press when
//    the item stands at +0 already). A press made with settings other than
//    those the climb started with counts as such a change too.
//  - The status Reset forgets the finished climbs; the climb in progress
//    goes on, as its settings did not change.
//  - With a maximum of 0 there is nothing to climb and nothing is counted.
// Memory stays a handful of numbers however many presses are made.

#include "engine/odds.h"
#include "engine/state.h"

#include <cstdint>
#include <optional>

namespace korvex {

class TClimbTracker {
public:
    explicit TClimbTracker(const TEnchantState& state) : params_(TClimbParams::of(state)) {}

    // After every press: the level the press started from and the state
    // after it.
    void press(std::uint16_t level_before, const TEnchantState& after);
    // After the settings window stored its settings.
    void settings_stored(const TEnchantState& state);
    // After the status window's Reset.
    void reset();

    // The settings every figure below was made with.
    const TClimbParams& params() const { return params_; }
    // Presses of the climb in progress; empty while none is.
    std::optional<std::uint64_t> current() const { return current_; }

    struct TFinished {
        std::uint64_t count = 0;
        std::uint64_t last = 0;
        std::uint64_t shortest = 0;
        std::uint64_t longest = 0;
        double mean = 0;
    };
    const TFinished& finished() const { return finished_; }

private:
    TClimbParams params_;
    std::optional<std::uint64_t> current_;
    TFinished finished_;
};

} // namespace korvex
