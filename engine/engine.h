#pragma once
// Korvex's simulation engine: plain C++, no widget kit.
//
//   state.h            TEnchantState, the one record of settings and counters
//   log.h              TLogRun / TLogSink, the runs every view is written with
//   random.h           TRandom and the process's generator
//   press.h            enchant_press and its three outcomes
//   status.h           statusinfo, the status window's summary
//   settings_editor.h  TSettingsEditor, the settings window's rules
//   odds.h             TClimbOdds, how many presses a climb to the maximum takes
//   climb.h            TClimbTracker, the climb in progress and the finished ones
//   auto_run.h         TAutoRun, an auto-run's goal, count and pace
//   significance.h     the exact tests behind the fairness figures
//   fairness.h         TSessionFairness, the session against the exact odds
//   fairness_text.h    those figures in words
//   session.h          TSession, the fairness fed with every press at O(1) a press

#include "engine/auto_run.h"
#include "engine/climb.h"
#include "engine/fairness.h"
#include "engine/fairness_text.h"
#include "engine/log.h"
#include "engine/odds.h"
#include "engine/press.h"
#include "engine/random.h"
#include "engine/session.h"
#include "engine/settings_editor.h"
#include "engine/significance.h"
#include "engine/state.h"
#include "engine/status.h"
#include "engine/text.h"
