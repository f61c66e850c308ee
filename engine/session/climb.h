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
//  - Under a rulebook the maximum is its number of levels, and a climb goes
//    on through stays, drops and destructions: only the maximum ends it.
// Every finished climb is kept too, for export: its presses, the
// crystallizations on the way (the failed presses that sent the item back
// to +0 by crystallizing it) and the item's name when it finished, in 24 bytes a climb.
// Memory otherwise stays a handful of numbers however many presses are made.

#include "engine/odds/odds.h"
#include "engine/press/state.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvex {

class TClimbTracker {
public:
    explicit TClimbTracker(const TEnchantState& state)
        : params_(TClimbParams::of(state)), rules_(state.rules), max_(max_in_force(state))
    {}

    // After every press: the level the press started from and the state
    // after it. Answers the length of the climb this press finished, if it
    // finished one.
    std::optional<std::uint64_t> press(std::uint16_t level_before, const TEnchantState& after);
    // After the settings window stored its settings.
    void settings_stored(const TEnchantState& state);
    // After the status window's Reset.
    void reset();

    // The settings every figure below was made with.
    const TClimbParams& params() const { return params_; }
    // The rulebook they were made under; null: the settings' rules.
    const std::shared_ptr<const TRulebook>& rules() const { return rules_; }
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

    // The finished climbs since the last Reset or stored settings, oldest
    // first, numbered from 1; all were made with params().
    struct TRecord {
        std::uint64_t number = 0;
        std::uint64_t presses = 0;
        std::uint64_t crystallizations = 0;
        std::u16string_view item; // valid until the next reset or stored settings
    };
    std::size_t recorded() const { return records_.size(); }
    TRecord record(std::size_t index) const;
    // How many times the finished climbs were forgotten: an index from
    // before means another climb after.
    std::uint64_t forgets() const { return forgets_; }

private:
    struct Kept {
        std::uint64_t presses;
        std::uint64_t crystallizations;
        std::uint32_t item; // into names_
    };
    void forget_finished();

    TClimbParams params_;
    std::shared_ptr<const TRulebook> rules_;
    std::uint16_t max_ = 0;
    // A rulebook's crystallizations so far, by the state's counters: under
    // one, +0 after a failure may also be a stay, a drop or a destruction.
    std::uint64_t crystallized_ = 0;
    std::optional<std::uint64_t> current_;
    std::uint64_t current_crystallizations_ = 0;
    TFinished finished_;
    std::vector<Kept> records_;
    // Each item name of records_ once; a deque, as growing it moves no name
    // a record's view looks at.
    std::deque<std::u16string> names_;
    std::uint64_t forgets_ = 0;
};

} // namespace korvex
