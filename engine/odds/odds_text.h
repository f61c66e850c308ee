#pragma once
// The odds in the words the odds window shows: presses, chances and the
// race's shares. UTF-16, as the window's text is.

#include <span>
#include <string>
#include <vector>

namespace korvex {

// How the odds window writes its figures: below ten million in full, with
// one decimal where the value rounded to one decimal is not whole ("41.6",
// "173", 41.96 as "42"); from there on "≈ 3.2 × 10^45"; "never" for
// +infinity, "–" for NaN and negative values. The log10 form writes values
// that do not fit a double, from their logarithm; past an exponent of 10^12
// (where a double no longer holds the mantissa) the exponent itself is
// written that way: "≈ 10^(1.0 × 10^30)".
std::u16string format_presses(double value);
std::u16string format_presses_log10(double value_log10);
// A chance as a percentage: "34.34 %", "< 0.01 %" and "> 99.99 %" near the
// ends, "0 %" and "100 %" only where exact.
std::u16string format_percent(double chance);
// Shares of one whole (the race's A first, B first and the same press) as
// percentages whose shown figures add to exactly 100 %: each is rounded to
// hundredths of a percent and the hundredths left over go to the shares
// that rounding cut the most (the earliest of equals first). As in
// format_percent "0 %" and "100 %" are only exact; a share that is not
// but rounds to either reads "< 0.01 %" or "> 99.99 %". "–" for all where
// any share is NaN.
std::vector<std::u16string> format_shares(std::span<const double> shares);

} // namespace korvex
