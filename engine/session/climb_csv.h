#pragma once
// The finished climbs as CSV (RFC 4180: a header row, CRLF line ends, a field
// quoted where it holds a comma, a quote or a line break, quotes doubled):
//
//   climb,presses,crystallizations,percentile,item,rate,safe,max
//
// percentile: the share of all climbs, in percent to two decimals, that are
// done within as many presses as this one took (the odds of TClimbOdds for
// the climb's settings): 3.00 is a very lucky climb, 99.00 an unlucky one.
// Under a rulebook the percentile is from the rulebook's own odds of a
// whole climb, rate and safe are empty (the rulebook has its own per level)
// and max is the rulebook's; under a pity rule, whose climbs' odds hang on
// the failures in a row each started with, the percentile is empty.

#include "engine/log/utf8_writer.h"
#include "engine/odds/odds.h"
#include "engine/rules/rules_plan_odds.h"
#include "engine/session/climb.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace korvex {

// The same rows in stretches, for a caller that does other work between
// them. It writes the climbs finished when it was made, leaving out those
// finished since; a Reset or stored settings end the writing (forgotten()).
// Each distinct length's percentile is worked out once, in one walk of the
// odds for all the lengths of a stretch that are new.
class TClimbCsvWriter {
public:
    TClimbCsvWriter(const TClimbTracker& climbs, TByteSink sink);
    TClimbCsvWriter(const TClimbCsvWriter&) = delete;
    TClimbCsvWriter& operator=(const TClimbCsvWriter&) = delete;

    // Writes up to `count` more rows; whether any are left. None are once a
    // piece was refused or the climbs were forgotten.
    bool write_rows(std::size_t count);
    // Hands over what is buffered; whether every byte was taken.
    bool finish();
    bool forgotten() const { return climbs_.forgets() != forgets_; }
    std::size_t rows_written() const { return next_; }
    std::size_t row_count() const { return rows_; }

private:
    const TClimbTracker& climbs_;
    TByteSink sink_; // kept here: the writer below holds it by reference
    TUtf8Writer out_;
    std::size_t rows_;
    std::size_t next_ = 0;
    std::uint64_t forgets_;
    TClimbParams params_;
    std::optional<TClimbOdds> odds_; // made with the first row
    std::optional<TRulesOdds> rules_odds_; // likewise, under a rulebook
    std::unordered_map<std::uint64_t, double> chance_within_; // by a climb's presses
    std::vector<double> new_lengths_;
};

// Whether every byte was taken by `sink`.
bool write_climbs_csv(const TClimbTracker& climbs, const TByteSink& sink);

// One field, quoted only where it has to be.
void put_csv_field(TUtf8Writer& out, std::u16string_view field);

} // namespace korvex
