#pragma once
// The finished climbs as CSV (RFC 4180: a header row, CRLF line ends, a field
// quoted where it holds a comma, a quote or a line break, quotes doubled):
//
//   climb,presses,crystallizations,percentile,item,rate,safe,max
//
// percentile: the share of all climbs, in percent to two decimals, that are
// done within as many presses as this one took (the odds of TClimbOdds for
// the climb's settings): 3.00 is a very lucky climb, 99.00 an unlucky one.

#include "engine/log/utf8_writer.h"
#include "engine/session/climb.h"

#include <string_view>

namespace korvex {

// Whether every byte was taken by `sink`.
bool write_climbs_csv(const TClimbTracker& climbs, const TByteSink& sink);

// One field, quoted only where it has to be.
void put_csv_field(TUtf8Writer& out, std::u16string_view field);

} // namespace korvex
