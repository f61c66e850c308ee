/*
 * Turns the figures of a records check into the sentences a player reads. describe_records walks
 * the levels once, builds each level's lines through the helpers above it, and gathers the levels
 * that stand out for the closing sentence. Chances travel as logarithms until often() words them,
 * so very small ones survive. The tests themselves come ready in the check, except the one-sided
 * tail, which verdict() works out for itself.
 */
#include "engine/records/records_text.h"

#include "engine/log/utf8_writer.h"
#include "engine/records/detection_power.h"
#include "engine/odds/odds_text.h"
#include "engine/session/fairness_text.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

namespace korvex {
namespace {

std::string percent(double chance) { return utf8(format_percent(chance)); }

// How often a fair game does at least this, from the chance's logarithm.
std::string often(double log_chance)
{
    // A logarithm of minus infinity is a chance of exactly zero and gets a word of its own.
    if (std::isinf(log_chance) && log_chance < 0)
        return "never";
    // Both forms are passed on because exp() underflows to 0 below about -745, where the logarithm
    // still tells how rare the record is.
    return how_often(std::exp(log_chance), log_chance);
}

std::string verdict(const TLevelCheck& level)
{
    const TLevelCount& count = level.count;
    // This comes first so that a level without tries is not judged on its observed rate.
    if (count.tries == 0)
        return "no tries yet";
    // Only an exact tie counts as right on the rate; any other difference picks a side and is
    // given that side's tail.
    if (level.observed_rate == level.stated_rate)
        return "right on the stated rate";
    const double p = level.stated_rate;
    const bool poor = level.observed_rate < p;
    const double log_chance = poor ? binomial_log_lower_tail(count.tries, count.successes, p)
                                   : binomial_log_upper_tail(count.tries, count.successes, p);
    const char* record = poor ? "a record this poor" : "a record this good";
    // Handled here rather than in often() because the word order differs: "never gives a record",
    // not "gives a record never".
    if (std::isinf(log_chance))
        return std::string("a fair game never gives ") + record;
    return std::string("a fair game gives ") + record + ' ' + often(log_chance);
}

std::string power(const TLevelCheck& level)
{
    if (!level.more_tries)
        return {};
    // The clamp keeps a stated rate smaller than detection_shift from being written as a negative
    // percentage.
    const std::string lower = rate_words(std::max(0.0, level.stated_rate - detection_shift));
    const std::string stated = rate_words(level.stated_rate);
    // Must precede the cast below, since converting a negative double to an unsigned integer is
    // undefined.
    if (*level.more_tries <= 0)
        return "enough tries to tell " + lower + " from " + stated;
    return "about " + counted(static_cast<std::uint64_t>(std::ceil(*level.more_tries))) +
           " more tries would tell " + lower + " from " + stated;
}

} // namespace

std::string outcomes_words(const TLevelCheck& level)
{
    if (!level.multinomial)
        return {};
    const TLevelCount& count = level.count;
    std::vector<std::string> kinds;
    // The test asks whether a count was given, not whether it is above zero, so a given 0 is
    // listed as "0 drops". With 6, 1 and 2 the list reads "6 stays, 1 drop and 2 destructions".
    for (const auto& [kept, one, many] :
         {std::tuple{count.stays, "stay", "stays"}, std::tuple{count.drops, "drop", "drops"},
          std::tuple{count.destructions, "destruction", "destructions"}})
        if (kept)
            kinds.push_back(counted(*kept) + ' ' + (*kept == 1 ? one : many));
    std::string listed;
    for (std::size_t i = 0; i < kinds.size(); ++i)
        listed += (i == 0 ? "" : i + 1 == kinds.size() ? " and " : ", ") + kinds[i];
    const std::string head = "with " + listed + " counted, a fair game ";
    if (std::isinf(level.test.log_p) && level.test.log_p < 0)
        return head + "never gives outcomes like these";
    return head + "gives outcomes this far off " + (level.exact ? "" : "about ") +
           often(level.test.log_p);
}

std::string rate_words(double rate)
{
    const double whole = std::round(rate * 100);
    // The tolerance absorbs binary rounding: 0.29 * 100 comes out just under 29 and must still
    // read "29 %".
    if (std::fabs(rate * 100 - whole) < 1e-9)
        return std::to_string(static_cast<int>(whole)) + " %";
    return percent(rate);
}

TRecordsWords describe_records(const TRecordsCheck& check)
{
    TRecordsWords words;
    words.looks_unfair = check.looks_unfair();
    std::string standing_out;
    for (const TLevelCheck& level : check.levels) {
        const TLevelCount& count = level.count;
        TLevelWords line;
        line.level = count.level;
        line.record = "at +" + std::to_string(count.level) + ": " + counted(count.successes) +
                      " of " + counted(count.tries) + ", stated " + rate_words(level.stated_rate);
        line.verdict = verdict(level);
        // Without tries these fields keep their defaults, so the level has empty texts and cannot
        // stand out.
        if (count.tries > 0) {
            line.interval = "the true rate is between " + percent(level.interval.low) + " and " +
                            percent(level.interval.high) + " (95 % sure)";
            line.power = power(level);
            line.outcomes = outcomes_words(level);
            line.stands_out = level.p_adjusted < TRecordsCheck::significance_level;
        }
        // Reads the run's length unchecked, so a level with a streak must also have
        // longest_failure_run in its count.
        if (level.streak)
            line.streak = counted(*count.longest_failure_run) +
                          (*count.longest_failure_run == 1 ? " failure" : " failures") +
                          " in a row: a fair game has a run this long " +
                          often(level.streak->log_p);
        // The first entry brings its own leading space, giving " +12, +14", which follows straight
        // after "at" in the closing sentence.
        if (line.stands_out)
            standing_out += (standing_out.empty() ? " +" : ", +") + std::to_string(count.level);
        words.levels.push_back(std::move(line));
    }
    if (check.tested == 0)
        words.overall = "no tries to check yet";
    else {
        words.overall = "after looking at " + counted(check.tested) +
                        (check.tested == 1 ? " level " : " levels ");
        // The choice rests on looks_unfair() while the list was gathered from p_adjusted, so the
        // two must agree or the sentence ends with no level named.
        words.overall += check.looks_unfair()
                             ? "the records still don't fit the stated odds at" + standing_out
                             : "that's nothing unusual";
    }
    return words;
}

} // namespace korvex
