#pragma once
// The history's text as one QString: whole lines joined by "\n", or a
// stretch from one position to another. Copy, the middle-click selection and
// screen readers all take their text from here.

#include "engine/log/log_history.h"
#include "ui/log/LogPosition.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace korvex::ui {

// Appends columns [from, to) of `line`; `runs` is storage to reuse.
void append_line_text(const TLogHistory& history, std::int64_t line, std::int64_t from,
                      std::int64_t to, QString& out, std::vector<TLogRun>& runs);
QString line_text(const TLogHistory& history, std::int64_t line);
// From `from` up to `to`, line ends as "\n", in one go.
QString text_between(const TLogHistory& history, LogPosition from, LogPosition to);

} // namespace korvex::ui
