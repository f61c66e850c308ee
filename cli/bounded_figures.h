#pragma once
// Figures under a rulebook that may be known only within bounds (a walk
// that ran out of work before its tail settled): in JSON the figure's key
// holds it where exact and null otherwise, with <key>_low and <key>_high
// beside it; in words "at least" or "from ... to".

#include "cli/json_writer.h"
#include "engine/rules/rules_plan_odds.h"

#include <string>

namespace korvex::cli {

// The presses that `chance` of all climbs are done within: exact where the
// walk knows it, else at least the presses walked (and no upper bound).
TBounded presses_bounds(const TRulesOdds& odds, double chance);

void bounded_field(TJsonWriter& json, std::string_view key, const TBounded& figure);

// `shown` writes one value: "764", "at least 5,000" or "from 12 % to 15 %".
std::string bounded_words(const TBounded& figure, std::string (*shown)(double));

} // namespace korvex::cli
