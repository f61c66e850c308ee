/*
 * Reads a player's records and sets each level's successes against the stated odds. run_check
 * settles the rules first, since the highest level allowed comes from them, then parses the CSV,
 * refuses levels above the maximum and hands the counts to check_records. The one TRecordsCheck
 * that comes back goes to write_words or write_json, which only present it: the p-values and the
 * verdict are the same in both.
 */
#include "cli/commands.h"
#include "cli/input_file.h"
#include "cli/json_writer.h"
#include "cli/rules_options.h"
#include "engine/odds/odds_text.h"
#include "engine/records/records_csv.h"
#include "engine/records/records_text.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

namespace korvex::cli {
namespace {

std::string percent(double chance) { return utf8(format_percent(chance)); }

std::string p_words(double p_value)
{
    // Two significant digits fit easily in 32 characters: 0.04321 becomes "0.043" and 0.00001234
    // becomes "1.2e-05".
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.2g", p_value);
    return text.data();
}

// "1 time in 9": how rarely a fair game gives a record at least this far
// off the stated rate.
std::string how_rare(double p_value)
{
    // At 0 the division below would give infinity.
    if (p_value <= 0)
        return "never";
    // Without this case 0.7 would give 1 / 0.7 = 1.43, rounded to 1, and read "1 time in 1".
    if (p_value >= 0.5)
        return "more often than not";
    // A p-value of 0.11 gives 9.09, which rounds to 9.
    return std::string("1 time in ") + utf8(format_presses(std::round(1 / p_value)));
}

void write_words(const TRecordsCheck& check, std::ostream& out)
{
    for (const TLevelCheck& level : check.levels) {
        const TLevelCount& count = level.count;
        out << "at +" << count.level << ": " << count.successes << " of " << count.tries
            << ", stated " << rate_words(level.stated_rate);
        // With no tries there is no record to judge. The line is ended here because the continue
        // skips the line end at the bottom of the loop.
        if (count.tries == 0) {
            out << ": no tries yet\n";
            continue;
        }
        // A level tested over every outcome has that test's words; the
        // others, success against failure.
        if (level.multinomial)
            out << ": " << outcomes_words(level);
        else if (level.observed_rate == level.stated_rate)
            out << ": right on the stated rate";
        else
            out << ": a fair game gives a record this far off " << how_rare(level.test.p_value);
        out << "; the true rate is between " << percent(level.interval.low) << " and "
            << percent(level.interval.high) << " (95 % sure)";
        // The run is dereferenced without a check of its own, so streak may be set only where
        // longest_failure_run was counted.
        if (level.streak)
            out << "; " << *count.longest_failure_run << " failures in a row in " << count.tries
                << " tries comes " << how_rare(level.streak->p_value) << " in a fair game";
        if (level.more_tries) {
            // The rate to tell apart is 5 points lower but never below 0: a stated 0.67 gives
            // 0.62, a stated 0.03 gives 0 and not -0.02.
            const std::string lower = rate_words(std::max(0.0, level.stated_rate - 0.05));
            if (*level.more_tries > 0)
                out << "; to tell " << lower << " from it would take about "
                    << utf8(format_presses(*level.more_tries)) << " more tries";
            else
                out << "; enough tries to tell " << lower << " from it";
        }
        out << "\n";
    }
    out << "after looking at " << check.tested << (check.tested == 1 ? " level" : " levels");
    if (!check.looks_unfair()) {
        out << " that's nothing unusual (smallest adjusted p-value "
            << p_words(check.p_value_adjusted) << ")\n";
        return;
    }
    out << " the records still don't fit the stated odds at";
    // Names the levels that fall below the threshold after correction, not by their raw p-values;
    // levels without tries are passed over as they were above.
    for (const TLevelCheck& level : check.levels)
        if (level.count.tries > 0 && level.p_adjusted < TRecordsCheck::significance_level)
            out << " +" << level.count.level;
    out << " (smallest adjusted p-value " << p_words(check.p_value_adjusted) << ")\n";
}

void write_json(const TSideRules& rules, const TRecordsCheck& check, std::ostream& out)
{
    TJsonWriter json;
    json.begin_object();
    // The three rules have no file or name, so their own numbers identify them; max is written for
    // both kinds.
    if (rules.rulebook)
        json.field("rules", rules.file).field("name", rules.rulebook->name);
    else
        json.field("rate", std::uint64_t{rules.params.rate})
            .field("safe", std::uint64_t{rules.params.safe});
    json.field("max", std::uint64_t{rules.max()})
        .key("levels")
        .begin_array();
    // Unlike the words, a level without tries gets its full object here, and any figure that isn't
    // finite comes out as null.
    for (const TLevelCheck& level : check.levels) {
        json.begin_object()
            .field("level", std::uint64_t{level.count.level})
            .field("tries", level.count.tries)
            .field("successes", level.count.successes)
            .field("stated_rate", level.stated_rate)
            .field("observed_rate", level.observed_rate)
            .field("p_value", level.test.p_value)
            .field("log_p_value", level.test.log_p)
            .field("p_value_adjusted", level.p_adjusted)
            .field("interval_low", level.interval.low)
            .field("interval_high", level.interval.high)
            .field("more_tries", level.more_tries);
        if (level.streak) {
            json.field("longest_failure_run", *level.count.longest_failure_run)
                .field("streak_p_value", level.streak->p_value);
        }
        // An outcome that wasn't counted gets no key at all, so a reader can tell it from a count
        // of 0.
        for (const auto& [name, kept] : {std::pair{"stays", level.count.stays},
                                         std::pair{"drops", level.count.drops},
                                         std::pair{"destructions", level.count.destructions}})
            if (kept)
                json.field(name, *kept);
        json.field("test", std::string(level.multinomial ? "multinomial" : "binomial"))
            .field("exact", level.exact);
        json.end_object();
    }
    json.end_array()
        .field("levels_tested", std::uint64_t{check.tested})
        .field("p_value_adjusted", check.p_value_adjusted)
        .field("significance_level", TRecordsCheck::significance_level)
        .field("looks_unfair", check.looks_unfair());
    out << json.end_object().text();
}

} // namespace

int run_check(std::span<const std::string_view> words, std::ostream& out)
{
    const TArguments arguments(words, {"rate", "safe", "max", "rules"});
    if (arguments.operands().size() != 1)
        throw TUsageError("check takes one records file (or - for standard input)");
    const TSideRules rules = read_side_rules(arguments);
    const std::string& path = arguments.operands().front();
    const TRecordsCsv csv = read_records_csv(read_input(path, true));
    // A parse error becomes a TUsageError with the path in front, so main reports it as bad input.
    if (csv.error)
        throw TUsageError(path + ": " + csv.error->text());
    // csv.lines runs parallel to csv.counts, so lines[i] is where the i-th count was read and the
    // message can point there. A level equal to the maximum is accepted.
    for (std::size_t i = 0; i < csv.counts.size(); ++i)
        if (csv.counts[i].level > rules.max())
            throw TUsageError(
                path + ": " +
                TRecordsCsvError{csv.lines[i], 1,
                                 std::string("level +") + std::to_string(csv.counts[i].level) +
                                     " is above the maximum +" + std::to_string(rules.max())}
                    .text());
    // The three rules are a rulebook too: a stay counted under them is one
    // they never give.
    const TRecordsCheck check = check_records(rules.as_rulebook(), csv.counts);
    if (arguments.flag("json"))
        write_json(rules, check, out);
    else
        write_words(check, out);
    // Records that look unfair still give status 0: the verdict is in the output, and the status
    // only says that the check ran.
    return 0;
}

} // namespace korvex::cli
