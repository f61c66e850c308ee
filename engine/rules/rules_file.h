#pragma once
// The rulebook file: a small JSON document a player can read and write by
// hand. One object, its "format" and "version" first:
//
//   {
//     "format": "korvex-rules",
//     "version": 1,
//     "name": "My game",
//     "after_destroy": 0,
//     "destroy_price": 0,
//     "protection": {"on": false, "from": 0, "becomes": "stays", "price": 0},
//     "pity": {"kind": "none", "failures": 0, "step": 0, "cap": 1},
//     "levels": [
//       {"success": 1, "stay": 0, "down": 0, "destroy": 0, "price": 10},
//       ...
//     ]
//   }
//
// "levels" is required, one entry per level from +0 up (the maximum is their
// number); every other field may be left out and takes the value shown
// above. An unknown field is a fault, so a misspelt one is never silently
// dropped. The writer writes every field, each double in the shortest form
// that reads back to the same value.

#include "engine/rules/rulebook.h"

#include <string>
#include <string_view>

namespace korvex {

inline constexpr std::string_view rules_file_format = "korvex-rules";
inline constexpr int rules_file_version = 1;

struct TRulesRead {
    TRulebook rules;
    // Empty when the text held a valid rulebook; otherwise the first fault,
    // by line and field: "line 12, levels[3].stay: not a number".
    std::string error;
};

// Reads a rulebook file's text (UTF-8). Anything but a valid rulebook of a
// version this program knows is refused with its fault.
TRulesRead read_rules_file(std::string_view text);

// The file's text for `rules`, ending in a newline. A value that is no finite
// number (which only an invalid rulebook holds) is written as null.
std::string write_rules_file(const TRulebook& rules);

} // namespace korvex
