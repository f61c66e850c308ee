#include "engine/rules/rules_check.h"

namespace korvex {

std::string level_rules_error(const TRulebook& rules, std::size_t level)
{
    if (level >= rules.levels.size())
        return {};
    // Levels below it left empty (always valid), so rules_error's first
    // fault is this level's and names it by its own number.
    TRulebook probe;
    probe.levels.resize(level + 1);
    probe.levels[level] = rules.levels[level];
    return rules_error(probe);
}

} // namespace korvex
