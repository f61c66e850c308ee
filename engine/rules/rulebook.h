#pragma once
// A rulebook: what one press does at each level, as chances and a price.
// The settings' three rules (one rate above the safe level, a failure that
// crystallizes the item) are one rulebook among many.

#include "engine/odds/climb_odds.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korvex {

struct TLevelRule {
    double success = 0; // chance a press at this level raises the item one level
    double stay = 0;    // keeps it at this level
    double down = 0;    // drops it one level (at +0: stays)
    double destroy = 0; // destroys it: it comes back at TRulebook::after_destroy
    double price = 0;   // what one press at this level costs
    friend bool operator==(const TLevelRule&, const TLevelRule&) = default;
};                      // what is left, 1 - (success + stay + down + destroy), crystallizes it to +0

// What a failure that would destroy or crystallize the item becomes at a
// protected level (a drop at +0 keeps the item at +0, as a drop there
// always does).
enum class TProtectedFailure : std::uint8_t { stays, drops };

// Paying more per press from a level up, so that a failure there keeps the
// item (or drops it one level) instead of destroying or crystallizing it.
struct TProtection {
    bool on = false;
    std::uint16_t from = 0; // protects every level from this one up
    TProtectedFailure becomes = TProtectedFailure::stays;
    double price = 0; // paid on top of the level's price for each protected press
    friend bool operator==(const TProtection&, const TProtection&) = default;
};

// Pity counts the failures in a row (every outcome but a success adds one,
// a success sets it back to 0). `forced`: once `failures` have come in a
// row, the next press succeeds. `growing`: each failure in a row adds `step`
// to the chance of success, up to `cap`; the other outcomes shrink in
// proportion to make room. A level whose chance of success is already at or
// above the cap keeps it.
// The count runs across levels (a failure that drops the item or a
// destruction still counts, and the count goes on at the level it lands
// on), a protected failure counts as a failure, and a climb whose count is
// not known starts at 0. Pity comes first: at a protected level the shrunk
// chances of destruction and crystallization are what protection turns
// into a stay or a drop.
enum class TPityKind : std::uint8_t { none, forced, growing };
struct TPity {
    TPityKind kind = TPityKind::none;
    std::uint16_t failures = 0; // forced
    double step = 0;            // growing
    double cap = 1;             // growing
    friend bool operator==(const TPity&, const TPity&) = default;
};

struct TRulebook {
    std::vector<TLevelRule> levels;
    std::uint16_t after_destroy = 0;
    double destroy_price = 0; // replacing a destroyed item, paid on each destruction
    TProtection protection;
    TPity pity;
    std::string name; // as the player calls it; empty for the classic rules
    friend bool operator==(const TRulebook&, const TRulebook&) = default;
}; // the maximum is levels.size()

// Below the safe level a press always succeeds; from it up to the maximum
// it succeeds at the rate and crystallizes the item otherwise.
TRulebook classic_rules(const TClimbParams& params);

// What is wrong with the rulebook, naming the level and the field ("+3: the
// chance to stay is negative"); empty when it is valid.
std::string rules_error(const TRulebook& rules);

// The chance a press at +level crystallizes the item (what the four named
// chances leave), never below 0.
double crystallize_chance(const TLevelRule& rule);

} // namespace korvex
