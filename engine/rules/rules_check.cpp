#include "engine/rules/rules_check.h"

#include <string_view>

namespace korvex {

std::string level_rules_error(const TRulebook& rules, std::size_t level)
{
    if (level >= rules.levels.size())
        return {};
    // The rule alone as a rulebook of one level, whose fault rules_error
    // names "+0: ..."; renamed for its own level. Checking in place stays
    // O(1) a row for tables of thousands of levels.
    TRulebook probe;
    probe.levels.push_back(rules.levels[level]);
    std::string fault = rules_error(probe);
    constexpr std::string_view first = "+0";
    if (fault.compare(0, first.size(), first) == 0)
        fault.replace(1, first.size() - 1, std::to_string(level));
    return fault;
}

} // namespace korvex
