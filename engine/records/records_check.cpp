#include "engine/records/records_check.h"

#include "engine/records/detection_power.h"
#include "engine/records/exact_multinomial.h"
#include "engine/records/failure_runs.h"
#include "engine/records/multiple_testing.h"

#include <algorithm>
#include <limits>

namespace korvex {

std::optional<double> stated_rate(const TClimbParams& rules, std::uint16_t level)
{
    if (level > rules.max)
        return std::nullopt;
    if (level == rules.max)
        return 0.0;
    if (level < rules.safe)
        return 1.0;
    return rules.rate / 100.0;
}

namespace {

// Holm's correction over the levels with tries, whose p-values are given
// in their order.
void adjust(TRecordsCheck& check, const std::vector<double>& p_values)
{
    check.tested = p_values.size();
    const std::vector<double> adjusted = holm_adjusted(p_values);
    auto next = adjusted.begin();
    for (TLevelCheck& level : check.levels)
        if (level.count.tries > 0)
            level.p_adjusted = *next++;
    check.p_value_adjusted =
        adjusted.empty() ? 1 : *std::min_element(adjusted.begin(), adjusted.end());
}

} // namespace

std::vector<double> stated_rates(const TRulebook& rules)
{
    std::vector<double> rates;
    rates.reserve(rules.levels.size() + 1);
    for (const TLevelRule& rule : rules.levels)
        rates.push_back(rule.success);
    rates.push_back(0); // at the maximum no press succeeds
    return rates;
}

TRecordsCheck check_records(const TClimbParams& rules, std::span<const TLevelCount> counts)
{
    std::vector<double> stated;
    for (std::uint16_t level = 0; level <= rules.max; ++level)
        stated.push_back(*stated_rate(rules, level));
    return check_records(stated, counts);
}

namespace {

// What a press at +level does under the rules, with protection applied and
// a drop at +0 read as the stay it is; at or past the maximum every press
// crystallizes the item.
struct Outcomes {
    double success = 0, stay = 0, drop = 0, destroy = 0;
};

Outcomes stated_outcomes(const TRulebook& rules, std::uint16_t level)
{
    Outcomes chances;
    if (level >= rules.levels.size())
        return chances;
    const TLevelRule& rule = rules.levels[level];
    chances = {rule.success, rule.stay, rule.down, rule.destroy};
    if (rules.protection.on && level >= rules.protection.from) {
        const double guarded = rule.destroy + crystallize_chance(rule);
        chances.destroy = 0;
        (rules.protection.becomes == TProtectedFailure::drops ? chances.drop : chances.stay) +=
            guarded;
    }
    if (level == 0) {
        chances.stay += chances.drop;
        chances.drop = 0;
    }
    return chances;
}

// The level's test over every outcome the player counted, with the failures
// counted by none of them as one more; none where that leaves success
// against failure alone, which the binomial test answers. An outcome the
// rules rule out and the player never saw is no outcome at all: two left
// over are the binomial case even where a column was kept.
std::optional<TMultinomialTest> outcome_test(const TRulebook& rules, const TLevelCount& count)
{
    const Outcomes chances = stated_outcomes(rules, count.level);
    std::vector<std::uint64_t> counted{count.successes};
    std::vector<double> stated{chances.success};
    std::uint64_t failures = count.tries - count.successes;
    double rest = 1 - chances.success;
    for (const auto& [kept, chance] : {std::pair{count.stays, chances.stay},
                                       std::pair{count.drops, chances.drop},
                                       std::pair{count.destructions, chances.destroy}}) {
        if (!kept)
            continue;
        counted.push_back(*kept);
        stated.push_back(chance);
        failures -= *kept;
        rest -= chance;
    }
    counted.push_back(failures);
    stated.push_back(std::max(0.0, rest));
    std::size_t outcomes = 0;
    for (std::size_t i = 0; i < counted.size(); ++i)
        outcomes += counted[i] > 0 || stated[i] > 0;
    if (outcomes <= 2)
        return std::nullopt;
    return multinomial_two_sided(counted, stated);
}

} // namespace

TPossibleOutcomes possible_outcomes(const TRulebook& rules)
{
    TPossibleOutcomes possible;
    for (std::size_t level = 0; level < rules.levels.size(); ++level) {
        const Outcomes chances = stated_outcomes(rules, static_cast<std::uint16_t>(level));
        possible.stays = possible.stays || chances.stay > 0;
        possible.drops = possible.drops || chances.drop > 0;
        possible.destructions = possible.destructions || chances.destroy > 0;
    }
    return possible;
}

TRecordsCheck check_records(const TRulebook& rules, std::span<const TLevelCount> counts)
{
    TRecordsCheck check = check_records(stated_rates(rules), counts);
    std::vector<double> p_values;
    for (TLevelCheck& level : check.levels) {
        if (level.count.tries == 0)
            continue;
        if (const auto test = outcome_test(rules, level.count)) {
            level.test = test->test;
            level.multinomial = true;
            level.exact = test->exact;
        }
        p_values.push_back(level.test.p_value);
    }
    adjust(check, p_values);
    return check;
}

TRecordsCheck check_records(std::span<const double> stated, std::span<const TLevelCount> counts)
{
    TRecordsCheck check;
    check.levels.reserve(counts.size());
    std::vector<double> p_values;
    for (const TLevelCount& count : counts) {
        TLevelCheck level;
        level.count = count;
        level.stated_rate =
            stated.empty() ? 0 : stated[std::min<std::size_t>(count.level, stated.size() - 1)];
        level.observed_rate = count.tries == 0 ? std::numeric_limits<double>::quiet_NaN()
                                               : static_cast<double>(count.successes) /
                                                     static_cast<double>(count.tries);
        level.test = binomial_exact_two_sided(count.tries, count.successes, level.stated_rate);
        level.interval = clopper_pearson(count.tries, count.successes);
        level.more_tries = more_tries_to_tell(level.stated_rate, count.tries);
        if (count.longest_failure_run)
            level.streak = chance_of_failure_run(count.tries, *count.longest_failure_run,
                                                 1 - level.stated_rate);
        if (count.tries > 0)
            p_values.push_back(level.test.p_value);
        check.levels.push_back(level);
    }
    adjust(check, p_values);
    return check;
}

} // namespace korvex
