#pragma once
// Number <-> text conversions shared by the messages and the settings fields.
// Numbers are shown as plain decimals: no sign, no leading zeros, no grouping.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvex {

// Appends the decimal form of `value` to `out`.
void append_decimal(std::u16string& out, std::uint64_t value);

std::u16string decimal(std::uint64_t value);

// Reads a field's text as a non-negative 32-bit signed number. Only ASCII
// digits count; empty text, any other character (a sign included) or a value
// past 2147483647 reads as nothing, so no caller ever has to guess.
std::optional<std::int32_t> read_decimal(std::u16string_view text);

// UTF-8 text (a rulebook's name) as UTF-16, each malformed byte read as U+FFFD.
std::u16string utf16_of_utf8(std::string_view utf8);

} // namespace korvex
