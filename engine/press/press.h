#pragma once
// One press of Enchant: pick the outcome from the item's level, write its
// message, move the level and the counters.

#include "engine/log/log.h"
#include "engine/press/random.h"
#include "engine/press/state.h"

namespace korvex {

// Runs one press and returns the progress towards the maximum in percent
// (level * 100 / max, rounded half to even; 100 when the maximum is 0).
int enchant_press(TEnchantState& state, TLogSink& log, TRandom& random);

// The three outcomes; enchant_press picks one per press.
void enchant_safe(TEnchantState& state, TLogSink& log); // level below the safe level
void enchant_normal(TEnchantState& state, TLogSink& log, TRandom& random);
void enchant_max(TEnchantState& state, TLogSink& log); // level at or past the maximum

// The percentage enchant_press returns, for the state as it stands.
int progress_percent(const TEnchantState& state);

} // namespace korvex
