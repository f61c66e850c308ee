#pragma once
// The rules every subcommand reads: --rate (percent), --safe and --max,
// each defaulting to the program's own settings; `prefix` reads another
// set ("b-" for race's B), which defaults to `fallback`.

#include "cli/arguments.h"
#include "engine/log/utf8_writer.h" // utf8(), for the engine's UTF-16 words
#include "engine/odds/plan_odds.h"

#include <string>

namespace korvex::cli {

TClimbParams read_rules(const TArguments& arguments, std::string_view prefix = "",
                        const TClimbParams& fallback = {});
// A plan from those rules, --target (1 to the maximum, default the maximum)
// and --from (default 0).
TClimbPlan read_plan(const TArguments& arguments, std::string_view prefix = "",
                     const TClimbPlan* fallback = nullptr);

// "67 %, safe +3, max +16"
std::string describe(const TClimbParams& rules);

} // namespace korvex::cli
