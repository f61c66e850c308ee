#include "engine/records/records_check.h"

#include "engine/records/detection_power.h"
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

TRecordsCheck check_records(const TClimbParams& rules, std::span<const TLevelCount> counts)
{
    std::vector<double> stated;
    for (std::uint16_t level = 0; level <= rules.max; ++level)
        stated.push_back(*stated_rate(rules, level));
    return check_records(stated, counts);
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
    check.tested = p_values.size();
    const std::vector<double> adjusted = holm_adjusted(p_values);
    auto next = adjusted.begin();
    for (TLevelCheck& level : check.levels)
        if (level.count.tries > 0)
            level.p_adjusted = *next++;
    if (!adjusted.empty())
        check.p_value_adjusted = *std::min_element(adjusted.begin(), adjusted.end());
    return check;
}

} // namespace korvex
