#pragma once
// The rules every subcommand reads: --rate (percent), --safe and --max,
// each defaulting to the program's own settings, or a rulebook file in
// their place (--rules FILE); `prefix` reads another set ("b-" for race's
// B), which defaults to `fallback`.

#include "cli/arguments.h"
#include "engine/log/utf8_writer.h" // utf8(), for the engine's UTF-16 words
#include "engine/odds/plan_odds.h"
#include "engine/rules/rulebook.h"

#include <memory>
#include <string>

namespace korvex::cli {

TClimbParams read_rules(const TArguments& arguments, std::string_view prefix = "",
                        const TClimbParams& fallback = {});
// "67 %, safe +3, max +16"
std::string describe(const TClimbParams& rules);

// One side's rules: a rulebook read from --rules FILE, or the three rules.
struct TSideRules {
    TClimbParams params;                       // where there is no rulebook
    std::shared_ptr<const TRulebook> rulebook; // null: the three rules
    std::string file;                          // the rulebook's file as given

    std::uint16_t max() const;
    // The rulebook in force: the file's, or the one the three rules make.
    TRulebook as_rulebook() const;
};

struct TSidePlan {
    TSideRules rules;
    std::uint16_t start = 0;
    std::uint16_t target = 0; // resolved: the maximum where not given
};

// --rules FILE (or --b-rules for prefix "b-"), read with every fault of the
// file as bad input, or else the three rules as read_rules reads them. A
// rulebook together with any of the same side's three rules is bad input.
// Where the side gives none of its own, it takes `fallback`'s.
TSideRules read_side_rules(const TArguments& arguments, std::string_view prefix = "",
                           const TSideRules* fallback = nullptr);
// The same with --target (1 to the maximum, default the maximum or, where
// the side has no rules of its own, the other's target) and --from
// (default 0, or the other's).
TSidePlan read_side_plan(const TArguments& arguments, std::string_view prefix = "",
                         const TSidePlan* fallback = nullptr);

// "the rulebook \"My game\" (rules.json, max +10)" or describe(params).
std::string describe(const TSideRules& rules);

} // namespace korvex::cli
