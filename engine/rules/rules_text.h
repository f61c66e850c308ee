#pragma once
// A rulebook as one short line a player can paste in a chat:
//
//   korvex-rules:1:<base64url>
//
// The version names the compact form under the base64url: a checksum of
// four bytes, then the rulebook's fields separated by ';' (after-destroy
// level, replacement price, protection, pity, the levels as comma-separated
// chances and price joined by '/', and the name last). The checksum lets a
// line cut short or mistyped in a chat be refused as damaged instead of read
// as other rules.

#include "engine/rules/rules_file.h"

#include <string>
#include <string_view>

namespace korvex {

inline constexpr std::string_view rules_text_prefix = "korvex-rules:";

// The shared line for `rules`, with no line break.
std::string rules_to_text(const TRulebook& rules);

// Reads a shared line; spaces and line breaks around it are ignored. A line
// that is damaged, of an unknown version, or holds an invalid rulebook is
// refused with the reason.
TRulesRead rules_from_text(std::string_view text);

} // namespace korvex
