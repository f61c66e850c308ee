#pragma once
// One press under a rulebook: the outcome drawn from the table at the
// item's level, with the rulebook's protection and pity.

#include "engine/log/log.h"
#include "engine/press/random.h"
#include "engine/press/state.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace korvex {

struct TRulebook;

// The number of equally likely draws a rulebook's press reads its chances
// from: the draw d stands for d / rulebook_draws, in [0, 1), and falls in
// the chances laid end to end in the order success, stay, drop, destroy,
// crystallize.
inline constexpr std::uint32_t rulebook_draws = 0xFFFF'FFFFu;

// The chance that a press at `level` (below the maximum) succeeds after
// `failures_in_row` failures: 1 where it is certain or pity forces it.
double rulebook_success_chance(const TRulebook& rules, std::uint16_t level,
                               std::uint32_t failures_in_row);

// A rulebook laid out for its presses: each level's edges of the chances
// as counts of draws, and what each kind of failure does there once
// protection and the floor at +0 have had their say. A press then compares
// whole numbers and reads a row, where working the chances out again would
// cost it more than the rest of the press.
struct TRulesPress {
    struct Failure {
        TPressLine::Kind kind;
        std::uint16_t to; // the level it leaves the item at
        // what it adds to the counters of stays, drops and destructions
        std::uint8_t stays, drops, destroys;
    };
    // The chances at one level after some failures in a row. A draw below
    // edge[0] succeeds; past it, a draw below edge[1] stays, below edge[2]
    // drops, below edge[3] destroys, and the rest crystallize: the order of
    // the chances laid end to end.
    struct Row {
        std::array<std::uint32_t, 4> edge{};
        bool drawless = false; // a grown chance of 1 succeeds without a draw
    };
    struct Level {
        std::uint32_t first = 0; // its row after no failure in a row
        std::uint32_t rows = 1;  // after 0 .. rows-1 failures in a row
        bool last_holds = true;  // the last row also stands for more failures
        bool certain = false;    // succeeds without a draw, whatever came before
        std::array<Failure, 4> failure{}; // stay, drop, destroy, crystallize
    };
    // What it was laid out from, kept alive so that no other rulebook can
    // take its address while the cache is compared by it.
    std::shared_ptr<const TRulebook> rules;
    std::vector<Level> levels;
    std::vector<Row> rows;
    std::uint64_t forced_after = UINT64_MAX; // failures in a row that force a success

    explicit TRulesPress(std::shared_ptr<const TRulebook> from);
};

// A press with state.rules in force, from below its maximum: at most one
// draw, none where the outcome is certain. Moves the level and the counters
// and writes the press's lines; total_count is the caller's.
void enchant_by_rules(TEnchantState& state, TLogSink& log, TRandom& random);

} // namespace korvex
