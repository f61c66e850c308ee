#pragma once
// Korvex's simulation engine: plain C++, no widget kit. One folder a subject.
//
// press/    the press and its state
//   state.h            TEnchantState, the one record of settings and counters
//   random.h           TRandom and the process's generator
//   press.h            enchant_press and its three outcomes
//   status.h           statusinfo, the status window's summary
//   settings_editor.h  TSettingsEditor, the settings window's rules
//   auto_run.h         TAutoRun, an auto-run's goal, count and pace
//   text.h             numbers to text and back
// log/      the log
//   log.h              TLogRun / TLogSink, the runs every view is written with
//   log_history.h      every line of a session, compactly
//   log_search.h       finding text in it
//   log_writer.h       writing it out as text or HTML
// odds/     the exact odds
//   odds.h             TClimbOdds, TPlanOdds and the race of two plans
// rules/    any game's rules, level by level (rules.h includes them)
//   rulebook.h         TRulebook, classic_rules and rules_error
//   rules_odds.h       the exact length of a climb under a rulebook
//   rules_plan_odds.h  TRulesOdds: every figure of the odds window under a
//                      rulebook (cost and budgets too), and the race of two
// records/  a player's own records against the stated odds
//   records_check.h    check_records: each level tested exactly, Holm over them
//   records_csv.h      the records as CSV
//   records_text.h     describe_records: the check in a player's words
// session/  the session against the odds
//   climb.h            TClimbTracker, the climb in progress and the finished ones
//   climb_csv.h        the finished climbs as CSV
//   significance.h     the exact tests behind the fairness figures
//   fairness.h         TSessionFairness, the session against the exact odds
//   fairness_text.h    those figures in words
//   session.h          TSession, the fairness fed with every press at O(1) a press

#include "engine/log/log.h"
#include "engine/odds/odds.h"
#include "engine/press/auto_run.h"
#include "engine/press/press.h"
#include "engine/press/random.h"
#include "engine/press/settings_editor.h"
#include "engine/press/state.h"
#include "engine/press/status.h"
#include "engine/press/text.h"
#include "engine/records/records_check.h"
#include "engine/records/records_csv.h"
#include "engine/records/records_text.h"
#include "engine/rules.h"
#include "engine/session/climb.h"
#include "engine/session/fairness.h"
#include "engine/session/fairness_text.h"
#include "engine/session/session.h"
#include "engine/session/significance.h"
