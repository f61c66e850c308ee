#include "engine/press/state.h"

namespace korvex {

void TEnchantState::reset_counters()
{
    record_level = 0;
    success_count = 0;
    fail_count = 0;
    total_count = 0;
}

} // namespace korvex
