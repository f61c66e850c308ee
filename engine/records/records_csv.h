#pragma once
// A player's records as CSV (RFC 4180: fields quoted with doubled quotes
// inside, CRLF or LF line ends), one level a row under the header
//
//   level,tries,successes[,longest_failure_run][,stays][,drops][,destructions]
//
// so that a spreadsheet's export reads as it is. The columns after
// successes are optional, named by the header in any order, and may be
// left blank on a row (not counted there): the longest run of failures in
// a row at the level, and the failures that kept the item, dropped it or
// destroyed it, which together are at most the failures. A level may be written
// "+12"; blank lines are passed over; the header's names are read without
// regard to case or surrounding spaces, as are the numbers' spaces.
// Anything else wrong is named by its line (the line a row starts on) and
// column (the field's number, as a spreadsheet counts columns), and the
// first such error ends the reading.

#include "engine/records/records_check.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvex {

struct TRecordsCsvError {
    std::size_t line = 0;   // from 1
    std::size_t column = 0; // from 1
    std::string message;    // "tries is not a whole number: \"4o\""
    // "line 3, column 2: tries is not a whole number: \"4o\""
    std::string text() const;
};

struct TRecordsCsv {
    std::vector<TLevelCount> counts;
    std::vector<std::size_t> lines; // the line each count was read from
    std::optional<TRecordsCsvError> error;
};

TRecordsCsv read_records_csv(std::string_view text);

// The counts in the same form, CRLF line ends as the RFC has them; each
// optional column only where some count has it.
std::string write_records_csv(std::span<const TLevelCount> counts);

} // namespace korvex
