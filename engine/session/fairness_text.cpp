/*
 * Puts the figures of a TSessionFairness into words: short ones for cells and full sentences
 * beside them. describe words the presses first, then goes through the cases where climbs can't be
 * judged or luck has no part, returning at the first that fits, and only then words the luck and
 * the spread of the climbs. The helpers round for reading, but keep a rounded figure from claiming
 * a certainty that the exact one doesn't have.
 */
#include "engine/session/fairness_text.h"

#include "engine/rules/rulebook.h"

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <numbers>

namespace korvex {
namespace {

// `format` must take exactly one double. Text past 63 characters would be cut off, not overflow
// the buffer.
std::string printed(const char* format, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// The leading digits of `number` in groups of three ("47,518,157",
// "1,234.5"), as every count of the program is written.
std::string grouped(std::string number)
{
    // Counting stops at the first character that isn't a digit, so decimals are left ungrouped,
    // and a leading minus sign would leave the whole number so.
    std::size_t digits = 0;
    while (digits < number.size() && number[digits] >= '0' && number[digits] <= '9')
        ++digits;
    // Works from the right, so the positions still to come don't shift: "1234567" gets a comma at
    // 4, then at 1.
    for (std::size_t at = digits; at > 3; at -= 3)
        number.insert(at - 3, 1, ',');
    return number;
}

// "335", "33.5"; whole from ten million on, where a tenth says nothing.
std::string amount(double value)
{
    if (value >= 1e7 || value == std::floor(value))
        return grouped(printed("%.0f", value));
    return grouped(printed("%.1f", value));
}

// A share as a whole percentage that never claims 0 or 100 wrongly.
std::string share_words(double share)
{
    // 0.996 rounds to 100 and becomes "over 99 %", and 0.004 rounds to 0 and becomes "under 1 %";
    // a share of exactly 0 or 1 is printed as it is.
    const double percent = std::round(share * 100);
    if (percent >= 100 && share < 1)
        return "over 99 %";
    if (percent <= 0 && share > 0)
        return "under 1 %";
    return printed("%.0f %%", percent);
}

// The observed rate to a tenth of a percent, never rounded to 0 or 100
// when it is neither.
std::string observed_words(double observed, std::uint64_t successes, std::uint64_t risky)
{
    // The counts tell a true 0 or 100 from a rounded one. One success in 3,000 is 0.03 % and reads
    // "under 0.1 %"; 2,999 in 3,000 reads "over 99.9 %".
    if (successes > 0 && observed < 0.0005)
        return "under 0.1 %";
    if (successes < risky && observed >= 0.9995)
        return "over 99.9 %";
    return printed("%.1f %%", observed * 100);
}

std::string times(std::uint64_t count, const char* one, const char* many)
{
    return counted(count) + ' ' + (count == 1 ? one : many);
}

} // namespace

std::string counted(std::uint64_t count) { return grouped(std::to_string(count)); }

// Takes the chance both plain and as a natural logarithm, since a tiny chance can underflow to 0
// while its logarithm still gives its size.
std::string how_often(double chance, double log_chance)
{
    // This bound also keeps "10 times in 10" from appearing: 0.949 rounds to 9 tenths. At the
    // other end 0.25 rounds up to 3.
    if (chance >= 0.95)
        return "nearly every time";
    if (std::isinf(log_chance))
        return "1 time in more than 10^308"; // past even the logarithms' reach
    // Tenths from 3 in 10 up; below, "1 time in 7" says more than "1 in 10".
    if (chance >= 0.25)
        return std::to_string(std::lround(chance * 10)) + " times in 10";
    // A chance of 0.15 gives 6.67, hence "1 time in 7". If exp overflows to infinity, the
    // comparison below fails and the power of ten is worked out from the logarithm instead.
    const double odds = std::round(std::exp(-log_chance));
    if (odds < 1e7)
        return "1 time in " + grouped(printed("%.0f", odds));
    // A log_chance of -25 is 10.857 in powers of ten: exponent 10 and mantissa 7.2, so "1 time in
    // 7.2 × 10^10".
    const double log10_odds = -log_chance / std::numbers::ln10;
    double exponent = std::floor(log10_odds);
    double mantissa = std::round(std::pow(10.0, log10_odds - exponent) * 10) / 10;
    // Rounding to a tenth can lift 9.97 to 10, which has to be written as 1.0 with the next
    // exponent.
    if (mantissa >= 10) {
        mantissa = 1;
        exponent += 1;
    }
    return "1 time in " + printed("%.1f", mantissa) + " × 10^" + printed("%.0f", exponent);
}

namespace {

// The risky presses' sentence and how often a session as lopsided comes,
// read against `against` ("the rate's 67 %"); `where` the rules they ran
// under ("at this rate").
void presses_words(TFairnessWords& words, const TSessionFairness::TPresses& p,
                   const std::string& against, const std::string& where)
{
    words.presses = counted(p.successes) + " of " + times(p.risky, "risky press", "risky presses") +
                    " succeeded: " + observed_words(p.observed, p.successes, p.risky) +
                    " against " + against + " (" + amount(p.expected) + " expected).";
    // A p_value of 0 may be mere underflow; only together with an infinite logarithm does it mean
    // that the session can't happen.
    const bool impossible = p.test.p_value == 0 && std::isinf(p.test.log_p);
    words.presses_often = impossible ? "never " + where : how_often(p.test.p_value, p.test.log_p);
    words.presses_odds =
        impossible ? "A session like this cannot happen with a fair draw " + where + "."
                   : "A session as lopsided as this comes " + words.presses_often +
                         " with a fair draw.";
}

} // namespace

TFairnessWords describe(const TSessionFairness& fairness)
{
    TFairnessWords words;
    // The dash stays in those of these fields that no later branch fills, as after an early
    // return.
    words.rates = words.presses_often = words.climbs = words.luck_often = words.spread_often = "–";
    const TClimbParams& params = fairness.params();
    const auto p = fairness.presses();

    words.successes = p.risky == 0 ? "none yet"
                                   : counted(p.successes) + " of " +
                                         counted(p.risky) + " succeeded";
    const bool rulebook = fairness.rules() != nullptr;
    // A rulebook's risky presses each have their level's chance: the figure
    // they are read against is the mean of those, to a tenth of a percent.
    const std::string rate =
        rulebook ? printed("%.1f", p.rate * 100) : std::to_string(params.rate);
    if (p.risky > 0)
        words.rates = observed_words(p.observed, p.successes, p.risky) + " against " + rate + " %";
    if (rulebook && p.risky == 0)
        words.presses = "No risky press yet.";
    if (rulebook && p.risky > 0) {
        presses_words(words, p,
                      "the rulebook's " + rate + " % on average, each level at its own rate",
                      "under this rulebook");
    }
    // Comes after the wording of the presses on purpose: under a pity rule the presses are still
    // judged, and only the climbs are not.
    if (rulebook && fairness.rules()->pity.kind != TPityKind::none) {
        words.luck = "Climbs under a pity rule are not judged: their odds hang on the failures "
                     "in a row each starts with.";
        words.climbs = "not judged under a pity rule";
        return words;
    }
    if (!rulebook) {
        if (p.risky == 0) {
            words.presses = "No risky press yet.";
        } else if (params.rate == 0 && p.successes == 0) {
            // A success at rate 0 matches neither this branch nor the next. It goes on to
            // presses_words, which has a wording for impossible sessions.
            words.presses =
                "At rate 0 every risky press fails: 0 of " + counted(p.risky) + " succeeded.";
        } else if (params.rate >= 100 && p.successes == p.risky) {
            words.presses = "At rate 100 every risky press succeeds: " + counted(p.successes) +
                            " of " + counted(p.risky) + " did.";
        } else {
            presses_words(words, p, "the rate's " + std::to_string(params.rate) + " %",
                          "at this rate");
        }
    }

    const auto c = fairness.climbs();
    // Without pity a rulebook's climb can't finish where a level never
    // succeeds, and is one number of presses where every level always does.
    std::uint64_t max = params.max;
    // Rate 0 bars the way only if some level below the maximum is risky. With safe at or above the
    // maximum no press of a climb is drawn, and `certain` holds instead.
    bool unreachable = params.rate == 0 && params.safe < params.max;
    bool certain = params.rate >= 100 || params.safe >= params.max;
    if (rulebook) {
        const std::vector<TLevelRule>& levels = fairness.rules()->levels;
        max = levels.size();
        // Written as a negation so that a NaN chance counts as never succeeding too.
        unreachable = std::any_of(levels.begin(), levels.end(),
                                  [](const TLevelRule& level) { return !(level.success > 0); });
        certain = std::all_of(levels.begin(), levels.end(),
                              [](const TLevelRule& level) { return level.success >= 1; });
    }
    // Has to come before the check of `certain`, which also holds here: all_of is true for an
    // empty list, and any safe level is at least 0. The text would then speak of climbs of exactly
    // 0 presses.
    if (max == 0) {
        words.luck = "With a maximum of +0 there is nothing to climb.";
        words.climbs = "nothing to climb";
        return words;
    }
    if (unreachable) {
        words.luck = rulebook ? "Under this rulebook no climb can reach the maximum."
                              : "At rate 0 no climb can reach the maximum.";
        words.climbs = "none can finish";
        return words;
    }
    if (certain) {
        words.luck = "Every climb takes exactly " + counted(max) +
                     (rulebook ? " presses under this rulebook" : " presses at these settings") +
                     ": luck plays no part.";
        words.climbs = "luck plays no part";
        return words;
    }
    // Without this the default mean of 0.5 would be worded as a climb right in the middle.
    if (c.count == 0) {
        words.luck = "No finished climb yet.";
        words.climbs = "none yet";
        return words;
    }

    const std::string whose = c.count == 1
                                  ? "Your climb was"
                                  : "Your " + counted(c.count) + " climbs were on average";
    // "shorter than 50 %" would read as luck where there was none to speak of.
    const std::string count = counted(c.count) + ", ";
    // A mean of 0.496 rounds to 50 and counts as the middle, while 0.48 goes on to the next
    // branch.
    if (std::round(c.mean_percentile * 100) == 50) {
        words.luck = whose + " right in the middle of fair climbs.";
        words.climbs = count + "right in the middle";
    } else if (c.mean_percentile < 0.5) {
        // The mean is the share of fair climbs that were shorter, so it is turned round here: 0.3
        // reads "shorter than 70 %".
        const std::string share = share_words(1 - c.mean_percentile);
        words.luck = whose + " shorter than " + share + " of fair climbs: luck on your side.";
        words.climbs = count + "luckier than " + share;
    } else if (c.mean_percentile > 0.5) {
        const std::string share = share_words(c.mean_percentile);
        words.luck = whose + " longer than " + share + " of fair climbs: luck against you.";
        words.climbs = count + "unluckier than " + share;
    }
    words.luck_often = how_often(c.luck.p_value, c.luck.log_p);
    words.luck_odds =
        "Luck this far from the middle comes " + words.luck_often + " with a fair draw.";

    // climbs() leaves spread_bins at 0 below climbs_for_spread, the same constant this text
    // quotes, so the two can't disagree.
    if (c.spread_bins == 0) {
        const std::string needed = std::to_string(TSessionFairness::climbs_for_spread);
        words.spread = "Too few climbs yet to judge how short and long ones mix (" +
                       counted(c.count) + " of " + needed + ").";
        words.spread_often = "needs " + needed + " climbs (" + counted(c.count) + " so far)";
    } else {
        words.spread_often = how_often(c.spread.p_value, c.spread.log_p);
        words.spread = "Short and long climbs mixed as unevenly as this come " +
                       words.spread_often + " with a fair draw.";
    }
    return words;
}

} // namespace korvex
