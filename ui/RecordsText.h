#pragma once
// The records check in words, as coloured runs for the records window's
// text: a line a level with counts, the record in bold and a level that
// stands out in the warning colour, its power and streak on the line under
// it, then the verdict across the levels.

#include "engine/log/log.h"
#include "engine/records/records_text.h"

#include <QString>

namespace korvex::ui {

// `problem` is the first row the check left out ("+3: more successes than
// tries"), said first; empty where every row is fine.
void write_records_words(TLogSink& sink, const TRecordsWords& words, const QString& problem);

} // namespace korvex::ui
