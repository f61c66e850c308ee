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
};                      // what is left, 1 - (success + stay + down + destroy), crystallizes it to +0

struct TRulebook {
    std::vector<TLevelRule> levels;
    std::uint16_t after_destroy = 0;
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
