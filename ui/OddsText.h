#pragma once
// How the odds window writes its figures: presses (from their logarithm
// where they pass a double), presses with their cost, and how far off a
// bounded figure can be.

#include <QString>

#include <cstdint>
#include <string>

namespace korvex::ui {

inline QString qt(const std::u16string& text) { return QString::fromStdU16String(text); }

// A count with its thousands grouped ("47,518,157"), as every count of the
// program is written.
QString grouped(std::uint64_t count);

// Presses, written from their logarithm where they do not fit a double.
QString presses_text(double presses, double log10_fallback, bool use_fallback);

// A figure in presses, and what they cost after it where presses are
// priced: "1096.9 presses · cost 548.5 gold", "· cost 548.5" without a
// currency.
QString with_money(const QString& presses, double cost, double cost_log10, bool priced,
                   const QString& currency);

// "off by at most 0.05 %" for an error bound, rounded up so that it still
// bounds: a percentage rounded to nearest could understate it.
QString off_by(double error);

} // namespace korvex::ui
