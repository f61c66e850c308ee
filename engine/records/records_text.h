#pragma once
// A records check in the words a player reads, a level a line:
//
//   at +12: 14 of 40, stated 40 %: a fair game gives a record this poor
//   1 time in 5; the true rate is between 20.6 % and 51.7 % (95 % sure)
//
// then the verdict across the levels ("after looking at 10 levels that's
// nothing unusual"). "This poor" and "this good" are the one tail on the
// record's own side, which is what the words claim; whether a level stands
// out is the corrected two-sided test. UTF-8, percentages as the odds
// window writes them.

#include "engine/records/records_check.h"

#include <string>
#include <vector>

namespace korvex {

struct TLevelWords {
    std::uint16_t level = 0;
    std::string record;   // "at +12: 14 of 40, stated 40 %"
    std::string verdict;  // "a fair game gives a record this poor 1 time in 5", "no tries yet"
    std::string interval; // "the true rate is between 20.6 % and 51.7 % (95 % sure)"; empty without tries
    // "9 failures in a row: a fair game has a run this long 1 time in 4";
    // empty where no run was given.
    std::string streak;
    // "about 560 more tries would tell 35 % from 40 %", "enough tries to
    // tell 35 % from 40 %"; empty where no lower rate exists.
    std::string power;
    // Where the test weighed every outcome counted (outcomes_words); empty
    // otherwise.
    std::string outcomes;
    // Off its stated rate even after the correction for looking at every level.
    bool stands_out = false;
};

struct TRecordsWords {
    std::vector<TLevelWords> levels;
    // "after looking at 10 levels that's nothing unusual", "after looking
    // at 10 levels the records still don't fit the stated odds at +12";
    // "no tries to check yet".
    std::string overall;
    bool looks_unfair = false; // as the check has it
};

TRecordsWords describe_records(const TRecordsCheck& check);

// A level whose test weighed every outcome counted: "with 6 stays and 2
// destructions counted, a fair game gives outcomes this far off 1 time in
// 40", "about 1 time in 40" where the test is an approximation, "never
// gives outcomes like these" where the rules rule one out. Empty for
// a level tested on success against failure alone.
std::string outcomes_words(const TLevelCheck& level);

// A stated rate as the settings write it ("40 %"), in hundredths where it
// is no whole percent.
std::string rate_words(double rate);

} // namespace korvex
