#include "engine/press/state.h"

#include "engine/rules/rulebook.h"

namespace korvex {

void TEnchantState::reset_counters()
{
    record_level = 0;
    success_count = 0;
    fail_count = 0;
    total_count = 0;
    stay_count = 0;
    drop_count = 0;
    destroy_count = 0;
    forced_count = 0;
}

std::uint16_t max_in_force(const TEnchantState& state)
{
    // rules_error refuses rulebooks of more levels than a level can name.
    return state.rules ? static_cast<std::uint16_t>(state.rules->levels.size())
                       : state.max_enchant;
}

} // namespace korvex
