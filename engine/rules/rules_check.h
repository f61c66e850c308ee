#pragma once
// One level's rule checked on its own, so a table can show each row's fault
// beside it while the rest of the rulebook is still being typed.

#include "engine/rules/rulebook.h"

#include <cstddef>
#include <string>

namespace korvex {

// What is wrong with the rule at +level, worded as rules_error words it
// ("+3: the chance to stay is negative"); empty when that level is valid.
std::string level_rules_error(const TRulebook& rules, std::size_t level);

} // namespace korvex
