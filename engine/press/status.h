#pragma once
// The status window's summary: a snapshot of record, rate, safe level and the
// counters, written as runs in the view's own default colour.

#include "engine/log/log.h"
#include "engine/press/state.h"

namespace korvex {

// Empties `view` and writes the summary of `state` into it.
void statusinfo(const TEnchantState& state, TLogSink& view);

// The status window's Reset: zero the counters, then show the summary again.
void status_reset(TEnchantState& state, TLogSink& view);

} // namespace korvex
