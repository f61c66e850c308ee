#pragma once
// One press under a rulebook: the outcome drawn from the table at the
// item's level, with the rulebook's protection and pity.

#include "engine/log/log.h"
#include "engine/press/random.h"
#include "engine/press/state.h"

namespace korvex {

// The number of equally likely draws a rulebook's press reads its chances
// from: the draw d stands for d / rulebook_draws, in [0, 1), and falls in
// the chances laid end to end in the order success, stay, drop, destroy,
// crystallize.
inline constexpr std::uint32_t rulebook_draws = 0xFFFF'FFFFu;

// A press with state.rules in force, from below its maximum: at most one
// draw, none where the outcome is certain. Moves the level and the counters
// and writes the press's lines; total_count is the caller's.
void enchant_by_rules(TEnchantState& state, TLogSink& log, TRandom& random);

} // namespace korvex
