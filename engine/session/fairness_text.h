#pragma once
// The fairness figures in the words the odds window shows, so that the
// window only places them. UTF-8; numbers as plain decimals, percentages
// with a space before the sign as everywhere else.

#include "engine/session/fairness.h"

#include <string>

namespace korvex {

struct TFairnessWords {
    // "312 of 500 risky presses succeeded: 62.4 % against the rate's 67 %
    // (335 expected)."
    std::string presses;
    // "A session as lopsided as this comes 1 time in 12 with a fair draw."
    // Empty before the first risky press.
    std::string presses_odds;
    // How short the climbs were against fair ones, on average.
    std::string luck;
    // "Luck this far from the middle comes 3 times in 10 with a fair draw."
    std::string luck_odds;
    // Whether short and long climbs mix as a fair draw mixes them.
    std::string spread;

    // The same in a few words each, for figures beside their captions;
    // "–" where the sentence above is empty or there is nothing to tell.
    // "312 of 500 succeeded", "none yet".
    std::string successes;
    // "62.4 % against 67 %".
    std::string rates;
    // How often a fair draw does the same (how_often): "1 time in 12";
    // "never at this rate".
    std::string presses_often;
    // How many climbs finished and how lucky they were on average:
    // "12, luckier than 62 %", "12, unluckier than 85 %", "1, right in the
    // middle"; "none yet", "luck plays no part", "none can finish",
    // "nothing to climb" as the sentence says.
    std::string climbs;
    // "3 times in 10".
    std::string luck_often;
    // "1 time in 12", "needs 25 climbs (12 so far)".
    std::string spread_often;
};

TFairnessWords describe(const TSessionFairness& fairness);

// "nearly every time", "7 times in 10", "1 time in 7", "1 time in 12",
// "1 time in 3.2 × 10^12": how often a fair draw does at least this,
// from the chance and its natural logarithm (which carries chances too
// small for a double).
std::string how_often(double chance, double log_chance);

// A count with its thousands grouped ("47,518,157"), as every count of the
// program is written.
std::string counted(std::uint64_t count);

} // namespace korvex
