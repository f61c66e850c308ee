#pragma once
// A plan written as the tests' tables write it: rate, safe level, maximum,
// then target (0: the maximum) and start.

#include "engine/odds/plan_odds.h"

#include <cstdint>

namespace korvex {

inline TClimbPlan plan(int rate, int safe, int max, int target = 0, int start = 0)
{
    return {{static_cast<std::uint8_t>(rate), static_cast<std::uint16_t>(safe),
             static_cast<std::uint16_t>(max)},
            static_cast<std::uint16_t>(target),
            static_cast<std::uint16_t>(start)};
}

} // namespace korvex
