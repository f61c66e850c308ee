#pragma once
// Rulebooks to start from: the settings' own rules, and a few shapes the
// games players bring tend to take. Plain data; each is valid.

#include "engine/rules/rulebook.h"

#include <string>
#include <vector>

namespace korvex {

struct TRulesPreset {
    std::string title; // as the rules window lists it
    TRulebook rules;
};

// The settings' rules first (classic_rules of `settings`), then the others
// in a fixed order.
std::vector<TRulesPreset> rules_presets(const TClimbParams& settings);

} // namespace korvex
